// "PopUpBoxes": jelly figures on a shelf, slid by the finger through two gift boxes. The first box makes a
// figure spring up with a boing; in the second it unsquashes and drops through the floor, and the next
// figure comes along.
#include "interaction/drag.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/motion/mech_parts.h"
#include "sounds/sounds.h"
#include "toys/motion/desk_toys.h"

#include <vector>

namespace fb {

using namespace mech;

namespace {

// The figures ride a drag_ball2 rail (local x -2.18..2.2, y -2.02, z -0.65) under this frame.
constexpr float kRailScale = 1.2f;
constexpr Vec3 kRailAt{0.0f, -1.3f + 2.02f * kRailScale, 0.65f * kRailScale};

// A gummy figure: a round body and head, standing on y 0. Blend shape 0 squashes it low and wide.
MeshRef jellyMesh() {
    const std::vector<Vec2> profile = {{0.0f, 0.0f},   {0.32f, 0.03f}, {0.42f, 0.22f},
                                       {0.4f, 0.48f},  {0.26f, 0.66f}, {0.3f, 0.8f},
                                       {0.32f, 0.98f}, {0.22f, 1.14f}, {0.0f, 1.2f}};
    auto mesh = std::make_shared<Mesh>(*shapes::lathe(profile, 28));
    std::vector<Vec3> squashed = mesh->positions;
    for (Vec3& p : squashed)
        p = {p.x * 1.35f, p.y * 0.55f, p.z * 1.35f};
    mesh->addBlendShape("squash", squashed);
    return mesh;
}

ControllerRef popController() {
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "idle";
    idle->loop = true;
    idle->curve("Body", AnimProperty::ScaleY, {{0.0f, 1.0f}, {0.4f, 0.94f}, {0.8f, 1.0f}});
    auto pop = std::make_shared<AnimationClip>();
    pop->name = "pop";
    // Squash down, spring up out of the box with a stretch, and land with a wobble.
    pop->curve("Body", AnimProperty::PositionY, {{0.0f, 0.0f}, {0.08f, -0.05f}, {0.3f, 1.5f}, {0.55f, 0.9f}})
        .curve("Body", AnimProperty::ScaleY,
               {{0.0f, 1.0f}, {0.08f, 0.7f}, {0.22f, 1.3f}, {0.4f, 0.92f}, {0.55f, 1.0f}})
        .curve("Body", AnimProperty::ScaleX,
               {{0.0f, 1.0f}, {0.08f, 1.25f}, {0.22f, 0.85f}, {0.4f, 1.05f}, {0.55f, 1.0f}});
    auto c = std::make_shared<AnimatorController>();
    c->addState("idle", idle);
    c->addState("pop", pop);
    c->addParameter("playIt", false);
    c->addTransition("idle", "pop").when("playIt", true);
    c->addTransition("pop", "idle").when("playIt", false);
    c->defaultState = "idle";
    return c;
}

Object* giftBox(World& w, const char* name, Vec3 at, Color paper, Color ribbon, hitCol1*& trigger) {
    Object* box = w.create(name);
    box->setPosition(at);
    const MaterialRef p = plastic(std::string(name) + " Paper", paper);
    const MaterialRef r = plastic(std::string(name) + " Ribbon", ribbon);
    part(w, "Back", box, shapes::roundedBox({1.5f, 1.7f, 0.12f}, 0.05f), p, {0.0f, 0.0f, 0.75f});
    part(w, "Lid", box, shapes::roundedBox({1.7f, 0.28f, 1.7f}, 0.08f), p, {0.0f, 0.95f, 0.0f});
    part(w, "RibbonLid", box, shapes::roundedBox({0.25f, 0.3f, 1.74f}, 0.05f), r, {0.0f, 0.96f, 0.0f});
    part(w, "RibbonBack", box, shapes::roundedBox({0.25f, 1.72f, 0.14f}, 0.05f), r, {0.0f, 0.0f, 0.76f});
    part(w, "BowL", box, shapes::torus(0.2f, 0.07f, 24, 8), r, {-0.2f, 1.2f, 0.0f}, {0.0f, 0.0f, 60.0f});
    part(w, "BowR", box, shapes::torus(0.2f, 0.07f, 24, 8), r, {0.2f, 1.2f, 0.0f}, {0.0f, 0.0f, -60.0f});
    auto* zone = box->add<BoxCollider>();
    zone->isTrigger = true;
    zone->size = {1.4f, 1.6f, 1.4f};
    trigger = box->add<hitCol1>();
    return box;
}

} // namespace

void buildPopUpBoxes(World& w) {
    stage(w, {.camera = {0.0f, 1.4f, -14.0f},
              .cameraEuler = {6.0f, 0.0f, 0.0f},
              .fov = 46.0f,
              .background = palette::peachWash});
    w.system<Physics>().killFloorY = -8.0f; // a figure that dropped is gone below the screen

    // The shelf the figures walk along, ending under the second box, where they drop through.
    part(w, "Shelf", nullptr, shapes::roundedBox({5.0f, 0.3f, 1.6f}, 0.1f),
         wood("Shelf", {0.82f, 0.6f, 0.4f, 1.0f}), {-1.2f, -1.45f, 0.0f});
    part(w, "Chute", nullptr, shapes::torus(0.75f, 0.09f, 32, 8), plastic("Chute", palette::ink),
         {1.5f, -1.32f, 0.0f});

    hitCol1* first = nullptr;
    hitCol1* second = nullptr;
    Object* box1 = giftBox(w, "box1", {-1.3f, -0.5f, 0.0f}, palette::sky, palette::rose, first);
    Object* box2 = giftBox(w, "box2", {1.5f, -0.5f, 0.0f}, palette::mint, palette::lemon, second);
    AudioSource* boing = sound(box1, sounds::springBoing(), 0.9f);
    AudioSource* bloop = soundChild(w, box1, "Bloop", "pop/bubble/3", 0.8f);
    for (hitCol1* h : {first, second}) {
        h->popUp = boing;
        h->popUp2 = bloop;
    }
    (void)box2;

    Object* rail = w.create("JellyRail");
    rail->setPosition(kRailAt);
    rail->setLocalScale(Vec3(kRailScale));
    const MeshRef mesh = jellyMesh();
    const ControllerRef controller = popController();
    const Color jellies[] = {palette::rose, palette::lemon, palette::mint, palette::lilac, palette::orange};
    std::vector<MaterialRef> looks;
    for (int i = 0; i < 5; ++i) {
        auto m = makeMaterial("Jelly " + std::to_string(i), withAlpha(jellies[i], 0.9f), 0.95f);
        looks.push_back(m);
    }
    auto* feeder = w.create("JellyLine")->add<JellyFeeder>();
    feeder->rail = rail;
    feeder->startAt = {-2.18f, -2.02f, -0.65f};
    auto made = std::make_shared<int>(0);
    feeder->figure = [mesh, controller, looks, made](Object& root) {
        auto* col = root.add<SphereCollider>();
        col->radius = 0.32f;
        col->center = {0.0f, 0.3f, 0.0f};
        auto* rb = root.add<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        rb->mass = 0.3f;
        root.add<Animator>()->controller = controller;
        root.add<drag_ball2>();
        Object* body = root.world().create("Body", &root);
        body->setLocalScale(Vec3(1.0f / kRailScale));
        auto* skin = body->add<SkinnedMeshRenderer>();
        skin->mesh = mesh;
        skin->material = looks[static_cast<size_t>((*made)++) % looks.size()];
        skin->setBlendShapeWeight(0, 100.0f); // squashed until the second box lets it spring into shape
    };
    addToyBar(w);
}

} // namespace fb
