/*
 * Builds the loading screen as a prefab. Registering stores only the builder under
 * kLoadingResource; the builder then fills the root it is given with a backdrop, a pulsing bubble,
 * texts and a progress bar. The bar's fill image is handed to the loadingScreen component on that
 * same root, which is the link between the two.
 */
#include "platform/tween/tween.h"
#include "scenes/common/ui_kit.h"
#include "scenes/shell/shell_scenes.h"
#include "shell/navigation.h"

namespace fb {

using namespace shellui;

void buildLoadingOverlay(Object& root) {
    World& w = root.world();
    // Above the toys' own canvases, such as the arrow pad's at 5.
    root.add<Canvas>()->sortingOrder = 100;
    auto* screen = root.add<loadingScreen>();

    // Takes every touch, so nothing under it is picked twice.
    image(filler(w, "Background", &root), palette::night, "");
    // Added before the bubble so that it lies behind it; at full breath the bubble is 354 wide,
    // still inside the glow's 620.
    Object* glow = element(w, "Glow", &root, {0.5f, 0.5f}, {0.0f, 160.0f}, {620.0f, 620.0f});
    image(glow, withAlpha(palette::lilac, 0.35f), "circle")->raycastTarget = false;
    Object* bubble = element(w, "Bubble", &root, {0.5f, 0.5f}, {0.0f, 160.0f}, {300.0f, 300.0f});
    image(bubble, palette::pink, "circle", true)->raycastTarget = false;
    // A slow breath while the count runs.
    tweens(w).scale(bubble, 1.18f, 0.45f).ease(Ease::InOutSine).loops(-1, LoopType::Yoyo);

    Object* title = element(w, "Title", &root, {0.5f, 0.5f}, {0.0f, -190.0f}, {900.0f, 120.0f});
    label(w, title, "Text", "Loading...", 84.0f, palette::paper);

    Object* track = element(w, "ProgressBar", &root, {0.5f, 0.5f}, {0.0f, -320.0f}, {720.0f, 54.0f});
    image(track, Color(1.0f, 1.0f, 1.0f, 0.18f), "pill")->raycastTarget = false;
    Object* fill = filler(w, "Fill", track, 6.0f);
    Image* bar = image(fill, palette::mint, "pill");
    bar->raycastTarget = false;
    // Starts empty, so no full bar shows before progress comes in.
    bar->fillAmount = 0.0f;
    screen->fill = bar;

    Object* tip = element(w, "Tip", &root, {0.5f, 0.0f}, {0.0f, 220.0f}, {900.0f, 120.0f});
    label(w, tip, "Text", "Breathe in... and squish", 52.0f, Color(1.0f, 1.0f, 1.0f, 0.7f));
}

void registerLoadingOverlay() {
    Resources::addPrefab(kLoadingResource, buildLoadingOverlay);
}

} // namespace fb
