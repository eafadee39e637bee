// Ball and canes: ten striped canes stand on a wooden shelf; an upward swipe throws the ball at them. What
// falls off the shelf drops into the catch plane below, which gives a new ball when the thrown one is lost,
// clacks for each cane, and starts the scene afresh when all ten are down.
#include "interaction/rotation.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/motion/ball_parts.h"
#include "sounds/sounds.h"
#include "toys/motion/ball_dispensers.h"

#include <cmath>
#include <string>
#include <vector>

namespace fb {

using namespace balls;

namespace {

constexpr float kBallRadius = 0.14f;
constexpr float kBallMass = 0.4f;
constexpr float kShelfZ = 1.7f;
constexpr float kShelfTop = -1.15f;
constexpr float kShelfDepth = 0.45f;
constexpr float kCaneHeight = 0.9f; // foot to the top of the hook
constexpr float kCaneRadius = 0.04f;
constexpr float kHookRadius = 0.11f;
constexpr float kCaneCentre = 0.4f; // its centre of mass above the foot

// The cane's centre line: up the shaft from its foot, then over in a half turn to the hook's end.
std::vector<Vec3> canePath() {
    std::vector<Vec3> path;
    const float shaftTop = kCaneHeight - kHookRadius;
    for (int i = 0; i <= 40; ++i)
        path.push_back({0.0f, shaftTop * static_cast<float>(i) / 40.0f - kCaneCentre, 0.0f});
    for (int i = 1; i <= 24; ++i) {
        const float a = 3.1415927f * static_cast<float>(i) / 24.0f;
        path.push_back(
            {kHookRadius * (1.0f - std::cos(a)), shaftTop + kHookRadius * std::sin(a) - kCaneCentre, 0.0f});
    }
    path.push_back(path.back() + Vec3(0.0f, -0.05f, 0.0f));
    return path;
}

// A candy-striped cane: red bands winding round white, painted in the vertex colours.
MeshRef caneMesh() {
    const std::vector<Vec3> path = canePath();
    const float radii[] = {kCaneRadius};
    MeshRef m = shapes::tube(path, radii, 18, true);
    // Each vertex's place along the path (its nearest centre point) and its angle round it give the helix.
    std::vector<float> along(path.size(), 0.0f);
    for (size_t i = 1; i < path.size(); ++i)
        along[i] = along[i - 1] + glm::length(path[i] - path[i - 1]);
    m->colors.resize(m->positions.size());
    for (size_t v = 0; v < m->positions.size(); ++v) {
        const Vec3 p = m->positions[v];
        size_t best = 0;
        float bestD = 1e9f;
        for (size_t i = 0; i < path.size(); ++i) {
            const float d = glm::length(p - path[i]);
            if (d < bestD) bestD = d, best = i;
        }
        const Vec3 off = p - path[best];
        const float turn = std::atan2(off.z, off.x) / 6.2831853f;
        const float phase = along[best] / 0.07f + turn;
        const bool red = phase - std::floor(phase) < 0.45f;
        m->colors[v] = red ? palette::red : palette::paper;
    }
    m->markModified(false);
    return m;
}

} // namespace

void buildBallAndCanes(World& w) {
    stage(w, {.camera = {0.0f, -0.55f, -4.4f},
              .cameraEuler = {9.0f, 0.0f, 0.0f},
              .fov = 56.0f,
              .background = palette::lavenderWash,
              .keyEuler = {50.0f, -25.0f, 0.0f},
              .fillOffset = {1.5f, 1.0f, 2.0f},
              .fillRange = 12.0f});

    // The shelf on its brackets in front of a papered wall.
    MaterialRef oak = wood("Oak", {0.86f, 0.62f, 0.4f, 1.0f}, 0.45f, {3.0f, 1.0f});
    MaterialRef paper = makeMaterial("Wallpaper", {0.94f, 0.9f, 1.0f, 1.0f}, 0.1f);
    paper->texture = "dots";
    paper->textureScale = {6.0f, 6.0f};
    meshPart(w, "Wall", nullptr, shapes::box({12.0f, 9.0f, 0.2f}), paper, {0.0f, 0.0f, kShelfZ + 1.4f});
    Object* shelf = meshPart(w, "Shelf", nullptr, shapes::roundedBox({3.1f, 0.09f, kShelfDepth}, 0.03f), oak,
                             {0.0f, kShelfTop - 0.045f, kShelfZ});
    auto* plank = shelf->add<BoxCollider>();
    plank->size = {3.1f, 0.09f, kShelfDepth};
    plank->material = PhysicsMaterial::wood();
    for (float x : {-1.2f, 1.2f})
        meshPart(w, "Bracket", nullptr, shapes::box({0.06f, 0.5f, 0.06f}), oak,
                 {x, kShelfTop - 0.35f, kShelfZ + 0.15f});

    // Ten canes in a row, hooks all one way.
    MeshRef cane = caneMesh();
    MaterialRef sugar = makeMaterial("Candy Cane", {1.0f, 1.0f, 1.0f, 1.0f}, 0.85f);
    for (int i = 0; i < hitColPlane::kCanes; ++i) {
        Object* c =
            meshPart(w, "Cane" + std::to_string(i + 1), nullptr, cane, sugar,
                     {-1.26f + 0.28f * static_cast<float>(i), kShelfTop + kCaneCentre + 0.002f, kShelfZ});
        c->tag = "cane";
        auto* body = c->add<Rigidbody>();
        body->mass = 0.12f;
        body->angularDrag = 0.2f;
        // A flat foot to stand on; the hook is a second box at the top.
        auto* shaft = c->add<BoxCollider>();
        shaft->size = {2.0f * kCaneRadius, kCaneHeight - kHookRadius, 2.0f * kCaneRadius};
        shaft->center = {0.0f, 0.5f * (kCaneHeight - kHookRadius) - kCaneCentre, 0.0f};
        shaft->material = {0.5f, 0.2f};
        Object* hook = w.create("Hook", c);
        hook->setLocalPosition({kHookRadius, kCaneHeight - kCaneCentre - 0.5f * kHookRadius, 0.0f});
        hook->add<BoxCollider>()->size = {2.0f * kHookRadius + 2.0f * kCaneRadius, kHookRadius + kCaneRadius,
                                          2.0f * kCaneRadius};
    }

    // The ball on its tee, and where each new one is made.
    Object* balls = w.create("Balls");
    MeshRef ballMesh = shapes::sphere(kBallRadius, 32, 16);
    MaterialRef rubber = candy("Ball", palette::blue);
    rubber->texture = "stripes";
    rubber->textureScale = {2.0f, 1.0f};
    const Prefab ball = [ballMesh, rubber](Object& root) {
        root.name = "Ball";
        root.tag = "ball";
        auto* r = root.add<MeshRenderer>();
        r->mesh = ballMesh;
        r->material = rubber;
        auto* body = root.add<Rigidbody>();
        body->mass = kBallMass;
        body->isKinematic = true; // waits on the tee until it is thrown
        body->continuousCollision = true;
        auto* c = root.add<SphereCollider>();
        c->radius = kBallRadius;
        c->material = PhysicsMaterial::rubber();
        auto* swipe = root.add<SwipeScript>();
        swipe->throwForceInXandY = 0.2f;
        swipe->throwForceInZ = 35.0f;
        sound(&root, sounds::pump(2));
    };
    w.instantiate(ball, hitColPlane::kBallAt, identityQuat(), balls);
    meshPart(w, "Tee", nullptr, shapes::cylinder(0.08f, 0.5f, 24), oak,
             hitColPlane::kBallAt + Vec3(0.0f, -kBallRadius - 0.25f, 0.0f));

    // The catch plane, under the shelf and everything else.
    Object* plane = w.create("CatchPlane");
    plane->setPosition({0.0f, -3.6f, 1.0f});
    auto* zone = plane->add<BoxCollider>();
    zone->isTrigger = true;
    zone->size = {24.0f, 0.6f, 24.0f};
    auto* catcher = plane->add<hitColPlane>();
    catcher->ball = ball;
    catcher->ballParent = balls;
    catcher->caneS = sound(plane, sounds::hollowClack(), 0.9f);

    addToyBar(w);
}

} // namespace fb
