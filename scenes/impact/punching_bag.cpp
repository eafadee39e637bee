// A stitched leather punching bag hanging on chains from a beam: punch it and it thuds, puffs dust and
// swings away from the punched spot, turning when hit off-centre, then swings back and slowly settles.
#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "toys/impact/hammers.h"

#include <cmath>
#include <string>
#include <vector>

namespace fb {

namespace {

constexpr float kBagHalf = 1.7f; // half the bag's length
constexpr float kChain = 1.5f;   // from the bag's top to the swivel
constexpr float kHookY = 3.5f;   // the swivel's height in the room

// The bag's body: a rounded cylinder, a little fuller in the middle.
MeshRef bagMesh() {
    std::vector<Vec2> p;
    p.push_back({0.0f, -kBagHalf});
    const int n = 8;
    for (int k = 0; k <= n; ++k) {
        const float a = 1.5707964f * static_cast<float>(k) / n;
        p.push_back({0.78f * std::sin(a), -kBagHalf + 0.22f * (1.0f - std::cos(a))});
    }
    p.push_back({0.82f, 0.0f});
    for (int k = n; k >= 0; --k) {
        const float a = 1.5707964f * static_cast<float>(k) / n;
        p.push_back({0.78f * std::sin(a), kBagHalf - 0.22f * (1.0f - std::cos(a))});
    }
    return shapes::lathe(p, 36, false);
}

Prefab dustPuff() {
    return [](Object& root) {
        root.name = "Dust";
        auto* ps = root.add<ParticleSystem>();
        ps->duration = 0.2f;
        ps->bursts = {{0.0f, 14}};
        ps->startLifetime = {0.6f, 1.1f};
        ps->startSpeed = {0.4f, 1.3f};
        ps->startSize = {0.25f, 0.5f};
        ps->startColor = {0.86f, 0.80f, 0.72f, 0.55f};
        ps->drag = 2.5f;
        ps->sizeAtEnd = 2.2f;
        ps->gravityModifier = -0.03f;
        ps->sprite = "soft";
        ps->maxParticles = 14;
        root.add<destroyPart>();
    };
}

} // namespace

void buildPunchingBag(World& w) {
    stage(w, {.camera = {0.0f, 0.8f, -11.0f},
              .fov = 52.0f,
              .background = palette::greyWash,
              .keyEuler = {38.0f, -28.0f, 0.0f}});

    // The gym: a brick-red wall, a wooden floor and the beam the bag hangs from.
    MaterialRef wallLook = makeMaterial("gym wall", {0.78f, 0.50f, 0.42f, 1.0f}, 0.1f);
    wallLook->texture = "grid";
    wallLook->textureScale = {6.0f, 8.0f};
    Object* room = w.create("Gym");
    meshPart(w, "Wall", room, shapes::box({16.0f, 14.0f, 0.3f}), wallLook, {0.0f, 0.0f, 4.0f});
    MaterialRef floorLook = makeMaterial("gym floor", {0.78f, 0.60f, 0.42f, 1.0f}, 0.35f);
    floorLook->texture = "wood";
    meshPart(w, "Floor", room, shapes::box({16.0f, 0.3f, 10.0f}), floorLook, {0.0f, -4.6f, 0.0f});
    MaterialRef beamLook = makeMaterial("beam", palette::charcoal, 0.5f);
    meshPart(w, "Beam", room, shapes::box({9.0f, 0.45f, 0.6f}), beamLook, {0.0f, kHookY + 0.45f, 0.0f});
    MaterialRef steel = makeMaterial("chain steel", {0.74f, 0.76f, 0.82f, 1.0f}, 0.85f);
    steel->metallic = 0.9f;
    meshPart(w, "Hook", room, shapes::torus(0.14f, 0.04f, 16, 8), steel, {0.0f, kHookY + 0.12f, 0.0f},
             {90.0f, 0.0f, 0.0f});

    // The bag hangs with its middle under the swivel, on a ball joint at the swivel.
    Object* bag = w.create("bag");
    bag->setPosition({0.0f, kHookY - kChain - kBagHalf, 0.0f});
    auto* body = bag->add<Rigidbody>();
    body->mass = 30.0f;
    body->drag = 0.25f;
    body->angularDrag = 0.9f;
    auto* shape = bag->add<CapsuleCollider>();
    shape->radius = 0.82f;
    shape->height = 2.0f * kBagHalf;
    auto* joint = bag->add<BallJoint>();
    joint->anchor = {0.0f, kBagHalf + kChain, 0.0f};

    MaterialRef leather = makeMaterial("leather", {0.62f, 0.12f, 0.12f, 1.0f}, 0.62f);
    leather->texture = "speckle";
    meshPart(w, "Leather", bag, bagMesh(), leather, Vec3(0.0f));
    MaterialRef band = makeMaterial("band", palette::charcoal, 0.55f);
    MaterialRef stitch = makeMaterial("stitching", palette::cream, 0.3f);
    for (float y : {-1.05f, 1.05f}) {
        meshPart(w, "Band", bag, shapes::cylinder(0.835f, 0.22f, 36), band, {0.0f, y, 0.0f});
        meshPart(w, "Stitch", bag, shapes::torus(0.84f, 0.015f, 48, 4), stitch, {0.0f, y + 0.13f, 0.0f});
        meshPart(w, "Stitch", bag, shapes::torus(0.84f, 0.015f, 48, 4), stitch, {0.0f, y - 0.13f, 0.0f});
    }
    meshPart(w, "Cap", bag, shapes::cylinder(0.35f, 0.12f, 24), band, {0.0f, kBagHalf, 0.0f});
    // Three chains from the cap to the swivel, link by link.
    MeshRef link = shapes::torus(0.07f, 0.022f, 12, 6);
    const Vec3 swivel{0.0f, kBagHalf + kChain, 0.0f};
    for (int s = 0; s < 3; ++s) {
        const float a = 2.0943951f * static_cast<float>(s) + 0.5f;
        const Vec3 foot{0.62f * std::cos(a), kBagHalf - 0.05f, 0.62f * std::sin(a)};
        const int links = 10;
        for (int k = 0; k < links; ++k) {
            const float t = (static_cast<float>(k) + 0.5f) / links;
            const Vec3 at = foot + (swivel - foot) * t;
            meshPart(w, "Link", bag, link, steel, at, {k % 2 ? 90.0f : 0.0f, a * 57.29578f, 0.0f});
        }
    }

    auto* toy = bag->add<punchingBag>();
    toy->punchDirection = {0.0f, 0.0f, 1.0f};
    toy->power = 110.0f;
    Object* sounds = w.create("Sounds");
    for (int v = 1; v <= 3; ++v)
        toy->punchS.emplace_back(
            soundChild(w, sounds, "Punch" + std::to_string(v), ("punch/" + std::to_string(v)).c_str()));
    toy->part1 = dustPuff();

    addToyBar(w);
}

} // namespace fb
