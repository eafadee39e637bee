// Physics pieces the toy families share: materials (bounce heights, a click-ball row, sliding on a slope),
// joints (a pendulum's period and anchor, joints ending with their bodies and scenes) and continuous
// collision of fast bodies, in 3D and 2D.
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace fb;

namespace {

constexpr float kStep = 0.02f; // one frame, one physics step
constexpr float kG = 9.81f;

Object* staticBox(World& w, const std::string& name, Vec3 pos, Vec3 size, Quat rot = identityQuat()) {
    Object* o = w.create(name);
    o->setPosition(pos);
    o->setRotation(rot);
    o->add<BoxCollider>()->size = size;
    return o;
}

Rigidbody* sphereBody(World& w, const std::string& name, Vec3 pos, float radius, float mass = 1.0f) {
    Object* o = w.create(name);
    o->setPosition(pos);
    o->add<SphereCollider>()->radius = radius;
    auto* rb = o->add<Rigidbody>();
    rb->mass = mass;
    rb->angularDrag = 0.0f;
    return rb;
}

// The height a ball falls before it touches, chosen so it touches exactly at the end of step n: then the
// rebound measures the material, not where between two steps the contact was found. (Off those heights a
// ball is found up to one step's travel deep, and rebounds that much higher: 5% at this height.)
float alignedDropHeight(int n) {
    return kG * kStep * kStep * float(n * (n + 1)) * 0.5f;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Materials

TEST(PhysicsMaterials, CombineRulesTheStrongerRuleWins) {
    PhysicsMaterial a{0.2f, 0.1f}, b{0.8f, 0.9f};
    EXPECT_FLOAT_EQ(combinedFriction(a, b), 0.5f);
    b.frictionCombine = PhysicsCombine::Minimum;
    EXPECT_FLOAT_EQ(combinedFriction(a, b), 0.2f);
    a.frictionCombine = PhysicsCombine::Multiply;
    EXPECT_FLOAT_EQ(combinedFriction(a, b), 0.16f);
    b.frictionCombine = PhysicsCombine::Maximum;
    EXPECT_FLOAT_EQ(combinedFriction(a, b), 0.8f);
    EXPECT_FLOAT_EQ(combinedBounciness(a, b), 0.5f);
    a.bounceCombine = PhysicsCombine::Maximum;
    EXPECT_FLOAT_EQ(combinedBounciness(a, b), 0.9f);
}

TEST(PhysicsMaterials, ABallReboundsToBouncinessSquaredTimesItsDropHeight3D) {
    const int n = 40;
    const float h = alignedDropHeight(n); // 3.22 m
    for (float e : {0.6f, 0.8f, 0.95f}) {
        World w;
        staticBox(w, "floor", {0, -0.5f, 0}, {4, 1, 4});
        const float r = 0.1f;
        Rigidbody* rb = sphereBody(w, "ball", {0, r + h, 0}, r);
        auto& m = rb->object()->get<SphereCollider>()->material;
        m.bounciness = e;
        m.bounceCombine = PhysicsCombine::Maximum; // the floor's default 0 does not halve it
        float apex = -1.0f;
        bool bounced = false;
        for (int i = 0; i < 200; ++i) {
            w.step(kStep);
            const float y = rb->object()->position().y - r;
            if (rb->velocity().y > 0.0f) bounced = true;
            if (bounced) {
                if (rb->velocity().y < 0.0f) break; // past the top
                apex = std::max(apex, y);
            }
        }
        ASSERT_TRUE(bounced) << e;
        EXPECT_NEAR(apex, e * e * h, 0.03f * e * e * h) << "bounciness " << e;
    }
}

TEST(PhysicsMaterials, ABallReboundsToBouncinessSquaredTimesItsDropHeight2D) {
    for (float e : {0.6f, 0.8f, 0.95f}) {
        World w;
        Object* floor = w.create("floor");
        floor->setPosition({0, -0.5f, 0});
        floor->add<BoxCollider2D>()->size = {4, 1};
        const float r = 0.1f, h = 3.0f;
        Object* o = w.create("ball");
        o->setPosition({0, r + h, 0});
        auto* c = o->add<CircleCollider2D>();
        c->radius = r;
        c->material.bounciness = e;
        c->material.bounceCombine = PhysicsCombine::Maximum;
        auto* rb = o->add<Rigidbody2D>();
        rb->angularDrag = 0.0f;
        float apex = -1.0f;
        bool bounced = false;
        for (int i = 0; i < 200; ++i) {
            w.step(kStep);
            const float y = o->position().y - r;
            if (rb->velocity().y > 0.0f) bounced = true;
            if (bounced) {
                if (rb->velocity().y < 0.0f) break;
                apex = std::max(apex, y);
            }
        }
        ASSERT_TRUE(bounced) << e;
        EXPECT_NEAR(apex, e * e * h, 0.03f * e * e * h) << "bounciness " << e;
    }
}

// Bullet alone would move the four struck balls off together at 2/5 of the speed.
TEST(PhysicsMaterials, ARowOfTouchingSteelBallsPassesTheBlowToTheFarBall) {
    World w;
    const float r = 0.05f, v = 1.0f;
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 5; ++i) {
        // The first one strikes from 1 cm away; the other four touch.
        const float x = i == 0 ? -0.01f : 2.0f * r * float(i);
        Rigidbody* rb = sphereBody(w, "ball" + std::to_string(i), {x, 1, 0}, r, 0.2f);
        rb->useGravity = false;
        rb->object()->get<SphereCollider>()->material = PhysicsMaterial::steel();
        balls.push_back(rb);
    }
    balls[0]->setVelocity({v, 0, 0});
    for (int i = 0; i < 15; ++i)
        w.step(kStep);
    EXPECT_GT(balls[4]->velocity().x, 0.8f * v);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(std::fabs(balls[i]->velocity().x), 0.1f * v) << i;
    // Momentum is kept, and energy is not made.
    float p = 0.0f, k = 0.0f;
    for (Rigidbody* b : balls) {
        p += b->velocity().x;
        k += glm::dot(b->velocity(), b->velocity());
    }
    EXPECT_NEAR(p, v, 1e-3f);
    EXPECT_LE(k, v * v + 1e-4f);
}

namespace {

// How far a 0.2 m box set on a slope of `degrees` slides along it in 2 s, with friction `mu` (the box sinks
// into Box2D's polygon skin by a few millimetres as it settles; that is not sliding).
template <bool Flat> float slide(float degrees, float mu) {
    World w;
    const Quat tilt = glm::angleAxis(degrees * kDeg2Rad, Vec3(0, 0, 1));
    const Vec3 up = tilt * Vec3(0, 1, 0);
    Object* slope = w.create("slope");
    slope->setRotation(tilt);
    Object* box = w.create("box");
    box->setPosition(up * 0.2f); // resting on the slope's top face
    box->setRotation(tilt);
    if constexpr (Flat) {
        auto* s = slope->add<BoxCollider2D>();
        s->size = {6, 0.2f};
        s->material.friction = 1.0f;
        auto* c = box->add<BoxCollider2D>();
        c->size = {0.2f, 0.2f};
        c->material.friction = mu;
        c->material.frictionCombine = PhysicsCombine::Minimum;
        box->add<Rigidbody2D>();
    } else {
        auto* s = slope->add<BoxCollider>();
        s->size = {6, 0.2f, 2};
        s->material.friction = 1.0f;
        auto* c = box->add<BoxCollider>();
        c->size = Vec3(0.2f);
        c->material.friction = mu;
        c->material.frictionCombine = PhysicsCombine::Minimum;
        box->add<Rigidbody>();
    }
    const Vec3 start = box->position();
    for (int i = 0; i < 100; ++i)
        w.step(kStep);
    return std::fabs(glm::dot(box->position() - start, tilt * Vec3(1, 0, 0)));
}

} // namespace

TEST(PhysicsMaterials, ABoxOnASlopeSlidesOnlyPastTheAngleWhoseTangentIsItsFriction) {
    const float mu = 0.5f; // 26.6 degrees
    const float critical = std::atan(mu) * kRad2Deg;
    // Past it: a = g (sin - mu cos), 0.47 m/s2 at 29 degrees, 0.9 m in 2 s.
    EXPECT_LT(slide<false>(critical - 2.5f, mu), 0.01f);
    EXPECT_GT(slide<false>(critical + 2.5f, mu), 0.3f);
    EXPECT_LT(slide<true>(critical - 2.5f, mu), 0.01f);
    EXPECT_GT(slide<true>(critical + 2.5f, mu), 0.3f);
}

// ---------------------------------------------------------------------------------------------------
// Joints

namespace {

// A small ball hanging a length L below a hinge to the world, pushed into a small swing.
struct Pendulum {
    World w;
    Rigidbody* rb;
    HingeJoint* hinge;
    float L;
    explicit Pendulum(float length, float push) : L(length) {
        rb = sphereBody(w, "bob", {0, 0, 0}, 0.02f);
        hinge = rb->object()->add<HingeJoint>();
        hinge->anchor = {0, L, 0};
        hinge->axis = {0, 0, 1};
        w.step(kStep); // made
        rb->setVelocity({push, 0, 0});
    }
    float anchorDrift() const {
        return glm::length(rb->object()->transformPoint(hinge->anchor) - Vec3(0, L, 0));
    }
};

} // namespace

TEST(PhysicsJoints, APendulumSwingsWithPeriodTwoPiRootLOverGAndKeepsItsAnchor) {
    for (float L : {0.5f, 1.0f}) {
        Pendulum p(L, 0.15f); // about 4 degrees
        ASSERT_TRUE(p.hinge->isActive());
        std::vector<float> crossings; // upward zero crossings of x, interpolated
        float lastX = p.rb->object()->position().x, drift = 0.0f, maxAngle = 0.0f;
        for (int i = 1; i <= 500; ++i) { // 10 s
            p.w.step(kStep);
            const float x = p.rb->object()->position().x;
            if (lastX < 0.0f && x >= 0.0f) crossings.push_back((float(i) - x / (x - lastX)) * kStep);
            lastX = x;
            drift = std::max(drift, p.anchorDrift());
            maxAngle = std::max(maxAngle, std::fabs(p.hinge->angle()));
        }
        ASSERT_GE(crossings.size(), 3u);
        const float period = (crossings.back() - crossings.front()) / float(crossings.size() - 1);
        const float expected = 2.0f * 3.14159265f * std::sqrt(L / kG);
        EXPECT_NEAR(period, expected, 0.02f * expected) << "L " << L;
        EXPECT_LT(drift, 0.001f) << "L " << L;
        EXPECT_GT(maxAngle, 2.0f);
        EXPECT_LT(maxAngle, 6.0f);
    }
}

TEST(PhysicsJoints, AHingeAngleFollowsTheTurnAboutItsAxisAndStopsAtItsLimits) {
    World w;
    Rigidbody* rb = sphereBody(w, "bell", {0, 0, 0}, 0.1f);
    rb->useGravity = false;
    auto* h = rb->object()->add<HingeJoint>();
    h->axis = {0, 0, 1};
    h->anchor = {0, 0.5f, 0};
    h->useLimits = true;
    h->minAngle = -10.0f;
    h->maxAngle = 30.0f;
    w.step(kStep);
    rb->setAngularVelocity({0, 0, 2.0f}); // turning about +z, as glm::angleAxis counts
    w.step(kStep);
    EXPECT_GT(h->angle(), 0.0f);
    // Driven against each limit.
    for (int i = 0; i < 50; ++i) {
        rb->setAngularVelocity({0, 0, 2.0f});
        w.step(kStep);
    }
    EXPECT_NEAR(h->angle(), 30.0f, 3.0f);
    for (int i = 0; i < 50; ++i) {
        rb->setAngularVelocity({0, 0, -2.0f});
        w.step(kStep);
    }
    EXPECT_NEAR(h->angle(), -10.0f, 3.0f);
}

TEST(PhysicsJoints, ABallJointHangsOneBodyFromAnother) {
    World w;
    Rigidbody* top = sphereBody(w, "top", {0, 2, 0}, 0.05f);
    top->isKinematic = true;
    Rigidbody* bag = sphereBody(w, "bag", {0, 1, 0}, 0.2f, 5.0f);
    auto* j = bag->object()->add<BallJoint>();
    j->connectedBody = top;
    j->anchor = {0, 1, 0};
    bag->setVelocity({0.5f, 0, 0.5f});
    for (int i = 0; i < 200; ++i) {
        w.step(kStep);
        EXPECT_NEAR(glm::length(bag->object()->position() - Vec3(0, 2, 0)), 1.0f, 0.002f);
    }
    EXPECT_EQ(w.system<Physics>().jointCount(), 1);
}

TEST(PhysicsJoints, DestroyingEitherBodyDestroysItsJoints) {
    for (int which = 0; which < 2; ++which) {
        World w;
        Rigidbody* a = sphereBody(w, "a", {0, 1, 0}, 0.1f);
        Rigidbody* b = sphereBody(w, "b", {0, 0, 0}, 0.1f);
        auto* hinge = b->object()->add<HingeJoint>();
        hinge->connectedBody = a;
        auto* toWorld = a->object()->add<BallJoint>();
        toWorld->anchor = {0, 0.5f, 0};
        w.step(kStep);
        Physics& ph = w.system<Physics>();
        EXPECT_EQ(ph.jointCount(), 2);
        if (which == 0) {
            w.destroy(a->object()); // the connected body: the hinge on b ends and stays ended
            w.step(kStep);
            EXPECT_EQ(ph.jointCount(), 0);
            EXPECT_TRUE(hinge->isBroken());
            EXPECT_FALSE(hinge->isActive());
            for (int i = 0; i < 10; ++i)
                w.step(kStep);
            EXPECT_EQ(ph.jointCount(), 0);
            EXPECT_LT(b->object()->position().y, -0.1f); // falls freely
        } else {
            Object* bo = b->object();
            bo->remove(b); // the joint's own body (freed at the end of the frame)
            w.step(kStep);
            EXPECT_EQ(ph.jointCount(), 1);
            EXPECT_TRUE(hinge->isBroken());
            w.destroy(bo);
            w.destroy(a->object());
            w.step(kStep);
            EXPECT_EQ(ph.jointCount(), 0);
            EXPECT_EQ(ph.bodyCount(), 0);
        }
    }
}

TEST(PhysicsJoints, ADisabledJointLetsGoAndIsMadeAgainWhenEnabled) {
    Pendulum p(1.0f, 0.0f);
    Physics& ph = p.w.system<Physics>();
    p.hinge->setEnabled(false);
    EXPECT_EQ(ph.jointCount(), 0);
    for (int i = 0; i < 10; ++i)
        p.w.step(kStep);
    EXPECT_LT(p.rb->object()->position().y, -0.1f);
    p.hinge->setEnabled(true);
    p.w.step(kStep);
    EXPECT_EQ(ph.jointCount(), 1);
}

TEST(PhysicsJoints, ASceneChangeLeavesNoJoint) {
    SceneList::clear();
    SceneList::add("Cradle", [](World& w) {
        for (int i = 0; i < 5; ++i) {
            Rigidbody* rb = sphereBody(w, "ball", {0.1f * i, 0, 0}, 0.05f);
            auto* h = rb->object()->add<HingeJoint>();
            h->anchor = {0, 1, 0};
            if (i > 0) h->connectedBody = w.find("frame")->get<Rigidbody>();
            if (i == 0) {
                Object* f = w.create("frame");
                f->setPosition({0, 1, 0});
                f->add<Rigidbody>()->isKinematic = true;
            }
        }
    });
    SceneList::add("Empty", [](World&) {});
    {
        World w;
        ASSERT_TRUE(w.loadSceneNow("Cradle"));
        for (int i = 0; i < 5; ++i)
            w.step(kStep);
        EXPECT_EQ(w.system<Physics>().jointCount(), 5);
        w.loadScene("Empty");
        w.step(kStep);
        EXPECT_EQ(w.system<Physics>().jointCount(), 0);
        EXPECT_EQ(w.system<Physics>().bodyCount(), 0);
        w.step(kStep);
        // And once more with the world going away while joints live.
        ASSERT_TRUE(w.loadSceneNow("Cradle"));
        w.step(kStep);
        EXPECT_EQ(w.system<Physics>().jointCount(), 5);
    }
    SceneList::clear();
}

// ---------------------------------------------------------------------------------------------------
// Fast bodies

TEST(PhysicsContinuous, AFastSmallBodyStopsOnAThinWall3D) {
    // One sphere, and a body of two colliders (a compound, as a bowling pin's foot and belly), which Bullet
    // itself never sweeps.
    for (bool compound : {false, true})
        for (bool ccd : {false, true}) {
            SCOPED_TRACE(std::string(compound ? "compound" : "sphere") + (ccd ? ", swept" : ""));
            World w;
            staticBox(w, "wall", {2, 0, 0}, {0.05f, 1, 1});
            Rigidbody* rb = sphereBody(w, "shot", {0, 0, 0}, 0.05f);
            if (compound) {
                Object* belly = w.create("belly", rb->object());
                belly->setLocalPosition({0, 0.1f, 0});
                belly->add<SphereCollider>()->radius = 0.05f;
            }
            rb->useGravity = false;
            rb->continuousCollision = ccd;
            rb->setVelocity({80, 0, 0}); // 1.6 m a step
            for (int i = 0; i < 10; ++i)
                w.step(kStep);
            const float x = rb->object()->position().x;
            if (ccd) {
                EXPECT_LT(x, 2.0f - 0.025f + 0.01f);
                EXPECT_LT(rb->velocity().x, 1.0f);
            } else {
                EXPECT_GT(x, 2.5f); // passed through: what the flag is for
            }
        }
}

TEST(PhysicsContinuous, AFastSmallSphereStopsOnAThinPin3D) {
    World w;
    staticBox(w, "floor", {0, -0.5f, 0}, {20, 1, 4});
    Object* pin = staticBox(w, "pin", {2, 0.2f, 0}, {0.05f, 0.4f, 0.05f});
    pin->add<Rigidbody>()->mass = 1.5f;
    Rigidbody* rb = sphereBody(w, "ball", {0, 0.05f, 0}, 0.05f, 7.0f);
    rb->continuousCollision = true;
    rb->setVelocity({80, 0, 0});
    bool hit = false;
    for (int i = 0; i < 10; ++i) {
        w.step(kStep);
        hit = hit || glm::length(pin->get<Rigidbody>()->velocity()) > 1.0f;
    }
    EXPECT_TRUE(hit); // the pin was struck, not passed
}

TEST(PhysicsContinuous, AFastSmallCircleStopsOnAThinWall2D) {
    // Against a static wall Box2D sweeps every body; against a dynamic one only bullets.
    for (int c = 0; c < 3; ++c) {
        const bool dynamicWall = c > 0, bullet = c != 1;
        World w;
        Object* wall = w.create("wall");
        wall->setPosition({2, 0, 0});
        wall->add<BoxCollider2D>()->size = {0.05f, 1};
        if (dynamicWall) {
            auto* wb = wall->add<Rigidbody2D>();
            wb->gravityScale = 0.0f;
            wb->mass = 100.0f;
        }
        Object* o = w.create("shot");
        o->add<CircleCollider2D>()->radius = 0.05f;
        auto* rb = o->add<Rigidbody2D>();
        rb->gravityScale = 0.0f;
        rb->continuousCollision = bullet;
        rb->setVelocity({80, 0});
        for (int i = 0; i < 10; ++i)
            w.step(kStep);
        const float x = o->position().x, wx = wall->position().x;
        if (bullet)
            EXPECT_LT(x, wx) << c;
        else
            EXPECT_GT(x, wx + 0.5f) << c; // passed through the dynamic wall
    }
}
