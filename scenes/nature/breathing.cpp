// "Breathing": a glowing circle on a soft gradient grows while the caption says "breathe in" and shrinks
// while it says "breathe out"; the captions fade over each other and a counter keeps the breaths. A touch on
// the circle rings a soft chime (the exercise itself is silent).
#include "toys/nature/breathing.h"
#include "platform/audio/audio.h"
#include "platform/tween/animation.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/nature/nature_parts.h"

#include <string>

namespace fb {

namespace {

using namespace nature;

// The text is painted twice: a translucent white copy at (258, 67), then the violet one at the
// picture's centre (256, 64). The order matters, as the second covers the first and leaves a pale
// edge at the lower right. The lambda holds the bare text pointer, so pass a literal.
std::string caption(const char* name, const char* text) {
    return picture(name, 512, 128, [text](Painter& p) {
        p.text(text, {258, 67}, 72, TextAlign::Center, Color(1.0f, 1.0f, 1.0f, 0.7f));
        p.text(text, {256, 64}, 72, TextAlign::Center, Color(0.36f, 0.3f, 0.66f, 1.0f));
    });
}

} // namespace

void buildBreathing(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -10.0f}, .fov = 50.0f, .background = palette::lavenderWash});
    sprite(w, "Gradient", nullptr, wash("nature/calm", {0.62f, 0.72f, 0.98f, 1}, {0.96f, 0.8f, 0.9f, 1}),
           {12.0f, 20.0f}, {0, 0, 4}, -10);
    // Opacity falls from 0.95 at the centre to 0 at radius 255, just inside the 512 picture, so
    // the glow ends without a visible square edge.
    const std::string glowName = picture("nature/breath_circle", 512, 512, [](Painter& p) {
        p.fill(Path().circle({256, 256}, 255),
               Paint::radial({256, 256}, 255, {1, 1, 1, 0.0f}, {1, 1, 1, 0.0f})
                   .stop(0.0f, {1.0f, 0.98f, 1.0f, 0.95f})
                   .stop(0.62f, {0.85f, 0.86f, 1.0f, 0.75f})
                   .stop(0.78f, {0.78f, 0.74f, 1.0f, 0.35f})
                   .stop(1.0f, {0.7f, 0.7f, 1.0f, 0.0f}));
        // Radius 196 is 0.77 of the glow's 255, so the ring sits where the fill has faded to about
        // a third.
        p.stroke(Path().circle({256, 256}, 196), Color(1, 1, 1, 0.8f), {.width = 5});
    });
    SpriteRenderer* circle = sprite(w, "Circle", nullptr, glowName, Vec2(4.6f), {0, 0.3f, 0}, 1);
    // The circle starts at 4.6 * 0.8 = 3.68 units across.
    circle->object()->setLocalScale({0.8f, 0.8f, 1.0f});

    // Both captions are painted up front, so a later change of words needs just the other name.
    // Index 0 is "breathe in", the one shown first.
    const std::vector<std::string> names = {caption("nature/breathe_in", "breathe in"),
                                            caption("nature/breathe_out", "breathe out")};
    SpriteRenderer* cap = sprite(w, "Caption", nullptr, names[0], {3.6f, 0.9f}, {0, 0.3f, -0.1f}, 3);
    cap->object()->setLocalScale({0.8f, 0.8f, 1.0f});
    // The ids don't describe the fade: "in" takes the caption to alpha 0 and "out" brings it back
    // to 1. Neither plays by itself; each waits to be started by its id.
    cap->object()->add<TweenAnimation>(TweenAnimationDef{.id = "in",
                                                         .kind = TweenAnimKind::Fade,
                                                         .endAlpha = 0.0f,
                                                         .duration = 0.4f,
                                                         .ease = Ease::InOutSine,
                                                         .autoplay = false});
    cap->object()->add<TweenAnimation>(TweenAnimationDef{.id = "out",
                                                         .kind = TweenAnimKind::Fade,
                                                         .endAlpha = 1.0f,
                                                         .duration = 0.4f,
                                                         .ease = Ease::InOutSine,
                                                         .autoplay = false});

    Object* ctl = w.create("Breathing");
    auto* toy = ctl->add<breathScript>();
    toy->circle = circle->object();
    toy->name1 = cap->object();
    toy->names = names;
    toy->countTxt = counter(w, "Count", "Breaths", {0.3f, 0.25f, 0.55f, 1});

    // The circle answers a touch with a soft chime, as a singing bowl would.
    Object* canvas = w.create("BreathCanvas");
    canvas->add<Canvas>()->sortingOrder = 1;
    // The touch area is a screen element laid over the circle, which has no collider of its own.
    // It keeps its size while the circle grows and shrinks.
    Object* pad = shellui::element(w, "CircleTouch", canvas, {0.5f, 0.5f}, {0.0f, 60.0f}, {760.0f, 760.0f});
    shellui::image(pad, Color(0.0f), "circle");
    AudioSource* chime = sound(pad, Clips::get("chime/breath"), 0.5f);
    Ref<AudioSource> bowl(chime);
    // The handler outlives this function, so it looks the source up through a Ref on each touch. A
    // touch while the chime still sounds is ignored, which lets it ring out.
    pad->add<Button>()->onPointerDown.push_back([bowl] {
        if (AudioSource* s = bowl.get(); s && !s->isPlaying()) s->play();
    });
    addToyBar(w);
}

} // namespace fb
