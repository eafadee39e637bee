// "RollerToy": massage rollers spun by the arrows, whose hum rises with their speed.
#include "platform/audio/audio.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/kit/kit_parts.h"
#include "sounds/sounds.h"
#include "toys/kit/rings.h"

#include <cmath>
#include <string>

namespace fb {

using namespace kit;

// Stacks three studded rollers between two cheeks and registers them with one rollerRotate
// controller, which also holds the looping hum. The arrow panel is wired to that controller, so
// its buttons act through it and not on a roller directly. The rollers must be in the ring list
// before one is chosen as obj.
void buildRollerToy(World& w) {
    stage(w, {.camera = {0, 0, -20}, .fov = 44.0f, .background = palette::mintWash});
    Object* frame = w.create("Frame");
    for (float x : {-2.55f, 2.55f})
        part(w, "Cheek", frame, shapes::roundedBox({0.35f, 8.4f, 1.4f}, 0.15f, 3), palette::ink, {x, 0, 0},
             {}, 0.6f);

    Object* controller = w.create("Rollers");
    auto* rollers = controller->add<rollerRotate>();
    rollers->speed = 30.0f;
    rollers->ringS = sound(controller, sounds::humLoop(sounds::HumKind::Roller), 1.0f, true);
    const Color colours[3] = {palette::orange, palette::sky, palette::mint};
    for (int i = 0; i < 3; ++i) {
        Object* r = w.create("Roller" + std::to_string(i + 1));
        r->setPosition({0, 2.6f - float(i) * 2.6f, 0});
        r->setEulerAngles({0, 0, 90}); // its own y runs across the screen
        look(r, shapes::cylinder(0.9f, 4.4f, 48), colours[i]);
        for (int k = 0; k < 14; ++k) {
            // Each nub steps 0.9 radians round and 0.29 along, winding a spiral from -1.9 to 1.87,
            // inside the roller's half length of 2.2.
            const float a = float(k) * 0.9f;
            part(w, "Nub", r, shapes::sphere(0.2f, 14, 8), palette::white,
                 {0.92f * std::cos(a), -1.9f + float(k) * 0.29f, 0.92f * std::sin(a)});
        }
        // Reaches 2.5 each way, past the cheeks' inner faces at 2.375, so the ends look seated.
        part(w, "Axle", r, shapes::cylinder(0.16f, 5.0f, 16), palette::steel, {}, {}, 0.9f);
        auto* cap = r->add<CapsuleCollider>();
        cap->radius = 0.95f;
        cap->height = 4.4f;
        // Only x stays free, the direction the roller's length takes after the 90 degree turn.
        spinningBody(r, 1.0f, 0.25f)->freezeRotation = {false, true, true};
        rollers->ring.push_back(r);
    }
    rollers->obj = rollers->ring[1];
    torqueArrows(w, rollers, "arrow_up", "arrow_down");
    addToyBar(w);
}

} // namespace fb
