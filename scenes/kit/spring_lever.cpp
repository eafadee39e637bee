// "SpringLever": a spring squashed by its cap, and a spring-back lever.
#include "toys/kit/spring_lever.h"
#include "interaction/drag.h"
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

void buildSpringLever(World& w) {
    stage(w, {.camera = {-1.3f, 8.0f, -20}, .fov = 50.0f, .background = palette::peachWash});

    // The spring stands on its base at height 3.5; blend weights from 37 (cube at the top stop) to 138
    // (bottom stop) keep its top under the cube.
    part(w, "SpringBase", nullptr, shapes::cylinder(1.4f, 0.5f, 48), palette::ink, {-4.23f, 3.25f, 0}, {},
         0.6f);
    Object* spring = w.create("spring new");
    spring->setPosition({-4.23f, 3.5f, 0});
    auto* coil = spring->add<SkinnedMeshRenderer>();
    coil->mesh = springMesh(10.13f, 0.3836f);
    coil->material = makeMaterial("Spring", palette::steel, 0.95f);
    coil->material->metallic = 0.8f;
    coil->setBlendShapeWeight(0, (springDistance::kTop - 11.80519f) * 16.0f); // as the cube rests on top

    Object* cube = w.create("springCube");
    cube->setPosition({-4.23f, 11.80519f, 0});
    look(cube, shapes::roundedBox({2.0f, 1.0f, 2.0f}, 0.3f, 4), palette::coral);
    cube->add<BoxCollider>()->size = {2.0f, 1.0f, 2.0f};
    sound(cube, sounds::slide(2));
    auto* squash = cube->add<springDistance>();

    // A bead on a gauge, pushed along as the spring is squashed.
    Object* gauge = w.create("Gauge");
    gauge->setPosition({-5.6f, 1.9f, 0});
    gauge->setLocalScale(Vec3(0.4f));
    part(w, "Track", gauge, shapes::roundedBox({7.4f, 0.3f, 0.3f}, 0.12f, 2), palette::white,
         {5.5f, 0, 0.3f});
    Object* bead = part(w, "Bead", gauge, shapes::sphere(0.55f, 20, 10), palette::lemon, {2.33f, 0, 0});
    squash->moveObj = bead;

    // The lever: a knob on a stem, riding in a slot; it springs back up with a bounce.
    Object* slot = w.create("Slot");
    slot->setPosition({2.0f, 8.0f, 0});
    part(w, "SlotPlate", slot, shapes::roundedBox({1.4f, 6.6f, 0.3f}, 0.5f, 4), palette::ink, {0, 0, 0.5f},
         {}, 0.5f);
    Object* lever = w.create("lever", slot);
    lever->setLocalPosition({0, 2.5f, 0});
    look(lever, shapes::sphere(0.75f, 32, 16), palette::mint);
    part(w, "Stem", lever, shapes::cylinder(0.16f, 1.2f, 16), palette::steel, {0, 0, 0.5f}, {90, 0, 0}, 0.9f);
    lever->add<SphereCollider>()->radius = 0.85f;
    auto* f1 = lever->add<drag_f1>();
    f1->old_pos = {0, 2.5f, 0};
    f1->Gx = -0.25f;
    f1->Lx = 0.25f;
    f1->Gy = -2.5f;
    f1->Ly = 2.5f;
    addToyBar(w);
}

} // namespace fb
