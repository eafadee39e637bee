// Touch-gesture controls: the dial's angle, stops and snap; drag-to-turn; one-finger translate.
#include "platform/core/camera.h"
#include "platform/core/world.h"
#include "platform/gesture/gesture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace fb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Pick rays against spheres, so the controls are tested apart from the physics engine.
struct SphereRaycaster : Raycaster {
    struct Ball {
        Ref<Object> o;
        float r;
    };
    std::vector<Ball> balls;
    std::optional<RayHit> raycast(const Ray& ray, float maxDistance) override {
        std::optional<RayHit> best;
        for (auto& b : balls) {
            Object* o = b.o.get();
            if (!o || !o->activeInHierarchy()) continue;
            const Vec3 oc = ray.origin - o->position();
            const float h = glm::dot(oc, ray.direction);
            const float disc = h * h - (glm::dot(oc, oc) - b.r * b.r);
            if (disc < 0) continue;
            const float t = -h - std::sqrt(disc);
            if (t < 0 || t > maxDistance || (best && t >= best->distance)) continue;
            best = RayHit{o, nullptr, ray.at(t), {}, t};
        }
        return best;
    }
};

struct GestureWorld : ::testing::Test {
    World w;
    SphereRaycaster rays;
    Camera* cam = nullptr;
    void SetUp() override {
        w.setFixedFrameTime(kDt);
        w.setRaycaster(&rays);
        Object* c = w.create("Main Camera");
        c->tag = "MainCamera";
        c->setPosition({0, 0, -10});
        cam = c->add<Camera>();
    }
    Vec2 screenOf(Vec3 p) const { return Vec2(cam->worldToScreen(p)); }
    void touch(bool down, Vec2 p) {
        w.input().setPointer(down, p);
        w.step(kDt);
    }
    // Drags the finger from a to b in n frames (press at a, held to b, lifted at b).
    void drag(Vec2 a, Vec2 b, int n = 10, bool lift = true) {
        touch(true, a);
        for (int i = 1; i <= n; ++i)
            touch(true, a + (b - a) * (float(i) / float(n)));
        if (lift) touch(false, b);
    }
};

float turnedAbout(Quat q, Vec3 axis) {
    // Signed angle of a turn known to be about `axis`.
    return 2.0f * std::atan2(glm::dot(Vec3(q.x, q.y, q.z), axis), q.w) * kRad2Deg;
}

} // namespace

TEST_F(GestureWorld, DialFollowsTheFingerAroundItsCentreEitherWayItsAxisFaces) {
    for (float axisZ : {1.0f, -1.0f}) {
        Object* d = w.create("dial");
        auto* dial = d->add<SelectableDial>();
        dial->axis = {0, 0, axisZ};
        rays.balls = {{d, 1.0f}};
        const Vec2 c = screenOf(d->position());
        // A quarter turn counter-clockwise on screen, in steps, starting on the dial's right edge.
        touch(true, c + Vec2(20, 0));
        for (int i = 1; i <= 9; ++i) {
            const float a = float(i) * 10.0f * kDeg2Rad;
            touch(true, c + 20.0f * Vec2(std::cos(a), std::sin(a)));
        }
        touch(false, c + Vec2(0, 20));
        EXPECT_NEAR(dial->angle(), 90.0f * axisZ, 1e-3f) << axisZ;
        // Seen from the camera the dial turned counter-clockwise: its right axis points up on screen.
        EXPECT_NEAR(d->right().y, 1.0f, 1e-4f) << axisZ;
        w.destroy(d);
        w.step(kDt);
    }
}

TEST_F(GestureWorld, DialCrossesTheSeamTheShortWayAndHoldsOnItsStops) {
    Object* d = w.create("key");
    auto* dial = d->add<SelectableDial>();
    dial->limited = true;
    dial->minAngle = 0;
    dial->maxAngle = 90;
    rays.balls = {{d, 1.0f}};
    const Vec2 c = screenOf(d->position());
    auto at = [&](float deg) { return c + 30.0f * Vec2(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)); };
    // From 170 to 190 degrees crosses atan2's seam: +20, not -340.
    touch(true, at(170));
    touch(true, at(180));
    touch(true, at(190));
    EXPECT_NEAR(dial->angle(), 20.0f, 1e-3f);
    // Far past the upper stop: held at exactly 90, as the padlock needs.
    for (float a = 200; a <= 330; a += 10)
        touch(true, at(a));
    EXPECT_EQ(dial->angle(), 90.0f);
    // Back below zero: held at exactly 0.
    for (float a = 320; a >= 100; a -= 10)
        touch(true, at(a));
    EXPECT_EQ(dial->angle(), 0.0f);
    touch(false, at(100));

    dial->setAngle(45);
    EXPECT_NEAR(turnedAbout(d->localRotation(), {0, 0, 1}), 45.0f, 1e-3f);
    dial->setAngle(400);
    EXPECT_EQ(dial->angle(), 90.0f);
}

TEST_F(GestureWorld, DialSnapsOnReleaseAndIgnoresTouchesWhileDisabled) {
    Object* d = w.create("dial");
    auto* dial = d->add<SelectableDial>();
    dial->snapStep = 30;
    rays.balls = {{d, 1.0f}};
    const Vec2 c = screenOf(d->position());
    auto at = [&](float deg) { return c + 30.0f * Vec2(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)); };
    touch(true, at(0));
    touch(true, at(20));
    touch(true, at(40));
    EXPECT_NEAR(dial->angle(), 40.0f, 1e-3f);
    touch(false, at(40));
    EXPECT_EQ(dial->angle(), 30.0f);

    dial->setEnabled(false);
    touch(true, at(0));
    touch(true, at(60));
    touch(false, at(60));
    EXPECT_EQ(dial->angle(), 30.0f);
    // Disabled in the middle of a turn: the rest of the drag does nothing, even once enabled again.
    dial->setEnabled(true);
    touch(true, at(0));
    touch(true, at(20));
    dial->setEnabled(false);
    dial->setEnabled(true);
    touch(true, at(80));
    touch(false, at(80));
    EXPECT_NEAR(dial->angle(), 30.0f + 20.0f, 1e-3f);
}

TEST_F(GestureWorld, DragToTurnTurnsTheNearFaceWithTheFinger) {
    Object* cube = w.create("cube");
    auto* turn = cube->add<DragToTurn>();
    turn->degreesPerPixel = 0.5f;
    rays.balls = {{cube, 1.0f}};
    const Vec2 c = screenOf(cube->position());

    // Anywhere on the screen: 60 px to the right is 30 degrees about the camera's up, near face rightwards.
    drag(Vec2(100, 100), Vec2(160, 100));
    EXPECT_NEAR(turnedAbout(cube->rotation(), {0, 1, 0}), -30.0f, 1e-3f);
    const Vec3 nearFace = cube->rotation() * Vec3(0, 0, -1);
    EXPECT_GT(nearFace.x, 0.0f);

    // On the object only: a drag from empty space does nothing, one from the cube turns it upwards.
    cube->setRotation(identityQuat());
    turn->anywhere = false;
    drag(Vec2(100, 100), Vec2(100, 160));
    EXPECT_NEAR(turnedAbout(cube->rotation(), {1, 0, 0}), 0.0f, 1e-4f);
    drag(c, c + Vec2(0, 60));
    EXPECT_NEAR(turnedAbout(cube->rotation(), {1, 0, 0}), 30.0f, 1e-3f);
    EXPECT_GT((cube->rotation() * Vec3(0, 0, -1)).y, 0.0f);

    // Switched off mid-drag (a part of the toy is being pressed): it stops at once.
    cube->setRotation(identityQuat());
    turn->anywhere = true;
    touch(true, Vec2(100, 100));
    touch(true, Vec2(120, 100));
    turn->setEnabled(false);
    touch(true, Vec2(200, 100));
    touch(false, Vec2(200, 100));
    EXPECT_NEAR(turnedAbout(cube->rotation(), {0, 1, 0}), -10.0f, 1e-3f);
}

TEST_F(GestureWorld, DragToTurnCoastsAndFadesWhenAskedTo) {
    Object* cube = w.create("cube");
    auto* turn = cube->add<DragToTurn>();
    turn->degreesPerPixel = 0.5f;
    turn->spinKeptPerSecond = 0.1f;
    drag(Vec2(100, 100), Vec2(200, 100), 10, false);
    w.input().setPointer(false, Vec2(200, 100));
    w.step(kDt);
    const float atRelease = turnedAbout(cube->rotation(), {0, 1, 0});
    for (int i = 0; i < 30; ++i)
        w.step(kDt);
    const float later = turnedAbout(cube->rotation(), {0, 1, 0});
    EXPECT_LT(later, atRelease); // kept turning the same way
    for (int i = 0; i < 600; ++i)
        w.step(kDt);
    const float settled = turnedAbout(cube->rotation(), {0, 1, 0});
    w.step(kDt);
    EXPECT_EQ(turnedAbout(cube->rotation(), {0, 1, 0}), settled); // and came to rest
}

TEST_F(GestureWorld, OneFingerTranslateKeepsTheGripHonoursLocksAndWaitsOutASecondFinger) {
    Object* parent = w.create("holder");
    parent->setPosition({1, 0, 0});
    Object* pencil = w.create("pencil", parent);
    pencil->setLocalPosition({0, 0, 0});
    auto* move = pencil->add<OneFingerTranslate>();
    move->lockX = true;
    rays.balls = {{pencil, 1.0f}};
    const Vec2 grip = screenOf(pencil->position() + Vec3(0.3f, 0.2f, 0));
    const Vec2 to = grip + Vec2(200, 300);
    drag(grip, to, 10, false);
    // y follows the finger at the object's depth, x is locked, z (depth) stays.
    const Vec3 under = cam->screenToWorld(Vec3(to, 10)) - Vec3(0.3f, 0.2f, 0);
    EXPECT_NEAR(pencil->localPosition().y, under.y, 1e-3f);
    EXPECT_NEAR(pencil->localPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(pencil->position().z, 0.0f, 1e-4f);

    const Vec3 held = pencil->localPosition();
    w.input().setTouch(1, true, Vec2(800, 800));
    touch(true, to + Vec2(0, 200));
    EXPECT_NEAR(pencil->localPosition().y, held.y, 1e-5f);
    w.input().setTouch(1, false, Vec2(800, 800));
    touch(false, to);

    move->setEnabled(false);
    drag(screenOf(pencil->position()), Vec2(540, 100));
    EXPECT_NEAR(pencil->localPosition().y, held.y, 1e-5f);
}
