// The cross-promotion banner: a different picture of another toy of the collection at every start of its
// scene, opening that toy's page when tapped anywhere on the banner.
#include "scenes/common/ui_kit.h"
#include "scenes/shell/shell_scenes.h"
#include "shell/ads.h"

namespace fb {

using namespace shellui;

const std::vector<Promo>& promos() {
    static const std::vector<Promo> list = {
        {"ring", "https://fidgetbox.example/toys/bubble-wrap"},
        {"gear", "https://fidgetbox.example/toys/spinner"},
        {"drop", "https://fidgetbox.example/toys/slime"},
    };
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
    label(w, text, "Text", "More toys to squish", 58.0f, palette::ink, TextAlign::Left);
    Object* tag = element(w, "Tag", banner, {0.0f, 0.5f}, {250.0f, -55.0f}, {300.0f, 64.0f}, {0.0f, 0.5f});
    image(tag, palette::ink, "pill")->raycastTarget = false;
    label(w, tag, "Text", "Open", 40.0f, palette::paper);
    return banner;
}

} // namespace fb
