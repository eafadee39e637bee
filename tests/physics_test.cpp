// Physics: body integration numbers, force modes, kinematic switching, pick rays, contacts and their
// robustness when callbacks remove, disable or re-parent things; the 2D world's forces and triggers.
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace fb;

namespace {

constexpr float kStep = 0.02f; // one frame, one physics step

void expectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Writes every contact callback as "<what> <other>" and can run a hook on enters.
struct Contacts : Behaviour {
    std::vector<std::string> log;
    std::vector<Collision> hits;
    std::function<void(Object&)> onEnter;
    void onTriggerEnter(Object& o) override {
        log.push_back("enter " + o.name);
        if (onEnter) onEnter(o);
    }
    void onTriggerStay(Object& o) override { log.push_back("stay " + o.name); }
    void onTriggerExit(Object& o) override { log.push_back("exit " + o.name); }
    void onCollisionEnter(const Collision& c) override {
        log.push_back("hit " + c.other->name);
        hits.push_back(c);
        if (onEnter) onEnter(*c.other);
    }
    void onCollisionExit(const Collision& c) override { log.push_back("unhit " + c.other->name); }
    void onTriggerEnter2D(Object& o) override {
        log.push_back("enter2d " + o.name);
        if (onEnter) onEnter(o);
    }
    void onTriggerExit2D(Object& o) override { log.push_back("exit2d " + o.name); }
    void onCollisionEnter2D(const Collision& c) override {
        log.push_back("hit2d " + c.other->name);
        hits.push_back(c);
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }
};

Object* box(World& w, const std::string& name, Vec3 pos, Vec3 size = Vec3(1.0f), bool trigger = false) {
    Object* o = w.create(name);
    o->setPosition(pos);
    auto* c = o->add<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return o;
}

// A free body with no gravity or drag, for clean numbers.
Rigidbody* floating(Object* o, float mass = 1.0f) {
    auto* rb = o->add<Rigidbody>();
    rb->mass = mass;
    rb->useGravity = false;
    rb->angularDrag = 0.0f;
    rb->maxAngularVelocity = 100.0f;
    return rb;
}

Object* ball(World& w, const std::string& name, Vec3 pos, float radius = 0.5f) {
    Object* o = w.create(name);
    o->setPosition(pos);
    o->add<SphereCollider>()->radius = radius;
    o->add<Rigidbody>();
    return o;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Integration numbers

TEST(Physics3D, TorqueInForceModeGivesInverseInertiaTimesTorqueTimesStep) {
    struct Case {
        float mass;
        Vec3 size;
        float iyy; // m/12 (x^2 + z^2)
    } cases[] = {{1.0f, {1, 1, 1}, 1.0f / 6.0f}, {2.0f, {1, 2, 3}, 2.0f / 12.0f * 10.0f}};
    for (const auto& c : cases) {
        World w;
        Object* o = box(w, "spinner", {0, 0, 0}, c.size);
        Rigidbody* rb = floating(o, c.mass);
        rb->freezeRotation = {true, false, true}; // turns about world up only
        rb->addTorque({3, 10, 3});
        w.step(kStep);
        EXPECT_NEAR(rb->inertiaTensor().y, c.iyy, 1e-5f);
        expectVec(rb->angularVelocity(), {0, 10.0f / c.iyy * kStep, 0}, 1e-5f);
        // The torque lasted one step; without drag the spin keeps.
        w.step(kStep);
        expectVec(rb->angularVelocity(), {0, 10.0f / c.iyy * kStep, 0}, 1e-5f);
        // The spinner's rotation follows its body, about y only.
        const Vec3 up = o->rotation() * Vec3(0, 1, 0);
        expectVec(up, {0, 1, 0}, 1e-5f);
    }
}

TEST(Physics3D, DragCoastsByOneOverOnePlusDtDragEachStep) {
    World w;
    Object* o = box(w, "puck", {0, 0, 0});
    Rigidbody* rb = floating(o);
    rb->drag = 1.0f;
    rb->angularDrag = 0.5f;
    rb->setVelocity({10, 0, 0});
    rb->setAngularVelocity({0, 5, 0});
    for (int i = 0; i < 50; ++i)
        w.step(kStep);
    EXPECT_NEAR(rb->velocity().x, 10.0f / std::pow(1.02f, 50.0f), 1e-3f);       // 3.7153
    EXPECT_NEAR(rb->angularVelocity().y, 5.0f / std::pow(1.01f, 50.0f), 1e-3f); // 3.0402
    // The position integrated the damped velocities, step by step.
    float x = 0.0f, v = 10.0f;
    for (int i = 0; i < 50; ++i)
        x += (v /= 1.02f) * kStep;
    EXPECT_NEAR(o->position().x, x, 1e-3f);
    // The classic cap on spin.
    rb->maxAngularVelocity = 7.0f;
    rb->setAngularVelocity({0, 20, 0});
    w.step(kStep);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 7.0f, 1e-4f);
}

TEST(Physics3D, ForceModesApplyAtTheNextStep) {
    struct Case {
        ForceMode mode;
        float vx; // mass 2, push 4
    } cases[] = {{ForceMode::Force, 4.0f / 2.0f * kStep},
                 {ForceMode::Impulse, 2.0f},
                 {ForceMode::VelocityChange, 4.0f},
                 {ForceMode::Acceleration, 4.0f * kStep}};
    for (const auto& c : cases) {
        World w;
        Rigidbody* rb = floating(box(w, "b", {0, 0, 0}), 2.0f);
        rb->addForce({4, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity().x, 0.0f);
        w.step(kStep);
        EXPECT_NEAR(rb->velocity().x, c.vx, 1e-5f) << static_cast<int>(c.mode);
    }
    // Relative force in the body's axes, and a force off the centre also turns the body.
    World w;
    Object* o = box(w, "b", {0, 0, 0});
    o->setRotation(angleAxis(90, kUp)); // its +x is the world's -z
    Rigidbody* rb = floating(o);
    rb->addRelativeForce({1, 0, 0}, ForceMode::VelocityChange);
    rb->addForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    w.step(kStep);
    expectVec(rb->velocity(), {0, 0, 0}, 1e-5f); // -z from the first, +z from the second
    EXPECT_NEAR(rb->angularVelocity().y, -1.0f / (1.0f / 6.0f), 1e-4f); // r x F = (1,0,0) x (0,0,1) = -y
    // Gravity is an acceleration, applied with the forces.
    rb->useGravity = true;
    rb->setAngularVelocity({0, 0, 0});
    w.step(kStep);
    EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-5f);
}

TEST(Physics3D, KinematicFollowsItsObjectPushesAndCanTurnDynamicInPlace) {
    World w;
    box(w, "floor", {0, -0.5f, 0}, {20, 1, 20});
    Object* paddle = box(w, "paddle", {-3, 0.5f, 0});
    Rigidbody* prb = paddle->add<Rigidbody>();
    prb->isKinematic = true;
    Object* b = ball(w, "ball", {0, 0.5f, 0});
    for (int i = 0; i < 10; ++i)
        w.step(kStep);
    EXPECT_NEAR(paddle->position().y, 0.5f, 1e-5f); // no gravity on a kinematic body
    // Moved by its transform, it sweeps the ball ahead.
    for (int i = 0; i < 60; ++i) {
        paddle->setPosition(paddle->position() + Vec3(0.1f, 0, 0));
        w.step(kStep);
    }
    EXPECT_NEAR(paddle->position().x, 3.0f, 1e-4f);
    EXPECT_GT(b->position().x, 3.4f);
    EXPECT_NEAR(prb->velocity().x, 5.0f, 1e-3f); // its velocity is that of its motion
    // Switched to dynamic in the air, it falls from where it stands, from rest.
    paddle->setPosition({-5, 3, 0});
    w.step(kStep);
    prb->isKinematic = false;
    w.step(kStep);
    EXPECT_NEAR(paddle->position().x, -5.0f, 1e-4f);
    EXPECT_NEAR(paddle->position().y, 3.0f - 9.81f * kStep * kStep, 1e-4f);
    for (int i = 0; i < 100; ++i)
        w.step(kStep);
    EXPECT_NEAR(paddle->position().y, 0.5f, 0.05f); // came to rest on the floor
    // And back to kinematic: it stays where it is.
    prb->isKinematic = true;
    paddle->setPosition({-5, 2, 0});
    for (int i = 0; i < 10; ++i)
        w.step(kStep);
    expectVec(paddle->position(), {-5, 2, 0}, 1e-5f);
}

TEST(Physics3D, DeactivatedBodyLeavesTheWorldAndKeepsItsVelocity) {
    World w;
    Object* o = box(w, "b", {0, 0, 0});
    Rigidbody* rb = floating(o);
    rb->setVelocity({1, 2, 3});
    w.step(kStep);
    Physics& ph = *w.findSystem<Physics>();
    EXPECT_EQ(ph.collisionObjectCount(), 1);
    o->setActive(false);
    EXPECT_EQ(ph.collisionObjectCount(), 0);
    const Vec3 at = o->position();
    for (int i = 0; i < 5; ++i)
        w.step(kStep);
    expectVec(o->position(), at, 0.0f);
    o->setActive(true);
    expectVec(rb->velocity(), {1, 2, 3}, 1e-5f);
    w.step(kStep);
    expectVec(o->position(), at + Vec3(1, 2, 3) * kStep, 1e-5f);
}

TEST(Physics3D, ChildCollidersOfABodyFormOneCompound) {
    World w;
    box(w, "floor", {0, -0.5f, 0}, {20, 1, 20});
    Object* root = w.create("toy");
    root->setPosition({0, 3, 0});
    root->add<Rigidbody>();
    Object* foot = w.create("foot", root);
    foot->setLocalPosition({0, -1, 0});
    foot->add<BoxCollider>()->size = {1, 1, 1};
    for (int i = 0; i < 150; ++i)
        w.step(kStep);
    // The child's box carries the body: the root rests one unit above the foot's centre.
    EXPECT_NEAR(root->position().y, 1.5f, 0.05f);
    EXPECT_EQ(foot->get<BoxCollider>()->attachedRigidbody(), root->get<Rigidbody>());
    // Re-parented away mid-game, the foot becomes a static collider where it is.
    foot->setParent(nullptr);
    w.step(kStep);
    EXPECT_EQ(foot->get<BoxCollider>()->attachedRigidbody(), nullptr);
    for (int i = 0; i < 100; ++i)
        w.step(kStep);
    EXPECT_LT(root->position().y, 1.0f); // the root has nothing left to stand on and falls through
}

TEST(Physics3D, BodyBelowTheKillFloorIsRemoved) {
    World w;
    Object* b = ball(w, "faller", {0, 0, 0});
    w.findSystem<Physics>()->killFloorY = -2.0f;
    Ref<Object> ref(b);
    for (int i = 0; i < 100 && ref; ++i)
        w.step(kStep);
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.findSystem<Physics>()->bodyCount(), 0);
}

// ---------------------------------------------------------------------------------------------------
// Pick rays

TEST(Physics3D, RaysFindTheNearestEnabledColliderWithinTheirDistance) {
    World w;
    Object* nearBox = box(w, "near", {0, 0, 5});
    box(w, "far", {0, 0, 10});
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    struct Case {
        float maxDistance;
        const char* hit; // nullptr: none
    } cases[] = {{INFINITY, "near"}, {100.0f, "near"}, {4.6f, "near"},
                 {4.4f, nullptr},    {0.0f, nullptr},  {-1.0f, nullptr}};
    for (const auto& c : cases) {
        auto h = w.raycast(ray, c.maxDistance);
        ASSERT_EQ(h.has_value(), c.hit != nullptr) << c.maxDistance;
        if (!h) continue;
        EXPECT_EQ(h->object->name, c.hit);
        EXPECT_NEAR(h->distance, 4.5f, 1e-3f);
        expectVec(h->point, {0, 0, 4.5f}, 1e-3f);
        expectVec(h->normal, {0, 0, -1}, 1e-3f);
        EXPECT_EQ(h->collider, nearBox->get<BoxCollider>());
    }
    // A direction of any length measures in world units.
    auto scaled = w.raycast({{0, 0, 0}, {0, 0, 10}}, INFINITY);
    ASSERT_TRUE(scaled);
    EXPECT_NEAR(scaled->distance, 4.5f, 1e-3f);

    // Disabled between two rays of one frame, with no step between: the second ray passes it.
    nearBox->get<BoxCollider>()->setEnabled(false);
    auto h = w.raycast(ray, INFINITY);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->object->name, "far");
    nearBox->get<BoxCollider>()->setEnabled(true);
    EXPECT_EQ(w.raycast(ray, INFINITY)->object->name, "near");
    nearBox->setActive(false);
    EXPECT_EQ(w.raycast(ray, INFINITY)->object->name, "far");
    nearBox->setActive(true);

    // Moved and scaled by its transform (a tween, a drag), a static collider is found where it now is.
    nearBox->setPosition({0, 0, 3});
    nearBox->setLocalScale({1, 1, 2});
    EXPECT_NEAR(w.raycast(ray, INFINITY)->distance, 2.0f, 1e-3f);
    // Triggers are hit too; spheres and children of bodies report their own collider.
    Object* zone = box(w, "zone", {0, 0, 1}, Vec3(1.0f), true);
    EXPECT_EQ(w.raycast(ray, INFINITY)->object, zone);
    zone->get<BoxCollider>()->setEnabled(false);
    Object* body = ball(w, "body", {0, 0, -5});
    body->get<Rigidbody>()->useGravity = false;
    Object* arm = w.create("arm", body);
    arm->setLocalPosition({2, 0, 0});
    arm->add<SphereCollider>()->radius = 0.25f;
    auto side = w.raycast({{2, 0, -10}, {0, 0, 1}}, INFINITY);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->object, arm);
    EXPECT_NEAR(side->distance, 4.75f, 1e-3f);
    w.step(kStep); // now part of the body's compound
    side = w.raycast({{2, 0, -10}, {0, 0, 1}}, INFINITY);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->object, arm);
    EXPECT_EQ(side->collider, arm->get<SphereCollider>());
    EXPECT_NEAR(side->distance, 4.75f, 1e-3f);
}

TEST(Physics3D, RaysMeasureEachShapeKindAtItsScale) {
    struct Case {
        const char* what;
        std::function<void(Object&)> make;
        Ray ray;
        float distance;
    } cases[] = {
        {"sphere stretched by its scale",
         [](Object& o) {
             o.setLocalScale({1, 3, 1});
             o.add<SphereCollider>()->radius = 0.5f;
         },
         {{0, 0, 0}, {0, 0, 1}},
         5.0f - 1.5f},
        {"box with a centre offset",
         [](Object& o) {
             auto* b = o.add<BoxCollider>();
             b->size = {1, 1, 2};
             b->center = {0, 0, -1};
         },
         {{0, 0, 0}, {0, 0, 1}},
         3.0f},
        {"upright capsule from below, its cap",
         [](Object& o) { o.add<CapsuleCollider>(); },
         {{0, -10, 5}, {0, 1, 0}},
         9.0f},
        {"capsule along x, from the side",
         [](Object& o) {
             auto* c = o.add<CapsuleCollider>();
             c->direction = 0;
             c->height = 4.0f;
         },
         {{-10, 0, 5}, {1, 0, 0}},
         8.0f},
        {"hull of a cube's corners",
         [](Object& o) {
             std::vector<Vec3> pts;
             for (int i = 0; i < 8; ++i)
                 pts.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
             o.add<MeshCollider>()->setPoints(pts);
         },
         {{0, 0, 0}, {0, 0, 1}},
         4.5f},
    };
    for (const auto& c : cases) {
        World w;
        Object* o = w.create("target");
        o->setPosition({0, 0, 5});
        c.make(*o);
        auto h = w.raycast(c.ray, INFINITY);
        ASSERT_TRUE(h) << c.what;
        EXPECT_NEAR(h->distance, c.distance, 0.02f) << c.what;
    }
}

TEST(Physics3D, ShapesEditedAtRunTimeAreMeasuredAnew) {
    World w;
    Object* wall = box(w, "wall", {0, 0, 5});
    Object* hull = w.create("hull");
    hull->setPosition({3, 0, 5});
    auto* mc = hull->add<MeshCollider>();
    mc->setPoints({{-1, -1, -1}, {1, -1, -1}, {0, 1, -1}, {0, 0, 1}});
    // A body whose child carries a capsule, edited too.
    Object* body = w.create("body");
    body->setPosition({-3, 0, 5});
    floating(body);
    Object* arm = w.create("arm", body);
    auto* cap = arm->add<CapsuleCollider>();
    w.step(kStep);
    const Ray toWall{{0, 0, 0}, {0, 0, 1}}, toHull{{3, 0, 0}, {0, 0, 1}}, toArm{{-3, 0, 0}, {0, 0, 1}};
    EXPECT_NEAR(w.raycast(toHull, INFINITY)->distance, 4.0f, 0.02f);
    EXPECT_NEAR(w.raycast(toArm, INFINITY)->distance, 4.5f, 0.02f);
    wall->get<BoxCollider>()->size = {1, 1, 3};
    mc->setPoints({{-1, -1, -2}, {1, -1, -2}, {0, 1, -2}, {0, 0, 1}});
    cap->direction = 2; // now lying along z: its cap is 1 unit nearer
    w.step(kStep);
    EXPECT_NEAR(w.raycast(toWall, INFINITY)->distance, 3.5f, 0.02f);
    EXPECT_NEAR(w.raycast(toHull, INFINITY)->distance, 3.0f, 0.02f);
    EXPECT_NEAR(w.raycast(toArm, INFINITY)->distance, 4.0f, 0.02f);
}

TEST(Physics3D, AColliderDisabledByACallbackIsPassedByTheNextRayOfTheFrame) {
    // A press handler disables the bubble it hit, so a second ray in the same frame finds the one behind;
    // the bubbles are children of a spinning body, as on a pop-it spinner.
    struct Press : Behaviour {
        std::vector<std::string> hits;
        void update() override {
            for (int i = 0; i < 3; ++i)
                if (auto h = world().raycast({{0, 0, 0}, {0, 0, 1}}, 100.0f)) {
                    hits.push_back(h->object->name);
                    static_cast<Collider*>(h->collider)->setEnabled(false);
                }
        }
    };
    World w;
    Object* spinner = w.create("spinner");
    Rigidbody* rb = floating(spinner);
    rb->freezeRotation = {true, false, true};
    rb->setAngularVelocity({0, 0.001f, 0});
    for (int i = 1; i <= 2; ++i) {
        Object* b = w.create("bubble" + std::to_string(i), spinner);
        b->setLocalPosition({0, 0, 2.0f * i});
        b->add<BoxCollider>();
    }
    box(w, "backboard", {0, 0, 8});
    w.step(kStep); // the bubbles are now parts of the spinner's compound
    auto* p = w.create("board")->add<Press>();
    w.step(kStep);
    EXPECT_EQ(p->hits, (std::vector<std::string>{"bubble1", "bubble2", "backboard"}));
    // Re-armed on the next frame, as the boards do.
    p->setEnabled(false);
    spinner->child(0)->get<BoxCollider>()->setEnabled(true);
    w.step(kStep);
    EXPECT_EQ(w.raycast({{0, 0, 0}, {0, 0, 1}}, 100.0f)->object->name, "bubble1");
    EXPECT_NEAR(rb->angularVelocity().y, 0.001f, 1e-6f); // the body spun on through its rebuilds
}

// ---------------------------------------------------------------------------------------------------
// Contacts

TEST(Physics3D, TriggerEnterStayExitAsABallFallsThroughAZone) {
    World w;
    Object* zone = box(w, "zone", {0, 0, 0}, {4, 1, 4}, true);
    auto* z = zone->add<Contacts>();
    Object* b = ball(w, "ball", {0, 2, 0}, 0.25f);
    auto* bc = b->add<Contacts>();
    int enterStep = -1, exitStep = -1;
    for (int i = 0; i < 80; ++i) {
        w.step(kStep);
        if (enterStep < 0 && z->count("enter ball") == 1) enterStep = i;
        if (exitStep < 0 && z->count("exit ball") == 1) exitStep = i;
    }
    ASSERT_GE(enterStep, 0);
    ASSERT_GT(exitStep, enterStep);
    EXPECT_EQ(z->count("enter ball"), 1);
    EXPECT_EQ(z->count("exit ball"), 1);
    // A stay for every step in between, and both objects hear it.
    EXPECT_EQ(z->count("stay ball"), exitStep - enterStep - 1);
    EXPECT_EQ(bc->count("enter zone"), 1);
    EXPECT_EQ(bc->count("exit zone"), 1);
    EXPECT_EQ(z->log.front(), "enter ball");
    EXPECT_EQ(z->log.back(), "exit ball");
}

TEST(Physics3D, TriggersFireBetweenThingsMovedByTheirTransforms) {
    // A tool dragged by hand into a kinematic piece, and a static trigger moved by a tween.
    World w;
    Object* piece = box(w, "piece", {0, 0, 0});
    piece->add<Rigidbody>()->isKinematic = true;
    auto* pc = piece->add<Contacts>();
    Object* knife = box(w, "knife", {5, 0, 0}, Vec3(1.0f), true);
    Object* wall = box(w, "wall", {-5, 0, 0});
    auto* wc = wall->add<Contacts>();
    w.step(kStep);
    knife->setPosition({0.5f, 0, 0});
    w.step(kStep);
    EXPECT_EQ(pc->count("enter knife"), 1);
    knife->setPosition({-5, 0, 0}); // static trigger onto a static collider
    w.step(kStep);
    EXPECT_EQ(pc->count("exit knife"), 1);
    EXPECT_EQ(wc->count("enter knife"), 1);
}

TEST(Physics3D, TwoBodiesEnteringOneZoneInOneStepBothArrive) {
    World w;
    Object* zone = box(w, "zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* z = zone->add<Contacts>();
    int firstStep[2] = {-1, -1};
    Object* a = ball(w, "a", {-3, 0, 0});
    Object* b = ball(w, "b", {3, 0, 0});
    for (Object* o : {a, b})
        o->get<Rigidbody>()->useGravity = false;
    a->get<Rigidbody>()->setVelocity({5, 0, 0});
    b->get<Rigidbody>()->setVelocity({-5, 0, 0});
    for (int i = 0; i < 40; ++i) {
        w.step(kStep);
        if (firstStep[0] < 0 && z->count("enter a")) firstStep[0] = i;
        if (firstStep[1] < 0 && z->count("enter b")) firstStep[1] = i;
    }
    EXPECT_GE(firstStep[0], 0);
    EXPECT_EQ(firstStep[0], firstStep[1]);
}

TEST(Physics3D, CollisionEnterCarriesTheOtherObjectAndTheImpactVelocity) {
    World w;
    Object* floor = box(w, "floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* fc = floor->add<Contacts>();
    Object* b = ball(w, "ball", {0, 5.5f, 0});
    auto* bc = b->add<Contacts>();
    for (int i = 0; i < 100; ++i)
        w.step(kStep);
    ASSERT_EQ(bc->count("hit floor"), 1);
    ASSERT_EQ(fc->count("hit ball"), 1);
    // A 5 m fall: about sqrt(2 g h) = 9.9 m/s at impact; seen from the ball the floor comes up.
    const Collision& c = bc->hits.front();
    EXPECT_NEAR(glm::length(c.relativeVelocity), std::sqrt(2.0f * 9.81f * 5.0f), 0.5f);
    EXPECT_GT(c.relativeVelocity.y, 0.0f);
    expectVec(c.normal, {0, 1, 0}, 1e-3f);
    EXPECT_NEAR(c.point.y, 0.0f, 0.15f);
    EXPECT_LT(fc->hits.front().relativeVelocity.y, 0.0f);
    // Resting on the floor: no more enters, and leaving it (lifted by hand) is an exit.
    b->setPosition({0, 3, 0});
    w.step(kStep);
    EXPECT_EQ(bc->count("unhit floor"), 1);
}

TEST(Physics3D, CallbacksThatRemoveDisableOrReparentStaySafe) {
    World w;
    // A removal zone that destroys whatever enters, and a zone that switches itself off when touched.
    Object* eater = box(w, "eater", {0, 0, 0}, {6, 1, 6}, true);
    auto* ec = eater->add<Contacts>();
    ec->onEnter = [&](Object& o) { w.destroy(&o); };
    Object* shy = box(w, "shy", {0, -3, 0}, {6, 1, 6}, true);
    auto* sc = shy->add<Contacts>();
    sc->onEnter = [&](Object&) { shy->get<BoxCollider>()->setEnabled(false); };
    Object* a = ball(w, "a", {-1, 1.2f, 0});
    Object* b = ball(w, "b", {1, 1.2f, 0});
    auto* ac = a->add<Contacts>();
    Ref<Object> ra(a), rb(b);
    // A body that removes itself when it lands, and one re-parented onto a moving object mid-fall.
    Object* floor = box(w, "floor", {20, -0.5f, 0}, {10, 1, 10});
    Object* lander = ball(w, "lander", {20, 2, 0});
    auto* lc = lander->add<Contacts>();
    lc->onEnter = [&](Object&) { w.destroy(lander); };
    Ref<Object> rl(lander);
    Object* carrier = w.create("carrier");
    Object* passenger = ball(w, "passenger", {-20, 5, 0});
    ball(w, "c2", {0, -1.5f, 0});
    for (int i = 0; i < 60; ++i) {
        w.step(kStep);
        carrier->setPosition(carrier->position() + Vec3(0, 0, 0.05f));
        if (i == 5) passenger->setParent(carrier);
        if (i == 10) passenger->setParent(nullptr);
    }
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rl);
    EXPECT_EQ(ec->count("enter a"), 1);
    EXPECT_EQ(ec->count("enter b"), 1);
    (void)ac;
    // The shy zone heard one enter, then no stay: it was off from its own callback on.
    EXPECT_EQ(sc->count("enter c2"), 1);
    EXPECT_EQ(sc->count("stay c2"), 0);
    EXPECT_FALSE(w.raycast({{0, -3, -10}, {0, 0, 1}}, INFINITY).has_value());
    EXPECT_EQ(floor->get<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_LT(passenger->position().y, 5.0f); // still simulated after its moves
}

TEST(Physics3D, SceneChangeLeavesNothingOfTheOldScene) {
    SceneList::clear();
    SceneList::add("Balls", [](World& w) {
        w.system<Physics>().killFloorY = -2.0f; // this scene's own setting
        box(w, "floor", {0, -0.5f, 0}, {10, 1, 10});
        box(w, "zone", {0, 1, 0}, {10, 1, 10}, true)->add<Contacts>()->onEnter = [&w](Object&) {
            w.loadScene("Empty"); // a load asked for from inside a contact callback
        };
        for (int i = 0; i < 5; ++i)
            ball(w, "ball" + std::to_string(i), {i * 1.5f - 3, 3, 0});
        Object* flat = w.create("flat");
        flat->add<CircleCollider2D>();
        flat->add<Rigidbody2D>();
    });
    SceneList::add("Empty", [](World& w) { box(w, "lone", {0, 0, 0}); });
    World w;
    Object* kept = ball(w, "kept", {50, 0, 0});
    kept->get<Rigidbody>()->useGravity = false;
    w.keepAcrossLoads(kept);
    ASSERT_TRUE(w.loadSceneNow("Balls"));
    for (int i = 0; i < 60 && w.activeSceneName() != "Empty"; ++i)
        w.step(kStep);
    ASSERT_EQ(w.activeSceneName(), "Empty");
    w.step(kStep);
    Physics& ph = *w.findSystem<Physics>();
    EXPECT_EQ(ph.bodyCount(), 1);
    EXPECT_EQ(ph.colliderCount(), 2);
    EXPECT_EQ(ph.collisionObjectCount(), 2);
    EXPECT_EQ(ph.killFloorY, -1000.0f);
    EXPECT_EQ(w.findSystem<Physics2D>()->bodyCount(), 0);
    EXPECT_EQ(w.findSystem<Physics2D>()->colliderCount(), 0);
    SceneList::clear();
}

// ---------------------------------------------------------------------------------------------------
// 2D

TEST(Physics2D, ForceModesAndVelocity) {
    struct Case {
        ForceMode2D mode;
        float vx; // mass 2, push 4
    } cases[] = {{ForceMode2D::Force, 4.0f / 2.0f * kStep}, {ForceMode2D::Impulse, 2.0f}};
    for (const auto& c : cases) {
        World w;
        Object* o = w.create("b");
        o->add<CircleCollider2D>();
        auto* rb = o->add<Rigidbody2D>();
        rb->mass = 2.0f;
        rb->gravityScale = 0.0f;
        rb->addForce({4, 0}, c.mode);
        w.step(kStep);
        EXPECT_NEAR(rb->velocity().x, c.vx, 1e-5f);
        EXPECT_NEAR(o->position().x, c.vx * kStep, 1e-5f);
    }
    // Gravity (0, -9.81) by default.
    World w;
    Object* o = w.create("b");
    auto* rb = o->add<Rigidbody2D>();
    o->add<BoxCollider2D>();
    w.step(kStep);
    EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-5f);
}

TEST(Physics2D, TriggersAndCollisions) {
    World w;
    Object* zone = w.create("zone");
    zone->setPosition({0, 0, 0});
    auto* zb = zone->add<BoxCollider2D>();
    zb->size = {4, 1};
    zb->isTrigger = true;
    auto* zc = zone->add<Contacts>();
    Object* floor = w.create("floor");
    floor->setPosition({0, -3, 0});
    floor->add<BoxCollider2D>()->size = {10, 1};
    Object* b = w.create("ball");
    b->setPosition({0, 2, 0});
    b->add<CircleCollider2D>()->radius = 0.25f;
    b->add<Rigidbody2D>();
    auto* bc = b->add<Contacts>();
    for (int i = 0; i < 100; ++i)
        w.step(kStep);
    EXPECT_EQ(zc->log, (std::vector<std::string>{"enter2d ball", "exit2d ball"}));
    EXPECT_EQ(bc->count("enter2d zone"), 1);
    ASSERT_EQ(bc->count("hit2d floor"), 1);
    EXPECT_GT(glm::length(bc->hits.front().relativeVelocity), 5.0f);
    EXPECT_NEAR(b->position().y, -2.25f, 0.05f); // resting on the floor
    // A static collider moved by its transform into the zone; and a removal from the callback.
    Object* tool = w.create("tool");
    tool->setPosition({10, 0, 0});
    tool->add<CircleCollider2D>();
    w.step(kStep);
    zc->onEnter = [&](Object& o) { w.destroy(&o); };
    tool->setPosition({1, 0, 0});
    Ref<Object> rt(tool);
    w.step(kStep);
    EXPECT_EQ(zc->count("enter2d tool"), 1);
    EXPECT_FALSE(rt);
    w.step(kStep);
    EXPECT_EQ(zc->count("exit2d tool"), 0); // a removed object ends its pair without an exit
    EXPECT_EQ(w.findSystem<Physics2D>()->bodyCount(), 3);
}
