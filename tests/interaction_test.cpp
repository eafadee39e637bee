// The touch interaction kit: drag handles and their rails, the turn rules, torque rings, the gear train, the
// swipe detectors and the lifecycle helpers, each on a small fixture of its own.
#include "interaction/drag.h"
#include "interaction/lifecycle.h"
#include "interaction/rotation.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/particles.h"
#include "platform/services/services.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "scenes/catalogue.h"
#include "shell/feedback.h"
#include "shell/home.h"
#include "sounds/sounds.h"
#include "toys/kit/dial.h"
#include "toys/kit/gears.h"
#include "toys/kit/rings.h"
#include "toys/kit/spring_lever.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace fb;

namespace {

// One frame of simulated time. Timed tests count in whole frames of this length, so a moment such
// as 0.4 s is checked a frame or two to either side of it.
constexpr float kDt = 1.0f / 60.0f;

// Compares component by component, so eps bounds each axis and not the length of the difference.
// An eps of 0 asks for exact equality. In the table tests, what names the failing row.
void expectVec(Vec3 a, Vec3 b, float eps, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Angle in degrees between two orientations (precise for small angles, unlike acos of the dot).
float angleBetween(Quat a, Quat b) {
    // d is the turn that leads from a to b. The length of its vector part is the sine of half the
    // angle, hence asin and the factor 2. The min keeps a length rounded just above 1 from giving
    // NaN.
    const Quat d = glm::inverse(a) * b;
    return 2.0f * std::asin(std::min(1.0f, glm::length(Vec3(d.x, d.y, d.z)))) * kRad2Deg;
}

// Fixture for the small tests. gtest builds a new one for each test, so objects, scene state,
// tweens and recorded events held by the world never carry over. A test drives it with frame() for
// pointer input and run() for plain time.
struct InteractionKit : ::testing::Test {
    World w;
    Camera* cam = nullptr;
    void SetUp() override {
        w.setFixedFrameTime(kDt);
        // Without gravity a body moves only by what a test does to it. This is the 3D setting; the
        // 2D ball test sets a gravity of its own.
        w.system<Physics>().gravity = Vec3(0.0f);
        Object* c = w.create("Main Camera");
        c->tag = "MainCamera";
        // Twenty units in front of the origin along z. Depths measured from the camera depend on
        // it: a point at z = 3 lies at depth 23.
        c->setPosition({0, 0, -20});
        cam = c->add<Camera>();
        // The log is reached through static calls and not through the world, so lines left by an
        // earlier test would upset the tests that count lines.
        Log::clear();
        feedback(w).setEnabled(true);
    }
    // Projects a world point and drops its depth. Tests aim the finger this way, so they hold for
    // the screen size in use. It needs the camera made in SetUp.
    Vec2 screenOf(Vec3 p) const { return Vec2(cam->worldToScreen(p)); }
    // One pointer sample followed by one step. The first call with down set is the press, later
    // ones are drag frames, and the first with down cleared is the release.
    void frame(bool down, Vec2 p) {
        w.input().setPointer(down, p);
        w.step(kDt);
    }
    // Rounds to the nearest whole number of frames, so the time run can differ slightly from the
    // time asked for: 0.38 s is 22.8 frames and becomes 23, which is 0.383 s.
    void run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i)
            w.step(kDt);
    }
    // The sphere collider gives the pointer something to hit. Objects made with plain create() in
    // these tests have none.
    Object* touchable(const std::string& name, Object* parent = nullptr, float radius = 0.3f) {
        Object* o = w.create(name, parent);
        o->add<SphereCollider>()->radius = radius;
        return o;
    }
    // Returns the live list, so clear() on it restarts the count for the next phase of a test.
    std::vector<ServiceEvent>& haptics() { return w.system<Services>().recordedHaptics()->events; }
    // Matches the source by its path, so two objects that share a path would be counted together.
    int soundEvents(const std::string& kind, const Object& source) {
        int n = 0;
        for (auto& e : w.system<Audio>().events())
            if (e.kind == kind && e.source == source.path()) ++n;
        return n;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Drag handles

TEST_F(InteractionKit, EveryDragMemberHoldsItsRail) {
    using Make = std::function<DragCycle*(Object&)>;
    // The argument is used for its type alone: make(drag_knife{}) gives a function that adds a
    // drag_knife to whatever object it gets. That lets one table hold handles of different
    // classes.
    auto make = [](auto tag) -> Make {
        using T = decltype(tag);
        // The spelled-out return type turns the T pointer into a DragCycle pointer, the base
        // through which the loop asks for dragging().
        return [](Object& o) -> DragCycle* { return o.add<T>(); };
    };
    // Under a parent turned -90 about x, local z runs up the screen and local y is the depth, so the
    // z rails can be pushed by the finger too.
    struct Case {
        const char* what;
        Make handle;
        // The object's name is part of the test input, as a rail can depend on it: the same
        // drag_knife holds an object named knife and leaves one named spoon free.
        const char* name;
        // Selects the parent turned by -90 degrees about x, for rows whose interesting motion is
        // along local z.
        bool zUp;
        Vec3 start, finger, expect; // local positions; the finger keeps the start's depth
    } cases[] = {
        {"knife slides in y only",
         make(drag_knife{}),
         "knife",
         false,
         {1.34f, 0, 8.23f},
         {3, 1, 8.23f},
         {1.34f, 1, 8.23f}},
        {"knife bottom stop",
         make(drag_knife{}),
         "knife",
         false,
         {1.34f, 0, 8.23f},
         {1.34f, -5, 8.23f},
         {1.34f, -2.1f, 8.23f}},
        {"knife top stop",
         make(drag_knife{}),
         "knife",
         false,
         {1.34f, 0, 8.23f},
         {0, 9, 8.23f},
         {1.34f, 2.39f, 8.23f}},
        {"knife of another name is free",
         make(drag_knife{}),
         "spoon",
         false,
         {1.34f, 0, 8.23f},
         {3, 1, 8.23f},
         {3, 1, 8.23f}},
        {"blade slides in y", make(drag_blade{}), "blade", false, {0, 0, 0}, {2, 1, 0}, {0, 1, 0}},
        {"blade top stop", make(drag_blade{}), "blade", false, {0, 0, 0}, {0, 7, 0}, {0, 4.8f, 0}},
        {"blade bottom stop", make(drag_blade{}), "blade", false, {0, 0, 0}, {-1, -9, 0}, {0, -5.02f, 0}},
        {"blade2 far stop",
         make(drag_blade2{}),
         "knife",
         true,
         {0, 3.791172f, 12},
         {1, 3.791172f, 20},
         {0, 3.791172f, 14.29508f}},
        {"blade2 near stop",
         make(drag_blade2{}),
         "knife",
         true,
         {0, 3.791172f, 12},
         {0, 3.791172f, 5},
         {0, 3.791172f, 10.8f}},
        {"blade2 between",
         make(drag_blade2{}),
         "knife",
         true,
         {0, 3.791172f, 12},
         {-2, 3.791172f, 13},
         {0, 3.791172f, 13}},
        {"key pulled out stops",
         make(drag_key{}),
         "key",
         true,
         {0, 8.93f, -8},
         {0, 8.93f, -12},
         {0, 8.93f, -9.06f}},
        {"key part way", make(drag_key{}), "key", true, {0, 8.93f, -8}, {1, 8.93f, -8.5f}, {0, 8.93f, -8.5f}},
        {"button2 x and y pinned",
         make(drag_1{}),
         "button2",
         false,
         {0.3430977f, 0, -2},
         {1, 1, -2},
         {0.3430977f, 0, -2}},
        {"button2 upper stop",
         make(drag_1{}),
         "button2",
         true,
         {0.3430977f, 0, -2},
         {0.3430977f, 0, -1},
         {0.3430977f, 0, -1.162f}},
        {"button2 lower stop",
         make(drag_1{}),
         "button2",
         true,
         {0.3430977f, 0, -2},
         {0.3430977f, 0, -3},
         {0.3430977f, 0, -2.56f}},
        {"ball right stop",
         make(drag_ball{}),
         "any",
         false,
         {0, 1, -7.65f},
         {3, 2, -7.65f},
         {0.67f, 1, -7.65f}},
        {"ball left stop",
         make(drag_ball{}),
         "any",
         false,
         {0, 1, -7.65f},
         {-3, 5, -7.65f},
         {-0.78f, 1, -7.65f}},
        {"ball rolls in its gutter",
         make(drag_ball{}),
         "any",
         false,
         {0, 1, -7.65f},
         {0.2f, 3, -7.65f},
         {0.2f, 1, -7.65f}},
        {"ball2 right stop",
         make(drag_ball2{}),
         "any",
         false,
         {0, -2.02f, -0.65f},
         {5, 3, -0.65f},
         {2.2f, -2.02f, -0.65f}},
        {"ball2 left stop",
         make(drag_ball2{}),
         "any",
         false,
         {0, -2.02f, -0.65f},
         {-5, -4, -0.65f},
         {-2.18f, -2.02f, -0.65f}},
        {"ball2 y and z pinned",
         make(drag_ball2{}),
         "any",
         false,
         {0, -2.02f, -0.65f},
         {0.5f, 0, -0.65f},
         {0.5f, -2.02f, -0.65f}},
    };
    for (const Case& c : cases) {
        Object* parent = w.create("frame");
        // Turned before the child is placed, so that start, finger and expect are all read in the
        // turned frame.
        if (c.zUp) parent->setLocalEulerAngles({-90, 0, 0});
        Object* o = touchable(c.name, parent);
        o->setLocalPosition(c.start);
        DragCycle* h = c.handle(*o);
        // Pressing at the projected centre leaves no grip offset, so later the object aims for the
        // finger's own point.
        frame(true, screenOf(o->position()));
        EXPECT_TRUE(h->dragging()) << c.what;
        // The finger target is given in the parent's space, so it goes through the parent to the
        // world and then to the screen.
        const Vec2 to = screenOf(parent->transformPoint(c.finger));
        // The blend starts from wherever the rail holds the object at that moment, so the steps
        // are not even. The last one has weight 6/6 and lands exactly on the target.
        for (int i = 1; i <= 6; ++i)
            frame(true, glm::mix(screenOf(o->position()), to, float(i) / 6.0f));
        frame(false, to);
        EXPECT_FALSE(h->dragging()) << c.what;
        // Read after the release, so this also shows that letting go does not move the object off
        // its rail.
        expectVec(o->localPosition(), c.expect, 2e-3f, c.what);
        // Several rows start at the same point, so the old object has to be gone before the next
        // press or it could take the touch. The extra step gives the removal time to happen.
        w.destroy(parent);
        w.step(kDt);
    }
}

TEST_F(InteractionKit, KeyRaisesThePadlockFlagOnlyAtItsInnerStopAndBall2PinsOnEveryFrame) {
    Object* parent = w.create("lock");
    parent->setLocalEulerAngles({-90, 0, 0});
    Object* key = touchable("key", parent);
    key->setLocalPosition({0, 8.93f, -8});
    key->add<drag_key>();
    // The flag is state of the scene and not of the key, so the test sets its starting value
    // itself.
    w.sceneState<lockSceneFlags>().insertkey = false;
    frame(true, screenOf(key->position()));
    // z = -7.5 is still short of the inner stop at -7.3, so the key moves but the flag stays down.
    frame(true, screenOf(parent->transformPoint({0, 8.93f, -7.5f})));
    EXPECT_FALSE(w.sceneState<lockSceneFlags>().insertkey);
    // z = -6 lies past the stop: the key is held at -7.3 and the flag goes up in the same frame.
    frame(true, screenOf(parent->transformPoint({0, 8.93f, -6.0f})));
    EXPECT_TRUE(w.sceneState<lockSceneFlags>().insertkey);
    EXPECT_NEAR(key->localPosition().z, -7.3f, 1e-6f);
    // Cleared by hand so that the next frame can show the flag being raised again while the key
    // already rests on the stop.
    w.sceneState<lockSceneFlags>().insertkey = false;
    frame(true, screenOf(parent->transformPoint({0, 8.93f, -5.0f})));
    EXPECT_TRUE(w.sceneState<lockSceneFlags>().insertkey); // on every frame it is pushed there
    frame(false, screenOf(parent->transformPoint({0, 8.93f, -5.0f})));

    // The ball2 pin of y compares with a double that no float equals: it fires even on the pinned value.
    Object* ball = w.create("ball");
    ball->setLocalPosition({0, -2.02f, -0.65f});
    // The result is a bit mask of the rules that fired. Here one bit is set, that of the y pin,
    // although y already holds the pinned value.
    EXPECT_EQ(applyRail(*ball, rails::ball2.rules), 0b100u);
    // Cleared first, so that only the applyRail call below can set it. The pin writes the position
    // even when the value stays the same, and the write marks the object as changed.
    ball->hasChanged = false;
    applyRail(*ball, rails::ball2.rules);
    EXPECT_TRUE(ball->hasChanged);
    // The float constants of the other rails do not fire on their own pinned values.
    Object* knife = w.create("knife");
    // x and z sit on their pinned values and y = 0.5 lies between the stops at -2.1 and 2.39, so
    // the expected mask is zero.
    knife->setLocalPosition({1.34f, 0.5f, 8.23f});
    EXPECT_EQ(applyRail(*knife, rails::knife.rules), 0u);
}

// Leaving the box on either axis sends x to Gx, while y is clamped to its nearer bound. The edges
// differ: x equal to Lx still counts as inside, y equal to Gy or Ly already counts as outside.
TEST_F(InteractionKit, LeverBoxSnapsToItsLowerXAndClampsY) {
    const float Gx = -1, Lx = 1, Gy = 0, Ly = 2;
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0.5f, 1, 7}, {0.5f, 1, 7}},       // inside: untouched, z never changes
        {{1.5f, 1, 7}, {-1, 1, 7}},         // past Lx snaps to Gx, not Lx
        {{-1.5f, 1, 7}, {-1, 1, 7}},        // below Gx
        {{0.5f, 3, 7}, {-1, 2, 7}},         // above Ly
        {{0.5f, -1, 7}, {-1, 0, 7}},        // below Gy
        {{0.5f, 2, 7}, {-1, 2, 7}},         // exactly on Ly: x still snaps
        {{0.5f, 0, 7}, {-1, 0, 7}},         // exactly on Gy
        {{1.0f, 1.9f, 7}, {1.0f, 1.9f, 7}}, // on Lx, inside
    };
    // The tolerance is zero because leverBox is expected to copy its inputs and bounds, not to
    // compute new values from them.
    for (const Case& c : cases)
        expectVec(leverBox(c.in, Gx, Lx, Gy, Ly), c.out, 0.0f);
}

TEST_F(InteractionKit, LeverReturnsUnderTheFingerAndBouncesBackOnlyAfterItsOwnPress) {
    Object* lever = touchable("lever");
    auto* f1 = lever->add<drag_f1>();
    // The y of old_pos is where the bounce ends, here 1. It lies inside the y range of 0 to 3, so
    // a lever held at the top has a distance to travel back.
    f1->old_pos = {0, 1, 0};
    f1->Gx = -0.5f;
    f1->Lx = 0.5f;
    f1->Gy = 0;
    f1->Ly = 3;
    lever->setLocalPosition({0.2f, 1.5f, 0}); // left where a bounce ended in x
    // Far enough from the lever that a press on it misses the lever's collider, for the last part
    // of the test.
    Object* other = touchable("other");
    other->setPosition({4, 0, 0});

    // Pressed, it snaps to its rest; the grip offset was taken before, so it comes back under the finger.
    const Vec2 grip = screenOf(lever->position());
    frame(true, grip);
    // The second frame at the same point is needed: the press frame snaps the lever to its rest,
    // and this drag frame brings it back under the finger.
    frame(true, grip);
    expectVec(lever->localPosition(), {0.2f, 1.5f, 0}, 1e-3f);
    // Above Ly: held at (Gx, Ly).
    frame(true, screenOf({0.2f, 6, 0}));
    expectVec(lever->localPosition(), {-0.5f, 3, 0}, 1e-3f);
    frame(false, screenOf({0.2f, 6, 0}));
    // 0.2 s after the release the lever is still on its way from 3 to 1; after 0.25 s more it has
    // arrived. The bounce therefore has to last longer than 0.2 s and at most 0.45 s.
    run(0.2f);
    EXPECT_GT(lever->localPosition().y, 1.0f);
    EXPECT_LT(lever->localPosition().y, 3.0f);
    run(0.25f);
    EXPECT_NEAR(lever->localPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(lever->localPosition().x, -0.5f, 1e-5f); // x stays where the drag left it

    // A press on another object leaves the lever idle, and that release does not bounce it.
    lever->setLocalPosition({0, 2.5f, 0});
    frame(true, screenOf(other->position()));
    EXPECT_FALSE(f1->dragging());
    frame(false, screenOf(other->position()));
    run(0.5f);
    // Compared exactly: half a second is longer than a whole bounce, so a bounce started by
    // mistake would have taken y to 1.
    EXPECT_EQ(lever->localPosition().y, 2.5f);
}

TEST_F(InteractionKit, SpringTelescopesBetweenItsStopsAndPulsesOnEveryDragFrame) {
    // The test never hands this mesh to the spring. The blend shape check below relies on the
    // spring finding it by itself.
    Object* springMesh = w.create("spring new");
    auto* mesh = springMesh->add<SkinnedMeshRenderer>();
    Object* proxy = w.create("springShift");
    Object* cube = touchable("springCube");
    cube->setPosition({-4.23f, 9, 0});
    cube->add<AudioSource>(sounds::slide());
    auto* spring = cube->add<springDistance>();
    spring->moveObj = proxy;
    // Starts the count here, since the number of pulses is checked exactly further down.
    haptics().clear();

    frame(true, screenOf(cube->position()));
    frame(true, screenOf({-3, 20, 0})); // pulled up past the top stop
    EXPECT_NEAR(cube->position().y, 11.80519f, 1e-4f);
    // The distance is measured down from y = 14.136, so the top stop gives 14.136 - 11.80519 =
    // 2.33081.
    EXPECT_NEAR(spring->distance(), 2.33081f, 1e-3f);
    // dist is the distance times 16: 2.33081 x 16 is about 37.29 here, and 8.636 x 16 about 138.18
    // at the bottom stop. The same number goes to the mesh as its blend shape weight.
    EXPECT_NEAR(spring->dist, 37.29f, 0.02f);
    EXPECT_NEAR(mesh->getBlendShapeWeight(0), spring->dist, 1e-6f);
    // Moves down in steps of three units, aiming at y = 11.8, 8.8, 5.8 and 2.8. The last target is
    // already below the bottom stop at 5.5.
    for (int i = 0; i < 4; ++i)
        frame(true, screenOf({-4.23f, 11.80519f - float(i) * 3, 0}));
    frame(true, screenOf({-4.23f, -3, 0})); // pushed down past the bottom stop
    EXPECT_NEAR(cube->position().y, 5.5f, 1e-4f);
    EXPECT_NEAR(spring->distance(), 8.636f, 1e-3f);
    EXPECT_NEAR(spring->dist, 138.18f, 0.02f);
    // The proxy carries the distance as its local x, which lets other components follow the spring
    // through an ordinary position.
    expectVec(proxy->localPosition(), {spring->distance(), 0, 0}, 1e-6f);
    frame(true, screenOf({-4.23f, -3, 0})); // holding still still pulses
    frame(false, screenOf({-4.23f, -3, 0}));
    // The press frame moves too: eight drag frames, one light pulse each.
    EXPECT_EQ(haptics().size(), 8u);
    for (auto& e : haptics())
        EXPECT_NE(e.what.find("20"), std::string::npos) << e.what;
    // Eight drag frames but a single start of the sound: it is not started again while it is
    // playing.
    EXPECT_EQ(soundEvents("play", *cube), 1);

    // Vibration off: the spring still works, silently for the hand.
    haptics().clear();
    feedback(w).setEnabled(false);
    frame(true, screenOf(cube->position()));
    frame(true, screenOf({-4.23f, 8, 0}));
    frame(false, screenOf({-4.23f, 8, 0}));
    EXPECT_TRUE(haptics().empty());
    // At y = 8, between the stops, the distance is 14.136 - 8 = 6.136, so the mechanism runs as
    // before with vibration off.
    EXPECT_NEAR(spring->distance(), 14.136f - 8.0f, 1e-3f);
}

TEST_F(InteractionKit, DragBtnGoesToOneFixedPointWhereverTheFingerDrags) {
    Object* b = touchable("btn");
    b->setPosition({1, 2, 3});
    b->add<dragBtn>();
    frame(true, screenOf(b->position()));
    for (Vec2 to : {Vec2(100, 100), Vec2(900, 1500), Vec2(540, 960)}) {
        frame(true, to);
        // x and y are constants whatever the finger does. The button sits at z = 3 and the camera
        // at z = -20, so the depth kept from the press is 23, and that depth becomes the new z.
        expectVec(b->position(), {0.3430977f, 0, 23}, 1e-4f); // z: its depth at the press
    }
    frame(false, Vec2(540, 960));
}

// ---------------------------------------------------------------------------------------------------
// Rotation and dial controls

TEST_F(InteractionKit, EachTurnRuleTurnsAboutItsAxisAndFeedsItsProxy) {
    // One drag frame of 20 pixels (axis 2 at the input's 0.1 scale).
    using Make = std::function<void(Object & self, Object & proxy)>;
    struct Case {
        const char* what;
        // A function for each row, because the rules name their proxy member differently (moveObj
        // or moveObj2) and two of them take no proxy. For those two the proxy has to stay at the
        // origin.
        Make add;
        Vec2 move;
        // An axis of the ring itself, not of the world. The sign gives the sense of the turn: a
        // drag to the right turns about minus y in the rows that use y sideways.
        Vec3 axis;
        // Twenty pixels become 2 after the input scale of 0.1. Most rules turn 10 degrees per unit
        // and give 20; ballRotate2 turns 0.2 per unit and gives 0.4; dragRotation turns 0.05
        // radians per unit and gives 0.1 rad, about 5.7 degrees.
        float degrees;
        // Expected local position of the proxy. A rule may turn for both drag directions and feed
        // the proxy from one: ringRotate feeds it from the vertical drag alone, ringRotate2 from
        // the sideways drag alone.
        Vec3 proxy;
        bool proxyIsQuatX = false; // ballRotate feeds the x of its world rotation quaternion
    } cases[] = {
        {"ringRotate sideways",
         [](Object& o, Object& p) { o.add<ringRotate>()->moveObj = &p; },
         {20, 0},
         {0, -1, 0},
         20,
         {0, 0, 0}},
        {"ringRotate up",
         [](Object& o, Object& p) { o.add<ringRotate>()->moveObj = &p; },
         {0, 20},
         {1, 0, 0},
         20,
         {20, 0, 0}},
        {"ringRotate2 sideways",
         [](Object& o, Object& p) { o.add<ringRotate2>()->moveObj = &p; },
         {20, 0},
         {1, 0, 0},
         20,
         {20, 0, 0}},
        {"ringRotate2 up: same axis",
         [](Object& o, Object& p) { o.add<ringRotate2>()->moveObj = &p; },
         {0, 20},
         {1, 0, 0},
         20,
         {0, 0, 0}},
        {"pipeRotate up",
         [](Object& o, Object& p) { o.add<pipeRotate>()->moveObj = &p; },
         {0, 20},
         {1, 0, 0},
         20,
         {0, 0, 20}},
        {"pipeRotate ignores sideways",
         [](Object& o, Object& p) { o.add<pipeRotate>()->moveObj = &p; },
         {20, 0},
         {1, 0, 0},
         0,
         {0, 0, 0}},
        {"cubeRing1 up",
         [](Object& o, Object& p) { o.add<cubeRing1>()->moveObj = &p; },
         {0, 20},
         {0, 1, 0},
         20,
         {20, 0, 0}},
        {"ballRotate sideways",
         [](Object& o, Object& p) { o.add<ballRotate>()->moveObj2 = &p; },
         {20, 0},
         {0, -1, 0},
         20,
         {},
         true},
        {"ballRotate up",
         [](Object& o, Object& p) { o.add<ballRotate>()->moveObj2 = &p; },
         {0, 20},
         {1, 0, 0},
         20,
         {},
         true},
        {"ballRotate2 slow",
         [](Object& o, Object&) { o.add<ballRotate2>(); },
         {20, 0},
         {0, -1, 0},
         0.4f,
         {0, 0, 0}},
        {"dragRotation radians",
         [](Object& o, Object&) { o.add<dragRotation>(); },
         {20, 0},
         {0, -1, 0},
         0.1f * kRad2Deg,
         {0, 0, 0}},
        {"dragRotation up: same line",
         [](Object& o, Object&) { o.add<dragRotation>(); },
         {0, 20},
         {0, 1, 0},
         0.1f * kRad2Deg,
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Object* ring = touchable("ring", nullptr, 1.0f);
        ring->setLocalEulerAngles({0, 30, 0}); // own axes, not the world's
        const Quat before = ring->localRotation();
        Object* proxy = w.create("proxy");
        c.add(*ring, *proxy);
        const Vec2 at = screenOf(ring->position());
        // The press frame only sets the starting point. The whole movement arrives in the single
        // frame after it, so the expected turn is that of one frame.
        frame(true, at);
        frame(true, at + c.move);
        // Multiplying on the right turns about the ring's own axis; on the left it would be the
        // world's. With the 30 degree start about y the two differ for the x axis rows.
        const Quat expect = before * angleAxis(c.degrees, c.axis);
        EXPECT_LT(angleBetween(ring->localRotation(), expect), 1e-2f) << c.what;
        // For ballRotate the expected x is a quaternion component and not an angle. The ring has
        // no parent, so its local and world rotation are the same and expect can serve for both.
        expectVec(proxy->localPosition(), c.proxyIsQuatX ? Vec3(expect.x, 0, 0) : c.proxy, 1e-4f, c.what);
        frame(false, at + c.move);
        w.destroy(ring);
        w.destroy(proxy);
        w.step(kDt);
    }
}

TEST_F(InteractionKit, ProxySoundPlaysWhileTheFingerIsDownEvenHeldStill) {
    Object* ring = touchable("ring", nullptr, 1.0f);
    auto* rr = ring->add<ringRotate>();
    Object* proxy = w.create("proxy");
    auto* hum = proxy->add<AudioSource>(sounds::humLoop(sounds::HumKind::Ring));
    rr->moveObj = proxy;
    rr->rotateS = hum;
    const Vec2 at = screenOf(ring->position());
    frame(true, at);
    // Taken after the press, so that the frames below measure holding alone.
    const Quat still = ring->localRotation();
    // Twenty frames at one point: the rule runs with zero movement, the ring must not drift, and
    // the hum must go on.
    for (int i = 0; i < 20; ++i)
        frame(true, at);
    EXPECT_LT(angleBetween(ring->localRotation(), still), 1e-5f);
    EXPECT_TRUE(hum->isPlaying());
    frame(false, at);
    EXPECT_FALSE(hum->isPlaying());

    // A proxy nobody moved stops the sound; a missing proxy stops it too.
    hum->play();
    // Set by hand to stand for a proxy that was moved. proxySound uses the mark up: the first call
    // returns true and clears it, so the second finds nothing moved, returns false and stops the
    // sound.
    proxy->hasChanged = true;
    EXPECT_TRUE(proxySound(proxy, hum));
    EXPECT_FALSE(proxy->hasChanged);
    EXPECT_FALSE(proxySound(proxy, hum));
    EXPECT_FALSE(hum->isPlaying());
    hum->play();
    EXPECT_FALSE(proxySound(nullptr, hum));
    EXPECT_FALSE(hum->isPlaying());
}

TEST_F(InteractionKit, DialFollowerSoundsAndHoldsAContinuousHapticWhileTurning) {
    Object* dialObj = touchable("dial", nullptr, 1.0f);
    auto* dial = dialObj->add<SelectableDial>();
    Object* proxy = w.create("proxy");
    auto* chaki = dialObj->add<chakiScript>();
    chaki->rotateObj = dialObj;
    chaki->moveObj = proxy;
    chaki->chakiS = dialObj->add<AudioSource>(sounds::click(sounds::ClickKind::Soft));
    const Vec2 c = screenOf(dialObj->position());
    // A point on a circle of 40 pixels around the dial's centre. Moving deg turns the finger about
    // the dial by that many degrees.
    auto at = [&](float deg) { return c + 40.0f * Vec2(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)); };

    // The same gesture is made with vibration on and then off. The second pass starts on a dial
    // that the first has already turned.
    for (bool vibrate : {true, false}) {
        feedback(w).setEnabled(vibrate);
        haptics().clear();
        frame(true, at(0));
        frame(true, at(15));
        frame(true, at(30));
        // Compared with the dial's own angle and not with 30, because the dial does not have to
        // start from zero in the second pass.
        EXPECT_NEAR(proxy->localPosition().x, dial->angle(), 1e-4f);
        EXPECT_TRUE(chaki->chakiS->isPlaying());
        const size_t whileTurning = haptics().size();
        EXPECT_EQ(whileTurning, vibrate ? 3u : 0u); // one continuous request per drag frame, the press's too
        // With vibration off the list is empty here, so the first entry may only be read in this
        // branch.
        if (vibrate) {
            EXPECT_NE(haptics()[0].what.find("1000"), std::string::npos) << haptics()[0].what;
        }
        frame(false, at(30));
        EXPECT_FALSE(chaki->chakiS->isPlaying());
        // One more event than before, which makes 4 with vibration on and 1 with it off. The
        // assert ends the test before back() could be called on an empty list.
        ASSERT_EQ(haptics().size(), whileTurning + 1); // the stop goes out whatever the setting
        EXPECT_NE(haptics().back().what.find("cancel"), std::string::npos) << haptics().back().what;
    }
}

TEST_F(InteractionKit, TorqueRingsSelectOnlyTheirOwnRingsAndSpinTheSelectedOne) {
    auto* controller = w.create("rings")->add<rotate_ring>();
    Object* arrows = w.create("directions");
    // Hidden until one of the controller's rings is picked, so its active state shows whether a
    // press counted as a selection.
    arrows->setActive(false);
    controller->directions = arrows;
    controller->speed = 2;
    for (int i = 0; i < 3; ++i) {
        Object* r = touchable("ring" + std::to_string(i), nullptr, 0.8f);
        // Puts the rings at x = -3, 0 and 3, far enough apart that a press on one does not hit its
        // neighbour.
        r->setPosition({float(i) * 3 - 3, 0, 0});
        r->add<Rigidbody>()->useGravity = false;
        controller->ring.push_back(r);
    }
    // Ring 0 is preselected, so the press on the stranger must leave both this choice and the
    // hidden arrows as they are.
    controller->obj = controller->ring[0];
    Object* stranger = touchable("stranger", nullptr, 0.8f);
    stranger->setPosition({0, 4, 0});

    frame(true, screenOf(stranger->position()));
    frame(false, screenOf(stranger->position()));
    EXPECT_EQ(controller->obj.get(), controller->ring[0].get());
    EXPECT_FALSE(arrows->activeSelf());

    Object* third = controller->ring[2].get();
    // With the ring turned, a torque about the world's y would show up on another of the ring's
    // axes. Without this the local and the world frame could not be told apart.
    third->setLocalEulerAngles({0, 0, 90}); // its own y now lies along the world's -x
    frame(true, screenOf(third->position()));
    frame(false, screenOf(third->position()));
    EXPECT_EQ(controller->obj.get(), third);
    EXPECT_TRUE(arrows->activeSelf());

    controller->AddRotation();
    // The call only applies a torque; the angular velocity shows it once the world has stepped.
    w.step(kDt);
    const Vec3 spin = third->get<Rigidbody>()->angularVelocity();
    // The inverse rotation takes the world spin into the ring's own frame, where only y may be
    // different from zero.
    const Vec3 own = glm::inverse(third->rotation()) * spin;
    EXPECT_LT(own.y, 0.0f); // (0, -speed, 0) in the ring's own frame
    EXPECT_NEAR(own.x, 0.0f, 1e-4f);
    EXPECT_NEAR(own.z, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(controller->ring[0]->get<Rigidbody>()->angularVelocity()), 0.0f, 1e-6f);
    // One push of -speed is already on the ring. Two pushes of +speed outweigh it, so the spin
    // about its own y has to change sign.
    controller->SubractRotation();
    controller->SubractRotation();
    w.step(kDt);
    EXPECT_GT((glm::inverse(third->rotation()) * third->get<Rigidbody>()->angularVelocity()).y, 0.0f);

    // ringColor with one ring only: the outer torques, no reach past the list.
    auto* colours = w.create("colour")->add<ringColor>();
    // The list and the selection both hold the same single ring. No value is checked afterwards:
    // the two calls and the step just have to run with a list this short.
    colours->ring = {controller->ring[1]};
    colours->obj = controller->ring[1];
    colours->AddRotation();
    colours->SubractRotation();
    w.step(kDt);
}

TEST_F(InteractionKit, RollerPitchAndVolumeBands) {
    // The using line makes the base's sound() public here, so the test can feed it speeds directly
    // without having to spin a body.
    struct Probe : rollerRotate {
        using rollerRotate::sound;
    };
    auto* roller = w.create("roller")->add<Probe>();
    auto* s = roller->object()->add<AudioSource>(sounds::humLoop(sounds::HumKind::Roller));
    roller->ringS = s;
    struct Case {
        // The pitch is omega / 5, so 3 gives 0.6, 4 gives 0.8 and 5 gives 1.0. A pitch below 0.8
        // sets the volume to 0.5, one above it sets 1.0.
        float omega;
        // 0.3 is neither of the two volumes the rule sets, so a volume that was left alone can be
        // recognised.
        float volumeBefore;
        bool playing;
        float pitch, volume;
    } cases[] = {
        {4.0f, 0.3f, true, 0.8f, 0.3f}, // exactly 0.8: the volume is left alone
        {3.0f, 0.3f, true, 0.6f, 0.5f},
        {5.0f, 0.3f, true, 1.0f, 1.0f},
        {0.1f, 0.3f, false, 1.0f, 0.3f}, // at or below 0.1: silent
    };
    for (const Case& c : cases) {
        // The source is shared by the rows, so each one starts it stopped and at pitch 1. The
        // silent row depends on this: it expects the pitch to be untouched.
        s->stop();
        s->setPitch(1.0f);
        s->setVolume(c.volumeBefore);
        roller->sound(c.omega);
        EXPECT_EQ(s->isPlaying(), c.playing) << c.omega;
        EXPECT_FLOAT_EQ(s->pitch(), c.pitch) << c.omega;
        EXPECT_FLOAT_EQ(s->volume(), c.volume) << c.omega;
    }
}

TEST_F(InteractionKit, GearTrainKeepsTheDriverAtThePressAndTurnsAlternateGearsBack) {
    // The gear has no collider, so the press below works from the pointer's position around it and
    // not from a hit.
    Object* gear = w.create("gear");
    gear->setEulerAngles({0, 0, 30});
    auto* g = gear->add<gearScript>();
    Object* gears[3];
    for (int i = 0; i < 3; ++i)
        gears[i] = w.create("gear" + std::to_string(i + 2));
    g->obj2 = gears[0];
    g->obj3 = gears[1];
    g->obj4 = gears[2];
    Object* proxy = w.create("gearSound");
    auto* sound = proxy->add<AudioSource>(sounds::click(sounds::ClickKind::Hard));
    g->moveObj = proxy;
    w.step(kDt);

    const Vec2 c = screenOf(gear->position());
    auto at = [&](float deg) {
        return c + 100.0f * Vec2(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad));
    };
    // The driver stands at 30 and the finger at 60, so the offset between them is -30. Adding the
    // finger's angle gives 30 again, and the driver does not jump at the press.
    frame(true, at(60));
    EXPECT_NEAR(gear->eulerAngles().z, 30.0f, 1e-3f);
    EXPECT_NEAR(gears[1]->eulerAngles().z, 30.0f, 1e-3f);
    // Alternate gears use the offset minus the finger's angle: -30 - 60 = -90, which reads as 270.
    // Unlike the driver they take this angle at the press, whatever angle they had before.
    EXPECT_NEAR(gears[0]->eulerAngles().z, wrapDegrees(30.0f - 2 * 60.0f), 1e-3f);
    EXPECT_NEAR(gears[2]->eulerAngles().z, wrapDegrees(30.0f - 2 * 60.0f), 1e-3f);
    EXPECT_TRUE(sound->isPlaying());

    frame(true, at(90)); // a further 30 degrees
    EXPECT_NEAR(gear->eulerAngles().z, 60.0f, 1e-3f);
    // The offset of -30 is still the one from the press. -30 - 90 = -120 is 30 less than before,
    // while the driver gained 30: equal turns in opposite senses.
    EXPECT_NEAR(gears[0]->eulerAngles().z, wrapDegrees(-30.0f - 90.0f), 1e-3f);
    EXPECT_TRUE(proxy->hasChanged); // left set, so the sound restarts as it ends
    frame(false, at(90));
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(InteractionKit, SwipesOnA1920PixelScreen) {
    w.setScreenSize({1080, 1920});
    auto* swipes = w.create("swipes")->add<dragrotaion>();
    w.step(kDt);
    // The threshold follows the screen height: 0.15 x 1920 = 288 pixels.
    EXPECT_EQ(swipes->threshold(), 288.0f);
    // A swipe has to pass the threshold on at least one axis, and exactly 288 is still a tap. The
    // longer axis then gives the direction, and a tie such as (300, 300) counts as vertical.
    struct Case {
        Vec2 move;
        const char* word;
    } cases[] = {
        {{288, 0}, "Tap"},           {{-288, 288}, "Tap"},         {{289, 0}, "Right Swipe"},
        {{-300, 100}, "Left Swipe"}, {{100, 400}, "Up Swipe"},     {{0, -289}, "Down Swipe"},
        {{300, 300}, "Up Swipe"},    {{-300, -300}, "Down Swipe"},
    };
    for (const Case& c : cases) {
        Log::clear();
        const Vec2 from(500, 800);
        frame(true, from);
        frame(true, from + c.move * 0.5f);
        frame(true, from + c.move);
        frame(false, from + c.move);
        // Exactly one line for the whole gesture, so the halfway frame logs nothing. The assert
        // also protects the read of the first line below.
        ASSERT_EQ(Log::lines().size(), 1u) << c.word;
        EXPECT_EQ(Log::lines()[0], c.word);
    }
    // Only with exactly one touch: a second finger down hides the swipe.
    Log::clear();
    // This touch stays down through both frames. The first finger moves 400 pixels to the right,
    // which would be a right swipe if it were alone.
    w.input().setTouch(1, true, {10, 10});
    frame(true, {500, 800});
    frame(false, {900, 800});
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(InteractionKit, SwipeThrowsUpwardWithForceScaledByItsSpeed) {
    // 1/64 has an exact binary form, so sixteen frames add up to 0.25 s without rounding and the
    // expected force can be worked out by hand.
    w.setFixedFrameTime(1.0f / 64.0f); // frames that add up exactly
    auto makeBall = [&](const std::string& name) {
        Object* ball = touchable(name);
        auto* rb = ball->add<Rigidbody>();
        // Kinematic until it is thrown, so this flag shows whether a swipe was accepted.
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* swipe = ball->add<SwipeScript>();
        swipe->throwForceInXandY = 0.5f;
        swipe->throwForceInZ = 3.0f;
        ball->add<AudioSource>(sounds::click(sounds::ClickKind::Soft));
        return rb;
    };
    // Passes the frame length on, unlike frame(), because one case below needs a frame of zero
    // length.
    auto step = [&](bool down, Vec2 p, float dt) {
        w.input().setPointer(down, p);
        w.step(dt);
    };
    Rigidbody* rb = makeBall("ball");
    step(true, {100, 100}, 1.0f / 64);
    // Fifteen drag frames and the release make sixteen frames after the press, hence the 0.25 s.
    for (int i = 1; i < 16; ++i)
        step(true, glm::mix(Vec2(100, 100), Vec2(150, 300), float(i) / 16), 1.0f / 64);
    step(false, {150, 300}, 1.0f / 64); // 0.25 s after the press
    EXPECT_FALSE(rb->isKinematic);
    // Four frames are 0.0625 s, long enough for the 0.02 s physics steps to pick the force up.
    for (int i = 0; i < 4; ++i)
        w.step(1.0f / 64);
    // One physics step of force on a unit mass: dv = F x 0.02.
    expectVec(rb->velocity(), Vec3(50 * 0.5f, 200 * 0.5f, 4 * 3.0f) * 0.02f, 1e-4f);
    EXPECT_EQ(soundEvents("play", *rb->object()), 1);

    // A downward swipe does nothing.
    Rigidbody* rb2 = makeBall("ball2");
    step(true, {100, 300}, 1.0f / 64);
    step(false, {100, 100}, 1.0f / 64);
    EXPECT_TRUE(rb2->isKinematic);

    // A swipe that begins and ends in one instant counts as one frame (one physics step when the frame
    // itself took no time): finite, and the hardest a swipe can throw along z.
    Rigidbody* rb3 = makeBall("ball3");
    step(true, {100, 100}, 1.0f / 64);
    // The release frame takes no time, so dividing by the measured duration would be a division by
    // zero. With 0.02 s used in its place the force is 3 / 0.02 = 150, and one physics step turns
    // it into a speed of 3.
    step(false, {100, 200}, 0.0f);
    for (int i = 0; i < 4; ++i)
        w.step(1.0f / 64);
    EXPECT_TRUE(std::isfinite(rb3->velocity().z));
    EXPECT_NEAR(rb3->velocity().z, 3.0f / 0.02f * 0.02f, 1e-3f);
}

TEST_F(InteractionKit, RotateScriptSoundHooks) {
    Object* o = w.create("fan");
    auto* s = o->add<AudioSource>(sounds::fanRunLoop());
    auto* hooks = o->add<rotateScript>();
    hooks->playS();
    hooks->playS();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(soundEvents("play", *o), 1); // not restarted while playing
    // Both calls write their log line, although only the first starts the sound.
    EXPECT_EQ(Log::lines().size(), 2u);
    EXPECT_EQ(Log::lines()[0], "working");
    hooks->stopS();
    EXPECT_FALSE(s->isPlaying());
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle helpers

TEST_F(InteractionKit, TimedHelpersRemoveTheirObjectOnTimeCountedFromTheirOwnStart) {
    using Add = std::function<void(Object&)>;
    struct Case {
        const char* what;
        Add add;
        // Seconds from the object's own creation until it is gone.
        float removedAt;
    } cases[] = {
        {"destroyPart", [](Object& o) { o.add<destroyPart>(); }, 2.0f},
        {"destroyPlates", [](Object& o) { o.add<destroyPlates>(); }, 2.5f},
        {"destroyBalon", [](Object& o) { o.add<destroyBalon>(); }, 10.0f},
        {"moveObj", [](Object& o) { o.add<moveObj>(); }, 8.0f},
        {"TemplateMover", [](Object& o) { o.add<TemplateMover>(); }, 2.5f},
        {"scaledown", [](Object& o) { o.add<scaledown>(); }, 8.0f},
    };
    run(1.0f); // a copy made later starts its own clock
    for (const Case& c : cases) {
        // The Ref turns false once the object is destroyed, which is how the loop sees the end. A
        // plain pointer could not be tested after the removal.
        Ref<Object> o =
            w.instantiate([&](Object& root) { c.add(root); }, Vec3(0.0f), identityQuat(), nullptr, c.what);
        const float born = w.time().time;
        // The limit of 12 s lies above the longest delay of 10, so a helper that never removes its
        // object ends in a failed check and not in an endless loop.
        while (o && w.time().time < born + 12.0f)
            w.step(kDt);
        // Removal is noticed at frame boundaries, so one frame of slack is allowed, plus a little
        // for rounding in the summed time.
        EXPECT_NEAR(w.time().time - born, c.removedAt, kDt + 1e-4f) << c.what;
    }
    // destroyObj draws its delay from [2.3, 3].
    for (int i = 0; i < 5; ++i) {
        Ref<Object> o = w.instantiate([](Object& root) { root.add<destroyObj>(); }, Vec3(0.0f));
        const float born = w.time().time;
        while (o)
            w.step(kDt);
        EXPECT_GE(w.time().time - born, 2.3f - kDt);
        EXPECT_LE(w.time().time - born, 3.0f + kDt);
    }
}

TEST_F(InteractionKit, MoversSlideAndShrinkOnTheirSchedule) {
    Object* riser = w.create("riser");
    // Tells motion along the object's own up from motion along the world's up: the riser has to go
    // to -x.
    riser->setEulerAngles({0, 0, 90}); // its own up points along the world's -x
    riser->add<moveObj>();
    Object* mover = w.create("mover");
    mover->setLocalPosition({1, 2, 0.49f});
    mover->add<TemplateMover>();
    Object* shrinker = w.create("shrinker");
    shrinker->add<scaledown>();

    run(0.38f);
    // 0.383 s have passed and the slide begins at 0.4 s, so z must still be exactly its starting
    // value.
    EXPECT_EQ(mover->localPosition().z, 0.49f);
    run(0.62f); // t = 1
    expectVec(riser->position(), {-3, 0, 0}, 0.06f);
    // The slide covers 4 units in 2 s. At t = 1 it has run for 0.6 s, so z = 0.49 + 1.2 = 1.69.
    EXPECT_NEAR(mover->localPosition().z, 0.49f + 4.0f * 0.6f / 2.0f, 0.05f);
    run(1.45f); // t = 2.45: the slide is over, the removal not yet
    // The last use of mover: its object is removed at 2.5 s, so the plain pointer must not be used
    // in the checks further down.
    EXPECT_EQ(mover->localPosition().z, 4.49f);
    expectVec(mover->localPosition(), {1, 2, 4.49f}, 1e-6f);
    run(1.5f); // t = 3.95
    // Still full size at 3.95 s, as the shrinking starts at 4 s. At 6 s half the scale is left,
    // and at 7.95 s a little remains, just before the removal at 8 s.
    EXPECT_EQ(shrinker->localScale(), Vec3(1.0f));
    run(2.05f); // t = 6
    EXPECT_NEAR(shrinker->localScale().x, 0.5f, 0.01f);
    run(1.95f); // t = 7.95
    EXPECT_GT(shrinker->localScale().x, 0.0f);
}

TEST_F(InteractionKit, RemovalZonesTakeEverythingThatEntersExceptTheFruitZone) {
    using Add = std::function<void(Object&)>;
    struct Case {
        const char* what;
        Add add;
        // True for the zone that removes objects tagged fruit and leaves others alone.
        bool fruitOnly;
    } cases[] = {
        {"destroyObj2", [](Object& o) { o.add<destroyObj2>(); }, false},
        {"delObj", [](Object& o) { o.add<delObj>(); }, false},
        {"destroyPin", [](Object& o) { o.add<destroyPin>(); }, false},
        {"destroySoap", [](Object& o) { o.add<destroySoap>(); }, false},
        {"destroyFruits", [](Object& o) { o.add<destroyFruits>(); }, true},
    };
    for (const Case& c : cases) {
        Log::clear();
        Object* zone = w.create(c.what);
        auto* box = zone->add<BoxCollider>();
        box->isTrigger = true;
        box->size = Vec3(2.0f);
        c.add(*zone);
        // Held by Ref because the zone may destroy them, and the checks ask exactly whether it
        // did.
        Ref<Object> fruit = touchable("apple");
        fruit->tag = "fruit";
        Ref<Object> other = touchable("tool");
        // The box reaches one unit from its centre, so at 5 and -5 both start outside. The short
        // run proves that the zone removes nothing without contact.
        fruit->setPosition({5, 0, 0});
        other->setPosition({-5, 0, 0});
        run(0.1f);
        EXPECT_TRUE(fruit && other) << c.what;
        // Both enter in the same step.
        fruit->setPosition({0.3f, 0, 0});
        other->setPosition({-0.3f, 0, 0});
        run(0.1f);
        EXPECT_FALSE(fruit) << c.what;
        EXPECT_EQ(bool(other), c.fruitOnly) << c.what;
        if (c.fruitOnly) {
            // Two lines although only the fruit is removed: this zone logs each thing that enters,
            // before or apart from its tag check.
            EXPECT_EQ(Log::lines(), (std::vector<std::string>{"working", "working"}));
        }
        w.destroy(zone);
        // Only the tool can have survived, and only in the fruit zone; elsewhere the Ref is
        // already empty and must not be passed on.
        if (other) w.destroy(other.get());
        w.step(kDt);
    }
}

TEST_F(InteractionKit, TwoDimensionalZoneRemovesBalls) {
    Object* zone = w.create("bin");
    auto* box = zone->add<BoxCollider2D>();
    box->isTrigger = true;
    box->size = {2, 2};
    zone->add<destroyBalls>();
    Ref<Object> ball = w.create("ball");
    // The ball has radius 0.3 and the zone's top edge is at y = 1, so it falls 1.7 units before
    // touching. That takes about 0.6 s, well within the 1.5 s run.
    ball->setPosition({0, 3, 0});
    ball->add<CircleCollider2D>()->radius = 0.3f;
    ball->add<Rigidbody2D>();
    // 2D physics has a gravity setting of its own, so the zero set in SetUp for 3D does not cover
    // it.
    w.system<Physics2D>().gravity = {0, -9.81f};
    run(1.5f);
    EXPECT_FALSE(ball);
}

TEST_F(InteractionKit, ContactReactionsSoundShowAndAdopt) {
    Object* zone = w.create("zone");
    auto* box = zone->add<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(2.0f);
    // Three reactions share one zone, so each object that enters is offered to all of them, and
    // the checks below show which one answered to which tag.
    auto* hc = zone->add<hitCol>();
    hc->hitSound = zone->add<AudioSource>(sounds::pinHit(1));
    zone->add<activeObj>();
    zone->add<changeParent>();
    zone->setPosition({0, 0, 0});

    Object* cutter = touchable("cutter");
    cutter->tag = "cutter1";
    auto* mesh = cutter->add<MeshRenderer>();
    // Hidden at first, so that the contact has something visible to switch on.
    mesh->setEnabled(false);
    Object* fruit = touchable("melon");
    fruit->tag = "fruit";
    // A scale other than 1 shows whether the change of parent keeps the world size.
    fruit->setLocalScale(Vec3(2.0f));
    Object* plain = touchable("spoon");
    // Parked outside the zone for a few frames, so that moving them in is a fresh entry.
    for (Object* o : {cutter, fruit, plain})
        o->setPosition({8, 0, 0});
    run(0.1f);

    cutter->setPosition({0.2f, 0.1f, 0});
    fruit->setPosition({-0.2f, 0.3f, 0});
    fruit->setEulerAngles({0, 40, 0});
    plain->setPosition({0, -0.3f, 0});
    run(0.1f);
    EXPECT_TRUE(mesh->enabled());
    EXPECT_EQ(cutter->tag, "cutter");
    EXPECT_EQ(fruit->parent(), zone);
    // Becoming a child of the zone must not move or resize the fruit in the world, so its local
    // values have to be worked out again from the new parent.
    expectVec(fruit->position(), {-0.2f, 0.3f, 0}, 1e-5f);
    expectVec(fruit->lossyScale(), Vec3(2.0f), 1e-5f);
    EXPECT_EQ(plain->parent(), nullptr);
    EXPECT_EQ(plain->tag, "Untagged");
    // The spoon has no matching tag and is neither shown nor adopted, yet it sounds like the other
    // two, which makes three.
    EXPECT_EQ(soundEvents("play", *zone), 3); // once per contact, restarting while it plays
}

TEST_F(InteractionKit, PerFrameHelpersFollowScrollAndClampRotations) {
    Object* leader = w.create("leader");
    Object* follower = w.create("follower");
    // The meshes sit two levels below the follower, so clearing their weights has to reach deeper
    // than the direct children.
    Object* group = w.create("group", follower);
    SkinnedMeshRenderer* meshes[2];
    for (int i = 0; i < 2; ++i) {
        meshes[i] = w.create("bubble", group)->add<SkinnedMeshRenderer>();
        // Given a weight before fixPos is added, so that the zero read afterwards must come from
        // it.
        meshes[i]->setBlendShapeWeight(0, 100.0f);
    }
    auto* fp = follower->add<fixPos>();
    fp->pos = leader;
    EXPECT_EQ(meshes[0]->getBlendShapeWeight(0), 0.0f); // on enable
    EXPECT_EQ(meshes[1]->getBlendShapeWeight(0), 0.0f);
    leader->setPosition({1, 2, 3});
    w.step(kDt);
    expectVec(follower->position(), {1, 2, 3}, 0.0f);

    Object* belt = w.create("belt");
    auto* r = belt->add<MeshRenderer>();
    // One material on two renderers: scrolling it in place would move the other object's texture
    // too.
    auto shared = makeMaterial("belt", Color(1.0f));
    r->material = shared;
    Object* other = w.create("other");
    other->add<MeshRenderer>()->material = shared;
    belt->add<offsetmovwr>();
    run(1.0f);
    // The offset is half the world's running time and not a sum of frames, so it is compared with
    // the clock.
    EXPECT_NEAR(r->material->textureOffset.y, w.time().time * 0.5f, 1e-5f);
    EXPECT_EQ(r->material->textureOffset.x, 0.0f);
    EXPECT_EQ(shared->textureOffset.y, 0.0f); // its own copy scrolls, not the shared one

    // Turned 10 degrees below zero about y reads 350, above the upper limit of 20.
    Object* knob = w.create("knob");
    auto* lim = knob->add<ObjectLimitRoller>();
    lim->minX = lim->minY = lim->minZ = -20;
    lim->maxX = lim->maxY = lim->maxZ = 20;
    knob->setEulerAngles({5, -10, 0});
    // y = -10 is read as 350 and ends at the upper limit of 20, not at -10, which lies within the
    // limits as a signed angle. x = 5 is inside and stays.
    w.step(kDt);
    expectVec(knob->localEulerAngles(), {5, 20, 0}, 1e-3f);
}

TEST_F(InteractionKit, OneWayLimiterOnlyRisesAndFinishesOncePerFlag) {
    // The limiter is never handed this particle system; it has to find it by itself.
    Object* shavings = w.create("part1");
    auto* ps = shavings->add<ParticleSystem>();
    // Off at the start, so a playing system can only have been started by the limiter.
    ps->playOnAwake = false;
    ps->looping = true;
    auto makePencil = [&] {
        Object* holder = w.create("holder");
        Object* p = w.create("pencil", holder);
        auto* move = p->add<OneFingerTranslate>();
        auto* lim = p->add<ObjectLimitRoller2>();
        lim->minX = lim->minZ = -1;
        lim->maxX = lim->maxZ = 1;
        lim->minY = 0;
        lim->maxY = 5;
        // Refs, because finishing a pencil destroys it and the test goes on asking about it
        // afterwards.
        return std::pair{Ref<Object>(p), Ref<OneFingerTranslate>(move)};
    };
    w.sceneState<sharpnerScriptFlags>().create = false;
    auto [pencil, move] = makePencil();
    w.step(kDt);
    EXPECT_FALSE(ps->isPlaying()); // not risen yet
    // Rises from the floor at 0 to 2, which starts the shavings. z = 3 is outside and is held at
    // 1, while x = 0.5 is inside.
    pencil->setLocalPosition({0.5f, 2, 3});
    w.step(kDt);
    expectVec(pencil->localPosition(), {0.5f, 2, 1}, 0.0f);
    EXPECT_TRUE(ps->isPlaying());
    // y = 1 is above the original floor of 0 but below the one raised to 2, so the pencil is put
    // back to 2.
    pencil->setLocalPosition({0.5f, 1, 0});
    w.step(kDt);
    EXPECT_EQ(pencil->localPosition().y, 2.0f); // the floor came up with it
    pencil->setLocalPosition({0.5f, 5, 0});
    w.step(kDt);
    EXPECT_TRUE(pencil); // reaching the top raises the floor this frame...
    EXPECT_FALSE(w.sceneState<sharpnerScriptFlags>().create);
    w.step(kDt); // ...and finishes it on the next
    EXPECT_FALSE(pencil);
    EXPECT_TRUE(w.sceneState<sharpnerScriptFlags>().create);

    // While the sharpener has not taken the flag back, a second pencil at the top is not finished.
    auto [second, move2] = makePencil();
    // At the top from the beginning, with the flag still set by the first pencil. Six frames would
    // be enough to finish it otherwise.
    second->setLocalPosition({0, 5, 0});
    run(0.1f);
    EXPECT_TRUE(second);
    EXPECT_TRUE(move2->enabled());
    // Taking the flag back is all the second pencil waits for. Its floor already reached the top,
    // so a single step finishes it and raises the flag again.
    w.sceneState<sharpnerScriptFlags>().create = false;
    w.step(kDt);
    EXPECT_FALSE(second);
    EXPECT_TRUE(w.sceneState<sharpnerScriptFlags>().create);
    w.sceneState<sharpnerScriptFlags>().create = false;
}

TEST_F(InteractionKit, PandaHookHandsOverOnceThenOnlyCounts) {
    Object* first = w.create("panda1hook");
    Object* next = w.create("panda2");
    next->setActive(false);
    Object* handle = w.create("handle");
    Object* slider = w.create("moveObj");
    auto* hook = first->add<animComplete>();
    hook->obj1 = next;
    hook->handle = handle;
    hook->moveObj = slider;
    w.sceneState<pandaScriptShared>().count = 0;
    w.sceneState<pandaScriptShared>().playIt = true;
    w.sceneState<pandaScriptShared>().playIt2 = false;

    hook->completed();
    EXPECT_EQ(w.sceneState<pandaScriptShared>().count, 1);
    EXPECT_FALSE(w.sceneState<pandaScriptShared>().playIt);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(first->activeSelf());
    // One tween for the handle and one for the slider. Both keep running although the hook's own
    // object has just been switched off.
    EXPECT_EQ(tweens(w).count(), 2u);
    // 61 frames, just over a second: the handle has arrived, while the slider is still moving and
    // has not set playIt2.
    run(1.02f);
    expectVec(handle->localPosition(), {1.192093e-7f, 18.87625f, -6.816759f}, 1e-4f);
    EXPECT_FALSE(w.sceneState<pandaScriptShared>().playIt2); // the slide starts late
    run(0.5f);
    expectVec(slider->localPosition(), {1.192093e-7f, 0.7374726f, -6.832795f}, 1e-4f);
    EXPECT_TRUE(w.sceneState<pandaScriptShared>().playIt2);

    // The objects are set back by hand before each repeat. The second call takes count to 2 and
    // the third leaves it there; both still swap the objects but start no tweens.
    for (int call = 2; call <= 3; ++call) {
        first->setActive(true);
        next->setActive(false);
        hook->completed();
        EXPECT_EQ(w.sceneState<pandaScriptShared>().count, 2) << call;
        EXPECT_TRUE(next->activeSelf());
        EXPECT_FALSE(first->activeSelf());
        EXPECT_EQ(tweens(w).count(), 0u) << call;
        w.step(kDt);
    }
}

TEST_F(InteractionKit, AnimationEndHooksRestoreButtonsAndHammers) {
    // fadeObj: removes its own object.
    Ref<Object> faded = w.create("puff");
    faded->add<fadeObj>()->destroyIt();
    w.step(kDt);
    EXPECT_FALSE(faded);

    // completeScript: the soft button takes touches again and its press animation starts over.
    auto clip = std::make_shared<AnimationClip>();
    // The only curve runs the y scale from 1 to 0.6 over half a second. The hammer's controller
    // further down uses the same clip.
    clip->curve("", AnimProperty::ScaleY, {{0, 1}, {0.5f, 0.6f}});
    auto ctl = std::make_shared<AnimatorController>();
    ctl->addState("idle");
    ctl->addState("soft btn anim", clip);
    ctl->addParameter("playIt");
    Object* btn = w.create("softBtn");
    auto* box = btn->add<BoxCollider>();
    box->setEnabled(false);
    auto* anim = btn->add<Animator>();
    anim->controller = ctl;
    auto* done = btn->add<completeScript>();
    anim->setBool("playIt", true);
    // Started part of the way in, so the stateTime of 0 checked below can only come from a
    // restart.
    anim->play("soft btn anim", 0.8f);
    done->changeBlend();
    EXPECT_TRUE(box->enabled());
    // The parameter is lowered while the state stays the press animation: the hook restarts the
    // state and does not leave it. No step is run in between, so all of this is done inside the
    // call.
    EXPECT_FALSE(anim->getBool("playIt"));
    EXPECT_TRUE(anim->isInState("soft btn anim"));
    EXPECT_EQ(anim->stateTime(), 0.0f);

    // hammeranimComplete: the hammer's animator stops, its holder slides home after 0.1 s over 0.3 s, and
    // only then does the head take hits again.
    Object* rig = w.create("rig");
    Object* holder = w.create("holder", rig);
    // Away from the home position in y and z, so the slide can be followed on both axes. It is the
    // holder that moves, not the hammer itself.
    holder->setLocalPosition({0, 3, 1});
    Object* hammer = w.create("hammer", holder);
    auto* hammerAnim = hammer->add<Animator>();
    hammerAnim->controller = AnimatorController::single(clip);
    auto* head = w.create("head", hammer)->add<BoxCollider>();
    head->setEnabled(false);
    auto* back = hammer->add<hammeranimComplete>();
    back->pos = {0, 1, 0};
    back->reSetPostion();
    EXPECT_FALSE(hammerAnim->enabled());
    // Five frames, 0.083 s: still inside the 0.1 s delay, so the holder may not have moved at all.
    run(0.08f);
    expectVec(holder->localPosition(), {0, 3, 1}, 0.0f);
    // (0.25 - 0.1) / 0.3 is one half, so y is halfway from 3 to 1 and z halfway from 1 to 0.
    run(0.17f); // t = 0.25: halfway
    expectVec(holder->localPosition(), {0, 2, 0.5f}, 0.05f);
    EXPECT_FALSE(head->enabled());
    // Now at about 0.417 s, just past the end at 0.4 s, where the collider of the head comes back
    // on.
    run(0.17f);
    expectVec(holder->localPosition(), {0, 1, 0}, 1e-5f);
    EXPECT_TRUE(head->enabled());
}

// ---------------------------------------------------------------------------------------------------
// The toys' scenes, played headless

namespace {

// Fixture for the full scenes. It makes no camera or objects of its own: load() has to run first,
// and the scene brings the camera that screenOf() projects through.
struct InteractionScenes : ::testing::Test {
    World w;
    void SetUp() override {
        registerGame();
        w.setFixedFrameTime(kDt);
        // A fixed seed makes any random choice in a scene the same on every run.
        w.random().seed(7);
    }
    void load(const char* name) {
        // A failed assert leaves only this helper, not the test that called it, so the checks
        // after load() still run. The step gives the new scene its first frame.
        ASSERT_TRUE(w.loadSceneNow(name)) << name;
        w.step(kDt);
    }
    Camera* cam() { return w.mainCamera(); }
    // Looks the object up by name and uses it at once, so the name must belong to an object that
    // is present and active in the loaded scene.
    Vec2 screenOf(const char* name) { return Vec2(cam()->worldToScreen(w.find(name)->position())); }
    void frame(bool down, Vec2 p) {
        w.input().setPointer(down, p);
        w.step(kDt);
    }
    void tap(Vec2 p) {
        frame(true, p);
        frame(false, p);
    }
    // Presses a button by its path under Directions without a touch. Directions must be showing,
    // since a hidden one is not found, so a ring has to be picked first.
    void click(const char* path) {
        Object* b = w.find("Directions")->findChild(path);
        ASSERT_TRUE(b) << path;
        b->get<Button>()->click();
    }
    std::vector<ServiceEvent>& haptics() { return w.system<Services>().recordedHaptics()->events; }
};

} // namespace

TEST_F(InteractionScenes, EveryToyLoadsWithItsBarAndVibrationOn) {
    for (const char* name :
         {"FidgetRings", "TorqueRings", "ColorRings", "RollerToy", "GearTrain", "ChakiDial", "SpringLever"}) {
        // Switched off before each load, so that finding it on again proves the scene did it and
        // not the scene before.
        feedback(w).setEnabled(false);
        load(name);
        EXPECT_TRUE(w.find("ToyBar")) << name;
        EXPECT_TRUE(feedback(w).enabled()) << name;
        EXPECT_TRUE(cam()) << name;
    }
    registerGame(); // twice adds nothing
    // Adds one for each entry with this name; a second registration would make it two.
    int springs = 0;
    for (const SceneDef& s : SceneList::all())
        springs += s.name == "SpringLever";
    EXPECT_EQ(springs, 1);
}

TEST_F(InteractionScenes, FidgetRingTurnsAndHumsOnlyWhileDragged) {
    load("FidgetRings");
    Object* gyro = w.find("GyroRing");
    auto* hum = gyro->get<AudioSource>();
    const Quat before = gyro->rotation();
    const Vec2 at = screenOf("GyroRing");
    frame(true, at);
    // Moves 8 pixels further each frame, 80 in all. Only a lower bound on the turn is checked,
    // which leaves room to tune the ring's speed.
    for (int i = 1; i <= 10; ++i)
        frame(true, at + Vec2(8.0f * float(i), 0));
    EXPECT_GT(angleBetween(before, gyro->rotation()), 10.0f);
    EXPECT_TRUE(hum->isPlaying());
    frame(false, at + Vec2(80, 0));
    EXPECT_FALSE(hum->isPlaying());
}

TEST_F(InteractionScenes, TorqueRingPickedByTouchSpinsFromTheArrowsAndSounds) {
    load("TorqueRings");
    EXPECT_FALSE(w.find("Directions")); // hidden until a ring is picked
    tap(screenOf("Ring2"));
    Object* arrows = nullptr;
    // Walks through the objects of the world and compares names, then checks that the one found is
    // active now that Ring2 was tapped.
    w.forEachObject([&](Object& o) {
        if (o.name == "Directions") arrows = &o;
    });
    ASSERT_TRUE(arrows && arrows->activeSelf());
    click("Arrows/Right");
    click("Arrows/Right");
    w.step(kDt);
    Object* ring2 = w.find("Ring2");
    const float omega = glm::length(ring2->get<Rigidbody>()->angularVelocity());
    EXPECT_GT(omega, 1.0f);
    EXPECT_LT(glm::length(w.find("Ring1")->get<Rigidbody>()->angularVelocity()), 1e-4f);
    auto* hum = w.find("TorqueRings")->get<AudioSource>();
    EXPECT_TRUE(hum->isPlaying());
    // The hum follows the speed of the picked ring: pitch is omega / 5, with some slack since the
    // two may be read at slightly different moments.
    EXPECT_NEAR(hum->pitch(), omega / 5.0f, 0.05f);
}

TEST_F(InteractionScenes, RollerGetsLouderOnceItSpinsPastPitch08) {
    load("RollerToy");
    tap(screenOf("Roller1"));
    auto* hum = w.find("Rollers")->get<AudioSource>();
    click("Arrows/Right");
    w.step(kDt);
    EXPECT_TRUE(hum->isPlaying());
    // After one push the pitch is still below 0.8, the band with volume 0.5. Four more pushes take
    // it past 0.8, where the volume becomes 1.
    EXPECT_EQ(hum->volume(), 0.5f);
    for (int i = 0; i < 4; ++i)
        click("Arrows/Right");
    w.step(kDt);
    EXPECT_GT(hum->pitch(), 0.8f);
    EXPECT_EQ(hum->volume(), 1.0f);
}

TEST_F(InteractionScenes, GearsFollowTheFingerAroundTheDriverAlternatingDirection) {
    load("GearTrain");
    const Vec2 c = screenOf("DriveGear");
    auto at = [&](float deg) {
        return c + 150.0f * Vec2(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad));
    };
    frame(true, at(0));
    // Read after the press, because the alternate gears take a new angle in the press frame. Taken
    // earlier, that jump would be counted as part of the turn.
    const float drive0 = w.find("DriveGear")->eulerAngles().z;
    const float g2 = w.find("Gear2")->eulerAngles().z;
    const float g3 = w.find("Gear3")->eulerAngles().z;
    for (int i = 1; i <= 4; ++i)
        frame(true, at(float(i) * 10.0f));
    EXPECT_NEAR(wrapDegrees(w.find("DriveGear")->eulerAngles().z - drive0), 40.0f, 1e-2f);
    EXPECT_NEAR(wrapDegrees(w.find("Gear3")->eulerAngles().z - g3), 40.0f, 1e-2f);
    // Gear2 turns back by 40 degrees, and -40 reads as 320 after wrapping.
    EXPECT_NEAR(wrapDegrees(w.find("Gear2")->eulerAngles().z - g2), 320.0f, 1e-2f);
    EXPECT_TRUE(w.find("GearSound")->get<AudioSource>()->isPlaying());
    frame(false, at(40));
    EXPECT_FALSE(w.find("GearSound")->get<AudioSource>()->isPlaying());
}

TEST_F(InteractionScenes, ChakiDialTicksWithAContinuousHapticAndStopsItOnRelease) {
    load("ChakiDial");
    haptics().clear();
    const Vec2 c = screenOf("ChakiDial");
    auto at = [&](float deg) {
        return c + 120.0f * Vec2(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad));
    };
    frame(true, at(0));
    // Six moves of 15 degrees make the 90 checked below. With the press frame that is seven
    // frames, and seven haptic requests.
    for (int i = 1; i <= 6; ++i)
        frame(true, at(float(i) * 15.0f));
    EXPECT_NEAR(w.find("ChakiDial")->get<SelectableDial>()->angle(), 90.0f, 1e-2f);
    EXPECT_NEAR(w.find("ChakiMotion")->localPosition().x, 90.0f, 1e-2f);
    EXPECT_TRUE(w.find("ChakiDial")->get<AudioSource>()->isPlaying());
    ASSERT_EQ(haptics().size(), 7u); // from the frame of the press on
    EXPECT_EQ(haptics()[0].what, "pulse 1000 38");
    frame(false, at(90));
    EXPECT_EQ(haptics().back().what, "cancel");

    // The notched wheel settles on its notches.
    const Vec2 wc = screenOf("ClickWheel");
    auto wat = [&](float deg) {
        return wc + 90.0f * Vec2(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad));
    };
    frame(true, wat(0));
    frame(true, wat(20));
    frame(true, wat(40));
    frame(false, wat(40));
    // The finger let go at 40 degrees, yet the wheel reads exactly 30: the release moves it from
    // the finger's angle to a notch.
    EXPECT_EQ(w.find("ClickWheel")->get<SelectableDial>()->angle(), 30.0f);
}

TEST_F(InteractionScenes, SpringSquashesUnderItsCapAndTheLeverSpringsBack) {
    load("SpringLever");
    Object* cubeObj = w.find("springCube");
    auto* coil = w.find("spring new")->get<SkinnedMeshRenderer>();
    const Vec2 grip = screenOf("springCube");
    frame(true, grip);
    // Pulls down 90 pixels more each frame, far beyond the bottom stop, so the exact pixel
    // distance does not matter.
    for (int i = 1; i <= 10; ++i)
        frame(true, grip - Vec2(0, 90.0f * float(i)));
    // The same numbers as in the small spring test: at the stop of 5.5 the distance is 14.136 -
    // 5.5 = 8.636, the weight is 16 times that, and Bead takes the distance as its x.
    EXPECT_NEAR(cubeObj->position().y, 5.5f, 1e-4f);
    EXPECT_NEAR(coil->getBlendShapeWeight(0), 138.18f, 0.02f);
    EXPECT_NEAR(w.find("Bead")->localPosition().x, 8.636f, 1e-3f);
    EXPECT_TRUE(cubeObj->get<AudioSource>()->isPlaying());
    frame(false, grip);

    Object* lever = w.find("lever");
    const Vec2 knob = screenOf("lever");
    frame(true, knob);
    for (int i = 1; i <= 8; ++i)
        frame(true, knob - Vec2(0, 60.0f * float(i)));
    EXPECT_LT(lever->localPosition().y, 0.0f);
    frame(false, knob - Vec2(0, 480));
    // Half a second, enough for the bounce to finish and bring the lever back to its rest at y =
    // 2.5.
    for (int i = 0; i < 30; ++i)
        w.step(kDt);
    EXPECT_NEAR(lever->localPosition().y, 2.5f, 1e-4f);
}
