/*
 * Lays a canvas with three round buttons over a toy and ties them to one Home behaviour. Home is
 * added before the buttons because each listener is bound to it, and it gets the vibration icon
 * only once that button exists.
 */
#include "scenes/common/toy_bar.h"

#include "scenes/common/ui_kit.h"
#include "shell/analytics.h"
#include "shell/home.h"

namespace fb {

using namespace shellui;

namespace {

Object* roundButton(World& w, const char* name, Object* bar, float x, const char* icon, Color face, Color ink,
                    const Component& owner, std::function<void()> onClick) {
    Object* b = element(w, name, bar, {0.5f, 0.5f}, {x, 0.0f}, {150.0f, 150.0f});
    image(b, face, "circle", true);
    button(b, owner, std::move(onClick));
    Object* glyph = element(w, "Icon", b, {0.5f, 0.5f}, {0.0f, 0.0f}, {92.0f, 92.0f});
    // Lets a press on the glyph through to the round face, which holds the button.
    image(glyph, ink, icon)->raycastTarget = false;
    return b;
}

} // namespace

Object* addToyBar(World& w, const ToyBarOptions& options) {
    // The toy's own name, reported each time its scene starts.
    w.create(w.activeSceneName())->add<callAnalitcs>();

    Object* root = w.create("ToyBar");
    root->add<Canvas>()->sortingOrder = 10;
    auto* home = root->add<Home>();
    home->vibrateSp = kVibrateSprites;

    const Color face = options.dark ? Color(1.0f, 1.0f, 1.0f, 0.22f) : Color(1.0f, 1.0f, 1.0f, 0.92f);
    const Color ink = options.dark ? palette::paper : palette::ink;
    Object* bar = element(w, "Bar", root, {0.5f, 1.0f}, {0.0f, -40.0f}, {1000.0f, 170.0f}, {0.5f, 1.0f});
    // Copied because options may be a temporary, as the default argument is, and the click comes
    // after this call.
    const std::string target = options.homeScene;
    roundButton(w, "Home", bar, -400.0f, "home", face, ink, *home, [home, target] { home->goHome(target); });
    roundButton(w, "Replay", bar, 230.0f, "replay", face, ink, *home, [home] { home->goReplay(); });
    Object* vib = roundButton(w, "Vibrate", bar, 400.0f, kVibrateSprites[1].c_str(), face, ink, *home,
                              [home] { home->clickVibrate(); });
    // Looked up by the name roundButton gives its glyph, so the two must stay the same.
    home->vibrate = vib->findChild("Icon");
    return root;
}

} // namespace fb
