// "Selection": a tall scroll list of every toy in the build, a volume slider over a music-box tune, and the
// cross-promotion banner.
//
// The list's top sits at local y -4952, where the first visit of the game's life glides to from 0 in 0.6 s;
// the container is at least that much taller than the screen, so 0 is always inside the list too and a return
// to the remembered position lands where the player left.
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/paths.h"
#include "platform/render/pictures.h"
#include "scenes/catalogue.h"
#include "scenes/common/ui_kit.h"
#include "scenes/shell/shell_scenes.h"
#include "shell/ads.h"
#include "shell/desktop_keys.h"
#include "shell/navigation.h"
#include "shell/volume.h"

#include <algorithm>
#include <filesystem>

namespace fb {

using namespace shellui;

namespace {

constexpr float kHeaderHeight = 400.0f;
constexpr float kFooterHeight = 290.0f;
// Three whole rows fit between the header and the banner (1230 units) with the top of a fourth showing below
// them, and both places the list rests at (its top at -4952, and 0) begin at a row, so no row rests cut
// through its caption at the banner's edge.
constexpr float kCardWidth = 480.0f;
constexpr float kCardHeight = 350.0f;
constexpr float kRowPitch = -selectionScene::kFirstVisitY / 13.0f;
constexpr float kTopPad = 24.0f;
// Tall enough that both -4952 and 0 are inside the list on any screen.
constexpr float kMinContentHeight = -selectionScene::kFirstVisitY + 1920.0f;

Object* toyCard(World& w, Object* container, const ToyEntry& toy, int index, selectionScene* sel,
                const std::string& cards) {
    const std::string scene = toy.scene;
    const int col = index % 2, row = index / 2;
    Object* card = element(w, scene, container, {0.5f, 1.0f},
                           {col == 0 ? -255.0f : 255.0f, -(kTopPad + row * kRowPitch)},
                           {kCardWidth, kCardHeight}, {0.5f, 1.0f});
    image(card, cardColor(index), "rounded", true)->cornerRadius = 56.0f;
    button(card, *sel, [sel, scene] { sel->select_Scene(scene); });

    Object* icon = element(w, "Icon", card, {0.5f, 1.0f}, {0.0f, -28.0f}, {200.0f, 200.0f}, {0.5f, 1.0f});
    image(icon, Color(1.0f, 1.0f, 1.0f, 0.85f), "circle")->raycastTarget = false;
    Object* dot = element(w, "Dot", icon, {0.5f, 0.5f}, {0.0f, 0.0f}, {144.0f, 144.0f});
    image(dot, cardColor(index + 3), "circle", true)->raycastTarget = false;
    const std::string name = toy.title;
    label(w, dot, "Initial", name.substr(0, 1), 96.0f, palette::paper)->outline = true;

    // The toy's own picture over the disc, once it is on screen; without one the disc stays.
    const std::string picture = std::string("card/") + toy.scene;
    const std::string file = cards.empty() ? std::string() : cards + toy.scene + ".png";
    if (Pictures::find(picture) || (!file.empty() && std::filesystem::exists(file))) {
        Object* shot = element(w, "Picture", icon, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f});
        Image* img = image(shot, Color(1.0f, 1.0f, 1.0f, 0.0f), "rounded");
        img->cornerRadius = 100.0f;
        img->raycastTarget = false;
        if (Pictures::find(picture)) {
            img->sprite = picture;
            img->color = Color(1.0f);
        } else {
            auto* loader = shot->add<CardPicture>();
            loader->picture = picture;
            loader->path = file;
            loader->image = img;
        }
    }

    Object* caption = element(w, "Label", card, {0.5f, 0.0f}, {0.0f, 24.0f}, {440.0f, 110.0f}, {0.5f, 0.0f});
    label(w, caption, "Text", name, 54.0f, palette::ink);

    if (toy.reach == Reach::Rewarded) {
        Object* lockObj = filler(w, "Lock", card);
        image(lockObj, withAlpha(palette::night, 0.9f), "rounded")->cornerRadius = 56.0f;
        auto* lock = lockObj->add<RewardedVideoAdsSingle>();
        lock->rewardUniqID = "Reward" + scene;
        lock->sceneName = scene;
        lock->IsNavigateToNextscene = false;
        button(lockObj, *lock, &RewardedVideoAdsSingle::ShowRewardeVideo);
        Object* pad = element(w, "Padlock", lockObj, {0.5f, 1.0f}, {0.0f, -100.0f}, {110.0f, 110.0f});
        image(pad, palette::lemon, "lock")->raycastTarget = false;
        Object* hint =
            element(w, "Hint", lockObj, {0.5f, 0.0f}, {0.0f, 118.0f}, {440.0f, 50.0f}, {0.5f, 0.0f});
        label(w, hint, "Text", adNetworkPresent(w) ? "Watch a video to unlock" : "Unlock", 36.0f,
              palette::lemon);
        Object* title =
            element(w, "Name", lockObj, {0.5f, 0.0f}, {0.0f, 24.0f}, {440.0f, 110.0f}, {0.5f, 0.0f});
        label(w, title, "Text", name, 54.0f, palette::paper);
    }
    return card;
}

} // namespace

void buildSelection(World& w) {
    Object* cam = w.create("Main Camera");
    cam->tag = "MainCamera";
    cam->setPosition({0, 0, -10});
    cam->add<Camera>()->background = palette::paper;

    Object* root = w.create("Selection");
    root->add<Canvas>();
    auto* sel = root->add<selectionScene>();
    image(filler(w, "Background", root), Color(0.97f, 0.94f, 1.0f, 1.0f), "");

    // Header: title and the volume slider.
    Object* header =
        element(w, "Header", root, {0.5f, 1.0f}, {0.0f, 0.0f}, {1080.0f, kHeaderHeight}, {0.5f, 1.0f});
    image(header, palette::lilac, "rect", true);
    Object* title = element(w, "Title", header, {0.5f, 1.0f}, {0.0f, -150.0f}, {1000.0f, 140.0f});
    label(w, title, "Text", "Pick a toy", 110.0f, palette::paper)->outline = true;
    Object* speaker = element(w, "Speaker", header, {0.5f, 0.0f}, {-340.0f, 95.0f}, {90.0f, 90.0f});
    Image* speakerImage = image(speaker, palette::paper, "sound_on");
    speakerImage->raycastTarget = false;
    root->add<MuteKey>()->speaker = speakerImage;
    Object* volume = element(w, "Volume", header, {0.5f, 0.0f}, {60.0f, 95.0f}, {620.0f, 64.0f});
    auto* slider = volume->add<Slider>();
    slider->fillColor = palette::lemon;
    slider->trackColor = Color(1.0f, 1.0f, 1.0f, 0.45f);
    AudioSourceDef music;
    music.clip = Clips::get("musicbox/1");
    music.volume = 0.5f;
    music.loop = true;
    music.playOnAwake = true;
    volume->add<AudioSource>(music);
    slider->setValueWithoutNotify(music.volume);
    slider->addListener(*volume->add<changeVolume>(), &changeVolume::volume);

    // The scroll list.
    Object* view = w.create("ToyList", root);
    {
        RectTransform& r = rectOf(*view);
        r.anchorMin = Vec2(0.0f);
        r.anchorMax = Vec2(1.0f);
        r.size = {-20.0f, -(kHeaderHeight + kFooterHeight)};
        view->setLocalPosition({0.0f, (kFooterHeight - kHeaderHeight) * 0.5f, 0.0f});
    }
    image(view, Color(1.0f, 1.0f, 1.0f, 0.0f), "");
    auto* scroll = view->add<ScrollRect>();

    const std::vector<const ToyEntry*> toys = listedToys();
    const int rows = (static_cast<int>(toys.size()) + 1) / 2;
    const float gridHeight = kTopPad + rows * kRowPitch + 40.0f;
    // Where the view rests at local y 0: the padding below a short list gets a friendly note.
    const float restCentre = -selectionScene::kFirstVisitY + 620.0f;
    const float footerY = std::max(gridHeight + 160.0f, restCentre);
    const float height = std::max({gridHeight, kMinContentHeight, footerY + 400.0f});

    Object* container = element(w, "Container", view, {0.5f, 1.0f}, {0.0f, 0.0f}, {1040.0f, height},
                                {0.5f, 1.0f + selectionScene::kFirstVisitY / height});
    scroll->content = container;
    sel->container = container;

    // Soft bubbles float in the empty stretch past the last row, whole and clear of the cards (behind the
    // cards only slivers of them would show), so the glide stays visible where the list has ended.
    for (int i = 0; gridHeight + 120.0f + i * 430.0f < height - 120.0f; ++i) {
        const float size = 90.0f + static_cast<float>((i * 37) % 5) * 30.0f;
        const float x = static_cast<float>(((i * 211) % 9) - 4) * 110.0f;
        Object* b = element(w, "Bubble", container, {0.5f, 1.0f}, {x, -(gridHeight + 120.0f + i * 430.0f)},
                            {size, size});
        Color c = cardColor(i);
        c.w = 0.35f;
        image(b, c, "circle")->raycastTarget = false;
    }
    // The keyboard's focus: a ring behind the focused card, hidden until an arrow is pressed.
    auto* keys = root->add<SelectionKeys>();
    keys->scroll = scroll;
    keys->view = view;
    Object* ring = element(w, "Focus", container, {0.5f, 1.0f}, {0.0f, 0.0f},
                           {kCardWidth + 36.0f, kCardHeight + 36.0f}, {0.5f, 1.0f});
    image(ring, palette::ink, "rounded")->cornerRadius = 72.0f;
    ring->get<Image>()->raycastTarget = false;
    ring->setActive(false);
    keys->focus = ring;
    const std::string cards = programData("cards");
    for (int i = 0; i < static_cast<int>(toys.size()); ++i)
        keys->cards.emplace_back(toyCard(w, container, *toys[static_cast<size_t>(i)], i, sel, cards));
    Object* note = element(w, "ComingSoon", container, {0.5f, 1.0f}, {0.0f, -footerY}, {900.0f, 200.0f});
    label(w, note, "Text", "More toys are on the way!", 64.0f, withAlpha(palette::ink, 0.55f));

    // Cross-promotion along the bottom.
    Object* footer =
        element(w, "Footer", root, {0.5f, 0.0f}, {0.0f, 0.0f}, {1080.0f, kFooterHeight}, {0.5f, 0.0f});
    image(footer, Color(1.0f, 1.0f, 1.0f, 0.9f), "rect", true);
    addPromoBanner(w, footer);
}

} // namespace fb
