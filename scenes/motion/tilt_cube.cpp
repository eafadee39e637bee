// "TiltCube": a wooden cube in a walled tray that slides as the phone tilts (arrow keys on a desktop).
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/motion/mech_parts.h"
#include "sounds/sounds.h"
#include "toys/motion/desk_toys.h"

namespace fb {

using namespace mech;

void buildTiltCube(World& w) {
    // The camera looks at the tray from behind its +z side: screen right is world -x, which is where tilt's
    // mirrored push sends the cube when the right edge of the phone goes down.
    stage(w, {.camera = {0.0f, 0.0f, 19.0f},
              .cameraEuler = {0.0f, 180.0f, 0.0f},
              .fov = 45.0f,
              .background = palette::sandWash,
              .keyEuler = {40.0f, 150.0f, 0.0f},
              .fillOffset = {4.0f, 3.0f, -4.0f}});
    w.system<Physics>().gravity = {0.0f, 0.0f, -9.81f}; // the phone lies flat: the cube rests on the tray

    const MaterialRef frame = wood("Tray Frame", {0.62f, 0.4f, 0.24f, 1.0f});
    const MaterialRef felt = makeMaterial("Felt", {0.2f, 0.55f, 0.42f, 1.0f}, 0.1f);
    Object* tray = w.create("Tray");
    Object* floor = part(w, "Floor", tray, shapes::box({7.6f, 11.6f, 0.4f}), felt, {0.0f, 0.0f, -0.8f});
    auto* floorBox = floor->add<BoxCollider>();
    floorBox->size = {7.6f, 11.6f, 0.4f};
    floorBox->material = {0.35f, 0.1f};
    struct Wall {
        const char* name;
        Vec3 at, size;
    };
    const Wall walls[] = {{"WallTop", {0.0f, 6.0f, -0.1f}, {8.4f, 0.4f, 1.4f}},
                          {"WallBottom", {0.0f, -6.0f, -0.1f}, {8.4f, 0.4f, 1.4f}},
                          {"WallLeft", {4.0f, 0.0f, -0.1f}, {0.4f, 12.4f, 1.4f}},
                          {"WallRight", {-4.0f, 0.0f, -0.1f}, {0.4f, 12.4f, 1.4f}}};
    for (const Wall& wl : walls) {
        Object* o = part(w, wl.name, tray, shapes::roundedBox(wl.size, 0.12f), frame, wl.at);
        auto* c = o->add<BoxCollider>();
        c->size = wl.size;
        c->material = PhysicsMaterial::wood();
    }

    Object* cube = w.create("Cube");
    cube->setPosition({0.0f, 0.0f, 0.0f});
    look(cube, shapes::roundedBox(Vec3(1.2f), 0.12f, 4), wood("Cube Wood", {0.95f, 0.72f, 0.42f, 1.0f}));
    part(w, "Star", cube, shapes::cylinder(0.3f, 0.04f, 5), plastic("Star", palette::coral),
         {0.0f, 0.0f, 0.6f}, {90.0f, 0.0f, 0.0f});
    auto* box = cube->add<BoxCollider>();
    box->size = Vec3(1.2f);
    box->material = PhysicsMaterial::wood();
    auto* body = cube->add<Rigidbody>();
    body->mass = 2.0f;
    body->drag = 0.2f;
    body->angularDrag = 2.0f;
    body->freezeRotation = {true, true, false}; // it slides and turns flat, never tips
    cube->add<tilt>();
    auto* knock = cube->add<CubeKnock>();
    knock->knock = sound(cube, sounds::woodClick(), 0.9f);
    addToyBar(w);
}

} // namespace fb
