// "ChakiDial": a ratchet dial with a continuous haptic, and a notched click wheel.
#include "toys/kit/dial.h"
#include "interaction/rotation.h"
#include "platform/audio/audio.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/kit/kit_parts.h"
#include "sounds/sounds.h"

#include <cmath>
#include <string>

namespace fb {

using namespace kit;

// Sets two knobs in front of one plate, the large dial above and the click wheel below. Each gets
// a mesh, an off-centre marker that makes its turning visible, a touch sphere and a
// SelectableDial, then a script handed the knob itself, a separate empty object and a sound. The
// two share no objects apart from the scene.
void buildChakiDial(World& w) {
    stage(w, {.camera = {0, 0, -20}, .fov = 44.0f, .background = palette::greyWash});
    part(w, "Plate", nullptr, shapes::roundedBox({6.0f, 9.6f, 0.4f}, 0.5f, 4), palette::ink, {0, 0.4f, 0.6f},
         {}, 0.5f);

    Object* dial = w.create("ChakiDial");
    dial->setPosition({0, 1.6f, 0});
    look(dial, knobMesh(1.8f, 0.7f, 28), palette::coral);
    part(w, "Marker", dial, shapes::sphere(0.24f, 16, 8), palette::white, {0, 1.35f, -0.36f});
    part(w, "Cap", dial, shapes::sphere(0.7f, 24, 12), palette::lemon, {0, 0, -0.2f}, {}, 0.9f);
    dial->add<SphereCollider>()->radius = 2.0f;
    dial->add<SelectableDial>();
    auto* chaki = dial->add<chakiScript>();
    chaki->rotateObj = dial;
    chaki->moveObj = w.create("ChakiMotion");
    chaki->chakiS = sound(dial, sounds::click(sounds::ClickKind::Hard, 1));

    Object* wheel = w.create("ClickWheel");
    wheel->setPosition({0, -2.9f, 0});
    look(wheel, knobMesh(1.0f, 0.5f, 12), palette::mint);
    part(w, "Marker", wheel, shapes::sphere(0.16f, 12, 6), palette::white, {0, 0.72f, -0.26f});
    // The knobs' centres are 4.5 apart and the touch spheres reach 2.0 + 1.15 = 3.15, so they do
    // not overlap.
    wheel->add<SphereCollider>()->radius = 1.15f;
    // Keep this in step with the ridge count above: 360 / 12 = 30.
    wheel->add<SelectableDial>()->snapStep = 30.0f;
    auto* clicks = wheel->add<playRotateSound>();
    clicks->rotateObj = wheel;
    clicks->moveObj1 = w.create("WheelMotion");
    clicks->rotateS = sound(wheel, sounds::clack(sounds::ClackKind::Switch, 2));
    addToyBar(w);
}

} // namespace fb
