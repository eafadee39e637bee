// The click balls (five chrome balls on strings from a polished frame) and the marble bowl (glass marbles in
// a turned wooden bowl, stirred with a stick).
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/music/music_kit.h"
#include "toys/music/ringers.h"

#include <cmath>
#include <string>

namespace fb {

namespace {

// A thin string from `a` to `b` (world), as a child of `parent` placed in its frame.
void string(World& w, Object* parent, Vec3 a, Vec3 b, const MaterialRef& look) {
    const std::vector<Vec3> path = {parent->inverseTransformPoint(a), parent->inverseTransformPoint(b)};
    const std::vector<float> radii = {0.018f};
    meshPart(w, "String", parent, shapes::tube(path, radii, 6, false), look, Vec3(0.0f));
}

} // namespace

void buildClickBalls(World& w) {
    stage(w, {.camera = {0.0f, 2.2f, -11.5f},
              .cameraEuler = {10.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = palette::greyWash});

    constexpr int kBalls = 5;
    constexpr float kRadius = 0.5f, kLength = 3.2f, kTop = 3.6f, kSpread = 0.9f;
    const MaterialRef chrome = music::metal("Chrome", {0.92f, 0.93f, 0.96f, 1.0f}, 0.97f);
    const MaterialRef frameLook = music::metal("Frame", {0.8f, 0.82f, 0.88f, 1.0f}, 0.95f);
    const MaterialRef thread = makeMaterial("Thread", {0.95f, 0.95f, 0.95f, 1.0f}, 0.2f);

    // The frame: a polished base, two arches and the two bars the strings hang from.
    Object* frame = w.create("Frame");
    meshPart(w, "Base", frame, shapes::roundedBox({6.4f, 0.35f, 3.0f}, 0.15f, 4),
             makeMaterial("Base", {0.12f, 0.12f, 0.15f, 1.0f}, 0.9f),
             {0.0f, kTop - kLength - kRadius - 0.55f, 0.0f});
    for (float z : {-kSpread, kSpread}) {
        meshPart(w, "Bar", frame, shapes::cylinder(0.07f, 5.8f, 16), frameLook, {0.0f, kTop, z},
                 {0.0f, 0.0f, 90.0f});
        for (float x : {-2.9f, 2.9f})
            meshPart(w, "Post", frame, shapes::cylinder(0.07f, kLength + kRadius + 0.45f, 16), frameLook,
                     {x, kTop - 0.5f * (kLength + kRadius + 0.45f), z});
    }

    Object* game = w.create("ClickBalls");
    auto* pull = game->add<cradlePull>();
    pull->length = kLength;
    for (int i = 0; i < kBalls; ++i) {
        const float x = (static_cast<float>(i) - 2.0f) * 2.0f * kRadius;
        Object* ball = meshPart(w, "Ball" + std::to_string(i + 1), nullptr, shapes::sphere(kRadius, 32, 16),
                                chrome, {x, kTop - kLength, 0.0f});
        auto* c = ball->add<SphereCollider>();
        c->radius = kRadius;
        c->material = PhysicsMaterial::steel();
        auto* rb = ball->add<Rigidbody>();
        rb->mass = 1.0f;
        rb->angularDrag = 0.5f;
        rb->drag = 0.02f;
        rb->continuousCollision = true;
        // Hung from the two bars: it swings about the line through both strings' tops.
        auto* hinge = ball->add<HingeJoint>();
        hinge->anchor = {0.0f, kLength, 0.0f};
        hinge->axis = {0.0f, 0.0f, 1.0f};
        ball->add<Sphere>();
        for (float z : {-kSpread, kSpread})
            string(w, ball, ball->position() + Vec3(0.0f, kRadius * 0.9f, 0.0f), {x, kTop, z}, thread);
        if (i == 0 || i == kBalls - 1) {
            pull->ends.emplace_back(rb);
            pull->pivots.push_back({x, kTop, 0.0f});
        }
    }
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// The marble bowl, at two units a centimetre: marbles 1.6 cm across in a 20 cm bowl, so a stir runs at
// 40..150 units a second and the clicks are heard.

void buildMarbleBowl(World& w) {
    constexpr float kCm = 2.0f;
    constexpr float kBowlRadius = 10.0f * kCm, kBowlDepth = 3.4f * kCm, kMarble = 0.8f * kCm;
    stage(w, {.camera = {0.0f, 58.0f, -40.0f},
              .cameraEuler = {55.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = palette::sandWash,
              .rig = LightRig::LyingDown});
    Physics& physics = w.system<Physics>();
    physics.gravity = {0.0f, -9.81f * 100.0f * kCm, 0.0f};
    physics.killFloorY = -200.0f;

    // The turned bowl: a lathe profile up the outside, over the rim and down the inside.
    const std::vector<Vec2> profile = {{0.55f * kBowlRadius, 0.0f},
                                       {0.62f * kBowlRadius, 0.05f * kBowlDepth},
                                       {0.86f * kBowlRadius, 0.35f * kBowlDepth},
                                       {1.0f * kBowlRadius, 0.8f * kBowlDepth},
                                       {1.04f * kBowlRadius, 1.0f * kBowlDepth},
                                       {0.99f * kBowlRadius, 1.04f * kBowlDepth},
                                       {0.93f * kBowlRadius, 0.85f * kBowlDepth},
                                       {0.8f * kBowlRadius, 0.45f * kBowlDepth},
                                       {0.55f * kBowlRadius, 0.2f * kBowlDepth},
                                       {0.0f, 0.15f * kBowlDepth}};
    Object* bowl = meshPart(w, "Bowl", nullptr, shapes::lathe(profile, 64),
                            music::wood("Bowl", {0.74f, 0.46f, 0.26f, 1.0f}), Vec3(0.0f));
    meshPart(w, "Table", nullptr, shapes::plane({300.0f, 300.0f}),
             music::felt("Table", {0.36f, 0.55f, 0.46f, 1.0f}), {0.0f, -0.1f, 0.0f});
    // Its inside for the marbles: a floor and a ring of sloping staves following the profile's inner wall.
    const MaterialRef wood = bowl->get<MeshRenderer>()->material;
    {
        Object* floor = w.create("BowlFloor", bowl);
        floor->setLocalPosition({0.0f, 0.15f * kBowlDepth - 1.0f, 0.0f});
        auto* c = floor->add<BoxCollider>();
        c->size = {1.2f * kBowlRadius, 2.0f, 1.2f * kBowlRadius};
        c->material = PhysicsMaterial::wood();
        constexpr int kStaves = 20;
        for (int i = 0; i < kStaves; ++i) {
            const float a = 360.0f * static_cast<float>(i) / kStaves;
            Object* stave = w.create("Stave", bowl);
            stave->setLocalEulerAngles({0.0f, a, 0.0f});
            Object* wall = w.create("Wall", stave);
            // From the floor's edge at 0.55 R up to the rim at 0.95 R, leaning out.
            const float r0 = 0.55f * kBowlRadius, r1 = 0.95f * kBowlRadius, y0 = 0.15f * kBowlDepth,
                        y1 = 1.05f * kBowlDepth;
            const float lean = glm::degrees(std::atan2(r1 - r0, y1 - y0));
            wall->setLocalPosition({0.0f, 0.5f * (y0 + y1), 0.5f * (r0 + r1) + 1.0f});
            wall->setLocalEulerAngles({lean, 0.0f, 0.0f});
            auto* bc = wall->add<BoxCollider>();
            bc->size = {2.0f * 3.1416f * r1 / kStaves + 0.6f, std::hypot(r1 - r0, y1 - y0) + 2.0f, 2.0f};
            bc->material = PhysicsMaterial::wood();
        }
    }

    // Glass marbles with a swirl of colour, each with its own voice.
    const Color tints[] = {palette::sky,   palette::coral, palette::mint,
                           palette::lemon, palette::lilac, palette::pink};
    const MeshRef marbleMesh = shapes::sphere(kMarble, 24, 12);
    for (int i = 0; i < 24; ++i) {
        const float a = 2.399963f * static_cast<float>(i); // golden angle
        const float r = 0.5f * kBowlRadius * std::sqrt((static_cast<float>(i) + 0.5f) / 24.0f);
        Object* m = meshPart(w, "Marble" + std::to_string(i + 1), nullptr, marbleMesh,
                             music::glass("Marble " + std::to_string(i % 6), withAlpha(tints[i % 6], 0.82f)),
                             {r * std::cos(a),
                              0.15f * kBowlDepth + kMarble * (1.2f + static_cast<float>(i % 3) * 2.2f),
                              r * std::sin(a)});
        auto* c = m->add<SphereCollider>();
        c->radius = kMarble;
        c->material = {0.3f, 0.5f};
        auto* rb = m->add<Rigidbody>();
        rb->mass = 0.005f;
        rb->continuousCollision = true;
        rb->angularDrag = 0.3f;
        sound(m, Clips::get("click"), 1.0f);
        m->add<ballSound>();
    }

    // The stirring stick: a collider with no body, moved by the finger.
    Object* stick = w.create("Stirrer");
    stick->setPosition({0.0f, 0.15f * kBowlDepth + 4.0f * kCm, -0.3f * kBowlRadius});
    meshPart(w, "Stick", stick, shapes::capsule(0.5f * kCm, 9.0f * kCm, 16, 6),
             music::wood("Stick", {0.9f, 0.75f, 0.52f, 1.0f}), {0.0f, 2.5f * kCm, 0.0f});
    auto* tip = stick->add<CapsuleCollider>();
    tip->radius = 0.5f * kCm;
    tip->height = 8.0f * kCm;
    tip->center = {0.0f, 2.0f * kCm, 0.0f};
    auto* stir = stick->add<marbleStirrer>();
    stir->height = stick->position().y;
    stir->radius = 0.62f * kBowlRadius;
    stir->maxSpeed = 120.0f * kCm;
    addToyBar(w);
}

} // namespace fb
