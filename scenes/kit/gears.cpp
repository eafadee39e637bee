// "GearTrain": four meshed gears that follow the finger around the driver.
#include "toys/kit/gears.h"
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

void buildGearTrain(World& w) {
    stage(w, {.camera = {0, 0, -11.6f}, .fov = 50.0f, .background = palette::sandWash});
    const Color colours[4] = {palette::coral, palette::lemon, palette::sky, palette::mint};
    // Zig-zag down the portrait screen: each gear meshes with the next (2.29 between axles, 50 degrees
    // below the horizontal), and every other gear is well clear of it.
    constexpr float kDx = 1.472f, kDy = 1.754f, kTop = 2.33f;
    Object* gears[4];
    for (int i = 0; i < 4; ++i) {
        gears[i] = w.create(i == 0 ? "DriveGear" : "Gear" + std::to_string(i + 1));
        gears[i]->setPosition({(i % 2 == 0 ? -0.5f : 0.5f) * kDx, kTop - float(i) * kDy, 0});
        look(gears[i], gearMesh(0.95f, 12, 0.5f), colours[i], 0.7f);
        part(w, "Pin", gears[i], shapes::sphere(0.2f, 16, 8), palette::white, {0.55f, 0, -0.3f});
    }
    auto* drive = gears[0]->add<gearScript>();
    drive->obj2 = gears[1];
    drive->obj3 = gears[2];
    drive->obj4 = gears[3];
    Object* tick = w.create("GearSound");
    sound(tick, sounds::click(sounds::ClickKind::Hard, 2));
    drive->moveObj = tick;
    addToyBar(w);
}

} // namespace fb
