// The cross-promotion banner: a different toy of the collection at every start of its scene, opened through
// the game's own link handler (the loading overlay, as from its card) when tapped anywhere on the banner. The
// game has no web pages, so every link names a toy inside the game; only toys with an open card are promoted,
// never the locked one.
#include "platform/store/prefs.h"
#include "scenes/catalogue.h"
#include "scenes/common/ui_kit.h"
#include "scenes/shell/shell_scenes.h"
#include "shell/ads.h"
#include "shell/navigation.h"
#include "shell/stored_values.h"

namespace fb {

using namespace shellui;

namespace {

// Names the promoted toy on the caption; it starts after the banner's `adsLink` (hierarchy order), so it
// reads the index that start stored.
class PromoTitle : public Behaviour {
  public:
    Ref<Text> text;

  protected:
    void start() override {
        const int i = prefs().getInt(keys::adsVal);
        const auto& list = promos();
        if (Text* t = text.get(); t && i >= 0 && i < static_cast<int>(list.size()))
            t->text = "Try " + list[static_cast<size_t>(i)].title;
    }
};

} // namespace

const std::vector<Promo>& promos() {
    static const std::vector<Promo> list = [] {
        std::vector<Promo> out;
        for (auto [sprite, scene] :
             {std::pair{"ring", "BubbleWrap"}, {"gear", "FidgetSpinner"}, {"drop", "Slime"}}) {
            const ToyEntry* toy = findToy(scene);
            if (toy && toy->reach == Reach::Listed) out.push_back({sprite, toyLink(scene), toy->title});
        }
        return out;
    }();
    return list;
}

Object* addPromoBanner(World& w, Object* parent) {
    Object* banner = element(w, "PromoBanner", parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 230.0f});
    image(banner, palette::mint, "rounded", true)->cornerRadius = 40.0f;

    Object* disc = element(w, "Disc", banner, {0.0f, 0.5f}, {30.0f, 0.0f}, {180.0f, 180.0f}, {0.0f, 0.5f});
    image(disc, palette::paper, "circle")->raycastTarget = false;
    Object* picture = element(w, "Picture", disc, {0.5f, 0.5f}, {0.0f, 0.0f}, {130.0f, 130.0f});
    image(picture, palette::coral, promos().front().sprite)->raycastTarget = false;
    auto* link = picture->add<adsLink>();
    for (const Promo& p : promos()) {
        link->ads.push_back(p.sprite);
        link->adsUrl.push_back(p.url);
    }
    button(banner, *link, &adsLink::clickAds);

    Object* text =
        element(w, "Caption", banner, {0.0f, 0.5f}, {250.0f, 25.0f}, {700.0f, 90.0f}, {0.0f, 0.5f});
    Text* caption = label(w, text, "Text", "More toys to squish", 58.0f, palette::ink, TextAlign::Left);
    text->add<PromoTitle>()->text = caption;
    Object* tag = element(w, "Tag", banner, {0.0f, 0.5f}, {250.0f, -55.0f}, {300.0f, 64.0f}, {0.0f, 0.5f});
    image(tag, palette::ink, "pill")->raycastTarget = false;
    label(w, tag, "Text", "Open", 40.0f, palette::paper);
    return banner;
}

} // namespace fb
