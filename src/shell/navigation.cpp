/*
 * Moves the player between menu, selection and toys, with the preference store carrying the chosen
 * scene name from one step to the next. Picking a card, or following a toy link while the
 * selection is open, stores the name and creates the loading overlay. The overlay counts frames,
 * pauses once for a possible ad, then loads whatever name is stored. The main menu runs its own
 * repeating sequence beside a timed popIt call, and the two share bVal. Card pictures load
 * separately as they come on screen.
 */
#include "shell/navigation.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/pictures.h"
#include "platform/services/services.h"
#include "platform/store/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/ads.h"
#include "shell/analytics.h"
#include "shell/stored_values.h"

#include <algorithm>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// Main menu

void mainMenu::start() {
    bVal = 0;
    initializeAnalytics(world());
    reportProgressionStart(world(), "main Menu");
    startSequence(moveIt(), "moveIt");
}

void mainMenu::showColor(size_t index) {
    // A missing background, renderer or material skips the colour change and lets the cycle go on.
    Renderer* r = bg ? bg->get<Renderer>() : nullptr;
    if (r && index < mycolors.size()) r->material = mycolors[index];
}

void mainMenu::slide(size_t panel, float x) {
    Object* o = panel < myobj.size() ? myobj[panel].get() : nullptr;
    if (!o) return;
    const Vec3 p = o->localPosition();
    tweens(world()).moveLocal(o, {x, p.y, p.z}, 0.4f).ease(Ease::Linear);
}

void mainMenu::setButterfly(size_t index, float weight) {
    Object* o = index < butterfly.size() ? butterfly[index].get() : nullptr;
    if (auto* mesh = o ? o->get<SkinnedMeshRenderer>() : nullptr) mesh->setBlendShapeWeight(0, weight);
}

Seq mainMenu::moveIt() {
    showColor(0);
    co_await waitSeconds(2.0f);
    showColor(1);
    slide(0, XEnd);
    slide(1, XStart);
    co_await waitSeconds(2.0f);
    // Pops fall at about 0.2, 0.9, 1.6, 2.3 and 3.0 s. The sixth call, near 3.7 s, finds bVal at 5
    // and cancels the repeat, before the 4 s wait below ends.
    invokeRepeating("popIt", 0.2f, 0.7f, [this] { popIt(); });
    co_await waitSeconds(4.0f);
    showColor(2);
    slide(1, XEnd);
    slide(2, XStart);
    co_await waitSeconds(2.0f);
    showColor(3);
    slide(2, XEnd);
    slide(3, XStart);
    co_await waitSeconds(2.0f);
    showColor(4);
    slide(3, XEnd);
    slide(4, XStart);
    co_await waitSeconds(4.0f);
    showColor(5);
    slide(4, XEnd);
    slide(0, XStart);
    co_await waitSeconds(1.0f);
    for (size_t i = 0; i < 5; ++i)
        setButterfly(i, 0.0f);
    // Must return to 0 before the next cycle starts popIt again, or its first call would cancel at
    // once.
    bVal = 0;
    co_await waitSeconds(1.0f);
    // Each cycle ends by starting a fresh sequence, so the menu repeats for as long as this
    // behaviour runs.
    startSequence(moveIt(), "moveIt");
}

void mainMenu::popIt() {
    if (bVal > 4) {
        cancelInvoke();
        return;
    }
    setButterfly(static_cast<size_t>(bVal), 100.0f);
    bVal += 1;
}

void mainMenu::clickPlay() {
    world().loadScene(kSelectionSceneName);
}

// ---------------------------------------------------------------------------------------------------
// Selection

void selectionScene::start() {
    Tweens& tw = tweens(world());
    if (prefs().getInt(keys::containerVal) != 0) {
        // The flag is stored but contPos lasts only for the run, so with the flag already set, a
        // new run's first visit moves the list to y 0.
        tw.moveLocalY(container, world().lasting<SelectionMemory>().contPos, 0.1f).ease(Ease::Linear);
    } else {
        tw.moveLocalY(container, kFirstVisitY, 0.6f).ease(Ease::Linear);
        prefs().setInt(keys::containerVal, 1);
    }
    initializeAnalytics(world());
    reportProgressionStart(world(), "main menu");
}

void selectionScene::select_Scene(const std::string& sceneName) {
    // The overlay receives no argument; this key is the only way it learns which scene to open.
    prefs().setString(keys::loadScene, sceneName);
    world().instantiateResource(kLoadingResource);
    if (Object* c = container.get()) world().lasting<SelectionMemory>().contPos = c->localPosition().y;
    Log::write("value is" + formatNumber(world().lasting<SelectionMemory>().contPos));
}

// ---------------------------------------------------------------------------------------------------
// Links

std::string toyLink(std::string_view scene) {
    return std::string(kToyLinkPrefix) + std::string(scene);
}

bool openLink(World& w, const std::string& link) {
    if (!std::string_view(link).starts_with(kToyLinkPrefix)) {
        auto& links = w.system<Services>().links;
        return links && links->open(link);
    }
    const std::string scene = link.substr(kToyLinkPrefix.size());
    // The name comes from the link text, so it is checked against the scene list before anything
    // is stored or loaded.
    if (SceneList::indexOf(scene) < 0) {
        Log::write("Link to a toy this build does not have: \"" + scene.substr(0, 80) + "\"");
        return false;
    }
    if (auto* sel = w.findComponent<selectionScene>()) {
        sel->select_Scene(scene);
    } else {
        w.loadScene(scene);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Loading overlay

void loadingScreen::start() {
    startLoading = true;
    loadTime = 0.0f;
    showProgress();
}

void loadingScreen::update() {
    if (!startLoading) return;
    if (loadTime < 1.0f) {
        loadTime += 0.05f;
        showProgress();
        // Steps of 0.05 reach this window on the 14th or 15th frame, depending on how the float
        // sum rounds near 0.7. Jumping to 0.77 leaves the window for good, so the ad is requested
        // once. Counting then waits for loadAd to resume it, and five more steps (0.82 to 1.02)
        // finish the load.
        if (loadTime > 0.7f && loadTime < 0.76f) {
            loadTime = 0.77f;
            startSequence(loadAd(), "loadAd");
            startLoading = false;
            return;
        }
    }
    if (loadTime >= 1.0f) {
        world().loadScene(prefs().getString(keys::loadScene));
        // Stops the count so that later frames do not request the load again.
        startLoading = false;
    }
}

Seq loadingScreen::loadAd() {
    // With no registered facade the ad is skipped, but the pause and the resume still happen, so
    // loading cannot stall here.
    if (AdsHandler* ads = AdsHandler::run(world()).instance.get()) ads->ShowShuffleInterstitial();
    co_await waitSeconds(0.3f);
    startLoading = true;
    Log::write("laod again");
}

void loadingScreen::showProgress() {
    if (Image* f = fill.get()) f->fillAmount = std::clamp(loadTime, 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// Helpers

void ButtonLevelLoad::loadLevel() {
    world().loadScene(LeveltoLoad);
}

void activeScript::start() {
    const int n = prefs().getInt(keys::loadScene);
    // Stored numbers count from 1 while the vector counts from 0; 0 or a number past the end shows
    // nothing.
    if (n < 1 || n > static_cast<int>(activities.size())) return;
    if (Object* o = activities[static_cast<size_t>(n - 1)].get()) o->setActive(true);
}

void CardPicture::update() {
    Image* img = image.get();
    if (!img) return setEnabled(false);
    Ui* ui = world().findSystem<Ui>();
    const auto rect = ui ? ui->screenRect(*img->object()) : std::nullopt;
    const Vec2 screen = world().screenSize();
    // Off screen or not yet laid out: the behaviour stays enabled and tests again next frame. A
    // card partly on screen already counts as visible.
    if (!rect || rect->max.y < 0.0f || rect->min.y > screen.y) return;
    // A picture registered earlier is reused without reading its file.
    if (Pictures::find(picture) || Pictures::load(picture, path)) {
        img->sprite = picture;
        img->color = Color(1.0f);
    }
    // Reached after a failed load too, so a bad file is tried once and the image keeps its earlier
    // look.
    setEnabled(false);
}

} // namespace fb
