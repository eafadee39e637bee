// "TapSpinner": a lacquered top on a felt mat; every tap spins it faster and its whirr follows the spin.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/motion/mech_parts.h"
#include "sounds/sounds.h"
#include "toys/motion/desk_toys.h"

#include <cmath>
#include <vector>

namespace fb {

using namespace mech;

void buildTapSpinner(World& w) {
    stage(w, {.camera = {0.0f, 5.2f, -9.0f},
              .cameraEuler = {26.0f, 0.0f, 0.0f},
              .fov = 42.0f,
              .background = palette::lavenderWash,
              .keyEuler = {55.0f, -30.0f, 0.0f}});
    part(w, "Mat", nullptr, shapes::cylinder(3.6f, 0.12f, 64),
         makeMaterial("Mat", {0.36f, 0.3f, 0.62f, 1.0f}, 0.1f), {0.0f, -0.06f, 0.0f});
    part(w, "MatRim", nullptr, shapes::torus(3.6f, 0.08f, 64, 8), plastic("MatRim", palette::lemon),
         {0.0f, 0.0f, 0.0f});

    Object* top = w.create("Top");
    top->setPosition({0.0f, 0.0f, 0.0f});
    // The body: a point, a wide belly and a shoulder, lacquered in bands.
    const std::vector<Vec2> body = {{0.0f, 0.0f},   {0.12f, 0.06f}, {0.55f, 0.4f}, {1.25f, 0.85f},
                                    {1.45f, 1.05f}, {1.3f, 1.25f},  {0.6f, 1.45f}, {0.0f, 1.5f}};
    const std::vector<Vec2> band = {{1.3f, 0.8f}, {1.48f, 0.98f}, {1.48f, 1.12f}, {1.33f, 1.28f}};
    const std::vector<Vec2> stem = {{0.16f, 1.45f}, {0.16f, 2.1f}, {0.24f, 2.25f}, {0.0f, 2.3f}};
    part(w, "Body", top, shapes::lathe(body, 48), plastic("Lacquer Red", palette::red), Vec3(0.0f));
    part(w, "Band", top, shapes::lathe(band, 48, false), plastic("Lacquer Gold", palette::lemon), Vec3(0.0f));
    part(w, "Stem", top, shapes::lathe(stem, 24), wood("Stem", {0.55f, 0.32f, 0.18f, 1.0f}), Vec3(0.0f));
    // Painted dots round the belly and a stripe on the shoulder, so the spin shows.
    const MaterialRef dot = plastic("Dot", palette::white);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.7853982f;
        part(w, "Dot" + std::to_string(i), top, shapes::sphere(0.1f, 12, 6),
             i % 2 ? dot : plastic("DotBlue", palette::blue),
             {0.95f * std::cos(a), 1.36f, 0.95f * std::sin(a)});
    }
    part(w, "Stripe", top, shapes::roundedBox({1.0f, 0.05f, 0.16f}, 0.02f), plastic("Stripe", palette::blue),
         {0.55f, 1.42f, 0.0f}, {0.0f, 0.0f, -14.0f});

    auto* col = top->add<CapsuleCollider>();
    col->radius = 1.2f;
    col->height = 2.4f;
    col->center = {0.0f, 1.1f, 0.0f};
    auto* rb = top->add<Rigidbody>();
    rb->mass = 1.0f;
    rb->useGravity = false;
    rb->freezePosition = glm::bvec3(true);
    rb->freezeRotation = {true, false, true}; // it spins about its own upright axis only
    rb->angularDrag = 0.25f;
    rb->maxAngularVelocity = 60.0f;
    auto* spin = top->add<testTorque>();
    AudioSourceDef whirr;
    whirr.clip = sounds::whirrLoop();
    whirr.loop = true;
    spin->objS = top->add<AudioSource>(whirr);
    addToyBar(w);
}

} // namespace fb
