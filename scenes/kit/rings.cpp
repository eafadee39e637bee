// The ring toys: rings turned by dragging on them ("FidgetRings"), stacked rings spun by torque from arrow
// buttons ("TorqueRings"), and colour rings that drag each other along ("ColorRings").
#include "toys/kit/rings.h"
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

template <class Turn>
Object* turningToy(World& w, const char* name, Vec3 pos, Vec3 euler, float touchRadius, ClipRef hum) {
    Object* toy = w.create(name);
    toy->setPosition(pos);
    toy->setEulerAngles(euler);
    toy->add<SphereCollider>()->radius = touchRadius;
    auto* turn = toy->add<Turn>();
    Object* proxy = w.create(std::string(name) + "Motion");
    turn->moveObj = proxy;
    turn->rotateS = sound(toy, std::move(hum), 1.0f, true);
    return toy;
}

void buildFidgetRings(World& w) {
    // Close enough that the two rows of toys fill the portrait screen below the bar.
    stage(w, {.camera = {0, 0, -15.5f}, .fov = 42.0f, .background = palette::lavenderWash});
    const ClipRef hum = sounds::humLoop(sounds::HumKind::Ring);

    // A chunky ring with a lemon inner race: spins sideways and tumbles up and down.
    Object* gyro = turningToy<ringRotate>(w, "GyroRing", {-1.75f, 2.0f, 0}, {90, 0, 0}, 1.5f, hum);
    look(gyro, shapes::torus(1.15f, 0.34f, 56, 20), palette::coral);
    part(w, "Race", gyro, shapes::torus(0.72f, 0.14f, 48, 12), palette::lemon, {});
    addNubs(w, gyro, 1.15f, 10, palette::white, -0.3f); // on the face towards the player

    // Three stacked bands on one axle: any drag rolls them about the same axis.
    Object* stack = turningToy<ringRotate2>(w, "BandRing", {1.75f, 2.0f, 0}, {0, 50, 90}, 1.5f, hum);
    const Color bands[3] = {palette::mint, palette::sky, palette::lilac};
    for (int i = 0; i < 3; ++i) {
        Object* band =
            part(w, "Band", stack, shapes::torus(1.0f, 0.2f, 48, 14), bands[i], {0, float(i - 1) * 0.42f, 0});
        addNubs(w, band, 1.0f, 8, palette::white, 0.17f);
    }

    // A ribbed pop tube lying across: an up-down drag rolls it along its length.
    Object* pipe = turningToy<pipeRotate>(w, "PopTube", {-1.75f, -2.7f, 0}, {0, 0, 90}, 1.4f, hum);
    look(pipe, shapes::cylinder(0.55f, 2.6f, 40), palette::orange);
    for (int i = 0; i < 6; ++i)
        part(w, "Rib", pipe, shapes::torus(0.58f, 0.09f, 40, 10), i % 2 ? palette::pink : palette::lemon,
             {0, -1.1f + float(i) * 0.44f, 0});
    part(w, "Stripe", pipe, shapes::roundedBox({0.2f, 2.5f, 0.2f}, 0.06f, 2), palette::white, {0.5f, 0, 0});

    // A cube in a ring: an up-down drag spins it about its vertical.
    Object* cube = turningToy<cubeRing1>(w, "CubeRing", {1.75f, -2.7f, 0}, {15, 0, 0}, 1.5f, hum);
    look(cube, shapes::roundedBox(Vec3(1.3f), 0.28f, 4), palette::sky);
    part(w, "Ring", cube, shapes::torus(1.12f, 0.16f, 56, 14), palette::pink, {});
    part(w, "Dot", cube, shapes::sphere(0.22f, 16, 8), palette::lemon, {0, 0, -0.66f});

    addToyBar(w);
}

// [SECTION] "TorqueRings": rotate_ring with arrow buttons
void buildTorqueRings(World& w) {
    stage(
        w,
        {.camera = {0, 7.5f, -15}, .cameraEuler = {28, 0, 0}, .fov = 46.0f, .background = palette::skyWash});
    Object* stand =
        part(w, "Stand", nullptr, shapes::cylinder(0.22f, 8.0f, 24), palette::steel, {0, -0.2f, 0}, {}, 0.9f);
    stand->get<MeshRenderer>()->material->metallic = 0.6f;

    Object* controller = w.create("TorqueRings");
    auto* rings = controller->add<rotate_ring>();
    rings->speed = 240.0f;
    rings->ringS = sound(controller, sounds::humLoop(sounds::HumKind::Ring), 0.8f, true);
    const Color colours[3] = {palette::coral, palette::mint, palette::lilac};
    const Color nubs[3] = {palette::lemon, palette::pink, palette::sky};
    for (int i = 0; i < 3; ++i) {
        Object* r = w.create("Ring" + std::to_string(i + 1));
        r->setPosition({0, 2.6f - float(i) * 2.6f, 0});
        look(r, shapes::torus(1.7f - float(i) * 0.15f, 0.34f, 64, 20), colours[i]);
        addNubs(w, r, 1.7f - float(i) * 0.15f, 9, nubs[i], 0.3f);
        r->add<BoxCollider>()->size = {4.2f, 0.8f, 4.2f};
        spinningBody(r, 1.0f, 0.35f)->freezeRotation = {true, false, true};
        rings->ring.push_back(r);
    }
    rings->obj = rings->ring[0];
    torqueArrows(w, rings, "arrow_left", "arrow_right");
    addToyBar(w);
}

// [SECTION] "ColorRings": ringColor, where spinning one ring drags the others along
void buildColorRings(World& w) {
    stage(w, {.camera = {0, 0, -20}, .fov = 44.0f, .background = palette::peachWash});
    Object* controller = w.create("ColorRings");
    auto* rings = controller->add<ringColor>();
    rings->speed = 10.0f;
    rings->rotateS = sound(controller, sounds::humLoop(sounds::HumKind::Ring), 0.8f, true);
    const Color colours[3] = {palette::sky, palette::lemon, palette::pink};
    for (int i = 0; i < 3; ++i) {
        Object* r = w.create("ColorRing" + std::to_string(i + 1));
        r->setPosition({0, 3.3f - float(i) * 3.3f, 0});
        Object* body = part(w, "Body", r, shapes::torus(1.15f, 0.3f, 56, 18), colours[i], {}, {90, 0, 0});
        addNubs(w, body, 1.15f, 6, palette::white, 0.28f);
        part(w, "Spoke", r, shapes::roundedBox({2.2f, 0.22f, 0.22f}, 0.08f, 2), palette::ink, {});
        r->add<SphereCollider>()->radius = 1.45f;
        spinningBody(r, 0.2f, 0.3f);
        rings->ring.push_back(r);
    }
    rings->obj = rings->ring[2];
    torqueArrows(w, rings, "arrow_left", "arrow_right");
    addToyBar(w);
}

} // namespace fb
