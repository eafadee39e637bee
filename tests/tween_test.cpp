/*
 * Runs tweens in small worlds stepped by hand and compares positions, scales, rotations, colours
 * and callback counts with values worked out beforehand. A test starts tweens through the world's
 * tween system, steps whole frames, then reads the target or the returned handle. The shared
 * fixture advances in binary-exact steps, which is what lets many checks demand exact equality at
 * a loop or delay boundary. Tests that need their own seed, frame rate or starting state build a
 * separate world. Later tests cover animations described as data on an object, and what happens to
 * a callback when its owner is removed.
 */
#include "platform/render/components.h"
#include "platform/tween/animation.h"
#include "platform/tween/tween.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace fb;

namespace {

// Degrees between two orientations.
float angleBetween(Quat a, Quat b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them. The
    // absolute value makes q and -q count as the same orientation, and the cap at 1 stops rounding
    // from sending acos a value it answers with NaN.
    const float d = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return 2.0f * std::acos(d) * kRad2Deg;
}

// A world, one object at the origin, and steps of 1/8 s (exact in binary, so times land on the dot).
struct TweenFixture : ::testing::Test {
    // The order of these members matters: the object and the tween reference are both initialised
    // from the world, so it must be declared before them.
    World w;
    Object* o = w.create("o");
    Tweens& tw = tweens(w);
    void run(float seconds, float dt = 0.125f) {
        // Rounds to the nearest whole step, so run(1.25f) is ten steps. A time that is not a
        // multiple of dt is not reached exactly.
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i)
            w.step(dt);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Easings

TEST(Ease, KnownValues) {
    // Expected values follow from the curve formulas: InOutQuad at 0.25 is 2 * 0.25 * 0.25 =
    // 0.125, and InBounce at 0.5 mirrors OutBounce, 1 - 0.765625 = 0.234375. The Back and Elastic
    // rows go below 0 and above 1, so results must not be clamped.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.09968184f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutBack, 0.75f, 1.09968184f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.25f, 0.01196944f},
        {Ease::InOutElastic, 0.75f, 0.98803056f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.75f, 0.8828125f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f) << int(c.ease) << " at " << c.t;
    // Walks the enum by number, which relies on InOutBounce being the last value and on there
    // being no gaps. An ease added after it would escape this check. The ends are compared
    // exactly, with no tolerance.
    for (int e = 0; e <= int(Ease::InOutBounce); ++e) {
        EXPECT_EQ(evaluate(Ease(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(evaluate(Ease(e), 1.0f), 1.0f) << e;
    }
}

TEST_F(TweenFixture, NoEaseMeansOutQuad) {
    // OutQuad at half time is 0.75, so 4 * 0.75 = 3. A linear default would give 2.
    tw.moveLocalX(o, 4.0f, 1.0f);
    run(0.5f);
    EXPECT_FLOAT_EQ(o->localPosition().x, 3.0f);
}

// ---------------------------------------------------------------------------------------------------
// Loops, relative, delay

TEST_F(TweenFixture, Loops) {
    // Each row moves x from 0 to 1 in one second per loop, with -1 meaning endless. Rows past the
    // end check the resting value: Yoyo stops at 0 after two loops but at 1 after three, and
    // Incremental stops at 3 after three.
    struct Case {
        LoopType type;
        int count;
        float at, expected;
    } cases[] = {
        {LoopType::Restart, 2, 0.5f, 0.5f},     {LoopType::Restart, 2, 1.5f, 0.5f},
        {LoopType::Restart, 2, 2.5f, 1.0f},     {LoopType::Yoyo, 2, 1.25f, 0.75f},
        {LoopType::Yoyo, 2, 2.5f, 0.0f},        {LoopType::Yoyo, 3, 3.5f, 1.0f},
        {LoopType::Yoyo, -1, 10.25f, 0.25f},    {LoopType::Yoyo, -1, 11.25f, 0.75f},
        {LoopType::Incremental, 3, 1.5f, 1.5f}, {LoopType::Incremental, 3, 2.5f, 2.5f},
        {LoopType::Incremental, 3, 4.0f, 3.0f}, {LoopType::Incremental, -1, 7.25f, 7.25f},
    };
    for (const Case& c : cases) {
        // A fresh world for each row keeps one row's tween from writing into the next.
        World world;
        Object* x = world.create("x");
        tweens(world).moveLocalX(x, 1.0f, 1.0f).ease(Ease::Linear).loops(c.count, c.type);
        // Eight steps to the second: every time in the table is a multiple of 0.25, so it falls
        // exactly on a step.
        for (int i = 0; i < std::lround(c.at * 8); ++i)
            world.step(0.125f);
        EXPECT_NEAR(x->localPosition().x, c.expected, 1e-4f)
            << int(c.type) << " x" << c.count << " at " << c.at;
    }
}

TEST_F(TweenFixture, RelativeTargetIsOffsetFromStartReadAfterDelay) {
    o->setLocalPosition({2, 0, 0});
    // The start is read when the delay ends, so the target is (5, 0, 0) + (1, 1, 0) = (6, 1, 0).
    // Reading it at creation would have ended at (3, 1, 0).
    tw.moveLocal(o, {1, 1, 0}, 1.0f).relative().delay(0.5f);
    run(0.25f);
    o->setLocalPosition({5, 0, 0}); // moved during the delay: the tween starts from here
    run(2.0f);
    EXPECT_EQ(o->localPosition(), Vec3(6, 1, 0));
}

TEST(Tweens, ChainedDelayedTweenStartsFromWhereThePreviousEnded) {
    // Frame times that do not add up exactly: the second tween must still start after the first has ended.
    for (int fps : {30, 45, 60, 90, 120}) {
        World w;
        Object* o = w.create("o");
        const float dt = 1.0f / static_cast<float>(fps);
        tweens(w).moveLocalX(o, 2.0f, 1.0f).ease(Ease::Linear);
        // The delay equals the first tween's duration, so both meet on the same boundary. Starting
        // a frame early would capture a start short of 2 and leave the first tween unfinished.
        tweens(w).moveLocalX(o, 0.0f, 1.0f).ease(Ease::Linear).delay(1.0f);
        for (int i = 0; i < fps; ++i)
            w.step(dt);
        EXPECT_NEAR(o->localPosition().x, 2.0f, 1e-4f) << fps;
        // One frame into the second tween x has dropped by 2 * dt: at 30 fps, to about 1.933.
        w.step(dt);
        EXPECT_NEAR(o->localPosition().x, 2.0f - 2.0f * dt, 1e-3f) << fps;
        // This makes 2 * fps + 1 frames in all, one more than the two seconds need, so rounding in
        // the frame times cannot leave the tween short of its exact end.
        for (int i = 0; i < fps; ++i)
            w.step(dt);
        EXPECT_EQ(o->localPosition().x, 0.0f) << fps;
    }
}

// ---------------------------------------------------------------------------------------------------
// Completion, removal, kill, pause

TEST_F(TweenFixture, CompletesOnceAfterLastLoopEvenWithCreatorInactive) {
    Object* creator = w.create("creator");
    int done = 0;
    // Three yoyo loops of 0.5 s go up, down and up again, so the tween ends at scale 2 after 1.5
    // s. The 1.25 s check falls inside the last loop, where the callback must not have run yet.
    tw.scale(o, 2.0f, 0.5f).loops(3, LoopType::Yoyo).onComplete([&] { ++done; });
    creator->setActive(false);
    o->setActive(false); // tweens keep running on inactive targets
    run(1.25f);
    EXPECT_EQ(done, 0);
    run(0.25f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(o->localScale(), Vec3(2.0f));
    // Another second shows that the callback does not repeat; the finished tween has also left the
    // count.
    run(1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenFixture, KeptTweenRestartsAndCompletesAgain) {
    int done = 0;
    // A plain tween is dropped once it completes. Keeping this one is what leaves the handle
    // something to restart.
    Tween t = tw.moveLocalX(o, 1.0f, 0.5f).keepAfterComplete().onComplete([&] { ++done; });
    run(1.0f);
    EXPECT_TRUE(t.completed());
    // Restarting writes the start value straight away: x is back at 0 before another frame runs.
    t.restart();
    EXPECT_EQ(o->localPosition().x, 0.0f);
    run(1.0f);
    EXPECT_EQ(done, 2);
    t.kill();
    w.step(0.125f);
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenFixture, RemovedTargetEndsSilently) {
    int done = 0, written = 0;
    auto* sprite = o->add<SpriteRenderer>();
    tw.moveLocalX(o, 1.0f, 0.5f).onComplete([&] { ++done; });
    tw.fade(sprite, 0.0f, 0.5f).onComplete([&] { ++done; });
    // The object passed first ties this tween to its lifetime, even though the setter only touches
    // a captured counter. The three tweens cover an object target, a component target and such a
    // getter/setter pair.
    tw.to(
          o, [] { return 0.0f; }, [&](float) { ++written; }, 1.0f, 0.5f)
        .onComplete([&] { ++done; });
    run(0.25f);
    w.destroy(o);
    w.step(0.125f); // removal comes after the tweens of this frame
    // Sampled only after the frame that removes the object, as that frame's tweens may still
    // write. The second that follows would carry all three past their 0.5 s end, so a wrongly
    // surviving one would show.
    const int before = written;
    run(1.0f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(written, before);
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenFixture, KillAndPauseOfTarget) {
    Object* other = w.create("other");
    int done = 0;
    tw.moveLocalX(o, 1.0f, 1.0f).onComplete([&] { ++done; });
    tw.scale(o, 2.0f, 1.0f).onComplete([&] { ++done; });
    tw.moveLocalX(other, 1.0f, 1.0f);
    run(0.5f);
    const Vec3 p = o->localPosition(), s = o->localScale();
    // Returns how many were killed: the two on this object, not the one on the other. Killing
    // leaves the values where they stood, neither rewound nor finished, and runs no completion
    // callback.
    EXPECT_EQ(tw.killTweensOf(o), 2);
    run(1.0f);
    EXPECT_EQ(o->localPosition(), p);
    EXPECT_EQ(o->localScale(), s);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(other->localPosition().x, 1.0f);

    Tween t = tw.moveLocalY(o, 1.0f, 1.0f);
    tw.moveLocalY(other, 1.0f, 1.0f);
    run(0.5f);
    EXPECT_EQ(tw.pauseTweensOf(o), 1);
    const float y = o->localPosition().y;
    run(1.0f);
    EXPECT_EQ(o->localPosition().y, y);
    EXPECT_TRUE(t.alive());
    EXPECT_FALSE(t.playing());
    // A paused tween is still alive, but it does not count as tweening its target.
    EXPECT_FALSE(tw.isTweening(o));
    EXPECT_EQ(other->localPosition().y, 1.0f);
}

TEST_F(TweenFixture, PauseAllFreezesEverythingIncludingDelayed) {
    Object* other = w.create("other");
    tw.moveLocalX(o, 1.0f, 1.0f);
    // Paused at 0.25 s, this one is still inside its delay. Had the delay clock kept running, the
    // two seconds that follow would have taken it all the way to 1.
    tw.moveLocalX(other, 1.0f, 1.0f).delay(0.5f);
    run(0.25f);
    tw.pauseAll();
    const float x = o->localPosition().x;
    run(2.0f);
    EXPECT_EQ(o->localPosition().x, x);
    EXPECT_EQ(other->localPosition().x, 0.0f);
    EXPECT_EQ(tw.count(), 2u);
}

TEST_F(TweenFixture, LaterCreatedTweenDecides) {
    tw.moveLocalX(o, -5.0f, 1.0f).ease(Ease::Linear).delay(0.5f); // created first, starts later: still loses
    tw.moveLocalX(o, 5.0f, 2.0f).ease(Ease::Linear);
    run(1.0f);
    // The first tween is active from 0.5 s and pulls towards -5, but the later-created one has the
    // last word: half-way through its two seconds, 5 * 0.5 = 2.5.
    EXPECT_FLOAT_EQ(o->localPosition().x, 2.5f);
    run(1.0f);
    EXPECT_FLOAT_EQ(o->localPosition().x, 5.0f);
    // Cleared by hand so that only the tween's own write can set it again.
    o->hasChanged = false;
    tw.moveLocalX(o, 6.0f, 1.0f);
    w.step(0.125f);
    EXPECT_TRUE(o->hasChanged);
}

TEST_F(TweenFixture, CallbacksMayMakeAndKillTweens) {
    Object* other = w.create("other");
    Tween victim = tw.moveLocalX(other, 1.0f, 1.0f);
    int made = 0;
    tw.moveLocalX(o, 1.0f, 0.25f).onComplete([&] {
        // Kills another object's tween and adds 200 new ones while the system is in the middle of
        // its update, so its storage must withstand removal and growth during the pass.
        tw.killTweensOf(other);
        for (int i = 0; i < 200; ++i)
            tw.scale(o, 2.0f, 0.25f).onComplete([&] { ++made; });
    });
    // A setter that kills its own tween, and a callback that kills the tween that ran it.
    Tween self;
    // The handle is declared beforehand so that the lambda can capture it by reference; the
    // assignment has filled it by the time run() steps a frame.
    self = tw.to(
        o, [] { return 0.0f; }, [&](float) { self.kill(); }, 1.0f, 1.0f);
    Tween own;
    own = tw.moveLocalY(o, 1.0f, 0.25f).onComplete([&] { own.kill(); });
    run(1.0f);
    EXPECT_FALSE(victim.alive());
    EXPECT_FALSE(self.alive());
    EXPECT_EQ(made, 200);
    EXPECT_EQ(o->localScale(), Vec3(2.0f));
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenFixture, SceneChangeDropsTweensOfGoneTargets) {
    // A function-local static is initialised once per process, so running the test again does not
    // register the scene name twice.
    static const bool registered = [] {
        SceneList::add("TweenTestA", [](World& w) { w.create("inScene"); });
        return true;
    }();
    (void)registered;
    w.loadSceneNow("TweenTestA");
    Object* inScene = w.find("inScene");
    Object* kept = w.create("kept");
    w.keepAcrossLoads(kept);
    // The five-second delay keeps this tween pending, so it can leave the count only because its
    // target goes.
    tw.moveLocalX(inScene, 1.0f, 1.0f).delay(5.0f);
    tw.moveLocalX(kept, 1.0f, 1.0f).delay(0.5f);
    EXPECT_EQ(tw.count(), 2u);
    // Loading the same scene again replaces its object. The count is read without a step, so the
    // orphaned tween must be gone at once, while the one on the kept object stays.
    w.loadSceneNow("TweenTestA");
    EXPECT_EQ(tw.count(), 1u);
    run(2.0f);
    EXPECT_EQ(kept->localPosition().x, 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// Rotation modes

TEST_F(TweenFixture, ShortestRotationTakesHalfTurnFrom180ToMinus360) {
    o->setLocalEulerAngles({0, 0, 180});
    const Quat start = o->localRotation();
    // As numbers the way from 180 to -360 is 540 degrees, but as orientations it is only 180.
    // Half-way is therefore 90 degrees from the start.
    tw.rotateLocal(o, {0, 0, -360}, 1.0f).ease(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(angleBetween(o->localRotation(), start), 90.0f, 1e-2f);
    run(0.5f);
    EXPECT_NEAR(angleBetween(o->localRotation(), identityQuat()), 0.0f, 1e-2f);
    // Compares the components themselves, so it is stricter than angleBetween, which would also
    // accept the negated quaternion.
    EXPECT_EQ(o->localRotation(), quatFromEuler({0, 0, -360})); // ends exactly on the target
}

TEST_F(TweenFixture, FullTurnInterpolatesEulerNumbers) {
    tw.rotateLocal(o, {0, 0, -360}, 1.0f, RotateMode::FullTurn).ease(Ease::Linear);
    // A quarter of -360 is -90, which reads back as 270.
    run(0.25f);
    EXPECT_NEAR(o->localEulerAngles().z, 270.0f, 1e-2f);
    run(0.25f);
    EXPECT_NEAR(o->localEulerAngles().z, 180.0f, 1e-2f);
    run(0.5f);
    EXPECT_NEAR(angleBetween(o->localRotation(), identityQuat()), 0.0f, 1e-2f);
    // The same target the short way is no turn at all.
    Object* b = w.create("b");
    tw.rotateLocal(b, {0, 0, -360}, 1.0f).ease(Ease::Linear);
    // Checked half-way because the end cannot tell the modes apart: FullTurn would be 180 degrees
    // off here, yet both finish at identity.
    run(0.5f);
    EXPECT_NEAR(angleBetween(b->localRotation(), identityQuat()), 0.0f, 1e-2f);
}

TEST_F(TweenFixture, AxisAddModes) {
    // The starting quarter turn about y makes the object's own x axis differ from the world's.
    // From identity both modes would give the same result.
    const Quat q0 = quatFromEuler({0, 90, 0});
    Object* a = w.create("a");
    Object* b = w.create("b");
    a->setRotation(q0);
    b->setRotation(q0);
    tw.rotateLocal(a, {90, 0, 0}, 1.0f, RotateMode::LocalAxisAdd);
    tw.rotateLocal(b, {90, 0, 0}, 1.0f, RotateMode::WorldAxisAdd);
    run(1.0f);
    // Multiplying on the right turns about the object's own axis, on the left about the world's.
    // The last check makes sure the two results really differ.
    EXPECT_NEAR(angleBetween(a->rotation(), q0 * angleAxis(90, kRight)), 0.0f, 1e-2f);
    EXPECT_NEAR(angleBetween(b->rotation(), angleAxis(90, kRight) * q0), 0.0f, 1e-2f);
    EXPECT_GT(angleBetween(a->rotation(), b->rotation()), 45.0f);

    // A whole turn about the own y axis passes its far side midway; incremental loops keep adding.
    tw.rotateLocal(o, {0, -360, 0}, 1.0f, RotateMode::LocalAxisAdd).ease(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(angleBetween(o->localRotation(), identityQuat()), 180.0f, 1e-2f);
    Object* c = w.create("c");
    tw.rotateLocal(c, {0, 0, 90}, 1.0f, RotateMode::LocalAxisAdd)
        .ease(Ease::Linear)
        .loops(-1, LoopType::Incremental);
    // One and a half loops of 90 degrees make 135; a restarting loop would be back at 45.
    run(1.5f);
    EXPECT_NEAR(angleBetween(c->localRotation(), angleAxis(135, kForward)), 0.0f, 1e-2f);
}

TEST_F(TweenFixture, ShortestIncrementalLoopAddsOnlyTheDifference) {
    o->setLocalEulerAngles({0, 0, 30});
    tw.rotateLocal(o, {0, 0, 360}, 1.0f).ease(Ease::Linear).loops(-1, LoopType::Incremental);
    // The short way from 30 to 360 is -30 per loop, so two loops give 30 - 60 = -30, read as 330.
    run(2.0f);
    EXPECT_NEAR(o->localEulerAngles().z, 330.0f, 1e-2f);
    // This reading settles it. Adding the Euler difference of 330 per loop would also show 330
    // after two loops, but 135 after two and a half, where the short way gives 315.
    run(0.5f);
    EXPECT_NEAR(o->localEulerAngles().z, 315.0f, 1e-2f);
}

// ---------------------------------------------------------------------------------------------------
// Jump, shake, colour

TEST_F(TweenFixture, JumpRisesAndLandsOnTarget) {
    o->setLocalPosition({0, 1, 0});
    // Height 3 in two hops over one second: each hop takes 0.5 s and peaks at its middle, so at
    // 0.25 s y is 1 + 3 = 4 and x has covered a quarter of the way to 2.
    tw.jumpLocal(o, {2, 1, 4}, 3.0f, 2, 1.0f).ease(Ease::Linear);
    run(0.25f);
    EXPECT_NEAR(o->localPosition().y, 4.0f, 1e-4f); // top of the first hop
    EXPECT_NEAR(o->localPosition().x, 0.5f, 1e-4f);
    run(0.25f);
    EXPECT_NEAR(o->localPosition().y, 1.0f, 1e-4f); // touching down between hops
    run(0.5f);
    EXPECT_EQ(o->localPosition(), Vec3(2, 1, 4));
}

TEST_F(TweenFixture, ShakeReturnsToStartAndRepeatsWithSeed) {
    // Builds its own seeded world for each call, so equal seeds must give the same rotations frame
    // by frame and nothing carries over between calls.
    auto shake = [](uint32_t seed, std::vector<Quat>& out) {
        World world;
        world.random().seed(seed);
        Object* x = world.create("x");
        x->setLocalEulerAngles({0, 0, 30});
        const Quat start = x->localRotation();
        tweens(world).shakeRotation(x, 1.0f, Vec3(0, 0, 8), 20, 90.0f);
        float widest = 0.0f;
        // Seventy frames are about 1.17 s, longer than the one-second shake, so the last samples
        // are taken at rest and the exact return to the start can be checked.
        for (int i = 0; i < 70; ++i) {
            world.step(1 / 60.f);
            out.push_back(x->localRotation());
            widest = std::max(widest, angleBetween(x->localRotation(), start));
            const Vec3 e = x->localEulerAngles();
            // An angle just under 360 is as good as one just over 0. Shifting by 180 before the
            // remainder brings both close to 180: 359.9995 becomes 179.9995.
            EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f), 180.0f, 1e-3f); // a z-only shake stays about z
        }
        // The lower bound proves that the shake moves at all; the upper one holds it to its
        // strength of 8 degrees, with a little room for rounding.
        EXPECT_GT(widest, 1.0f);
        EXPECT_LE(widest, 8.0f + 1e-3f);
        EXPECT_EQ(x->localRotation(), start);
    };
    std::vector<Quat> a, b, c;
    shake(7, a);
    shake(7, b);
    shake(8, c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(TweenFixture, ColourTweens) {
    auto* sprite = o->add<SpriteRenderer>();
    sprite->color = {1, 0, 0, 1};
    tw.fade(sprite, 0.0f, 1.0f).ease(Ease::Linear);
    // Starts at 2 s, well after the fade has ended, and finishes at 3 s, which is where the two
    // runs of 0.5 s and 2.5 s end.
    tw.color(sprite, {0, 0, 1, 0.2f}, 1.0f).ease(Ease::Linear).delay(2.0f);
    run(0.5f);
    EXPECT_EQ(sprite->color, Color(1, 0, 0, 0.5f));
    run(2.5f);
    EXPECT_EQ(sprite->color, Color(0, 0, 1, 0.2f));

    // A shared material is copied first, so the other renderer keeps its colour.
    auto shared = makeMaterial("m", {1, 1, 1, 1});
    Object* b = w.create("b");
    auto* ra = o->add<MeshRenderer>();
    auto* rb = b->add<MeshRenderer>();
    ra->material = rb->material = shared;
    // Afterwards the material has to be read through the renderer, since it no longer points at
    // the shared one.
    tw.fadeMaterial(ra, 0.0f, 1.0f);
    run(1.0f);
    EXPECT_EQ(ra->material->color.w, 0.0f);
    EXPECT_EQ(rb->material->color.w, 1.0f);

    // Getter/setter tweens, as UI images use them.
    Color image{1, 1, 1, 1};
    Vec3 offset{0.0f};
    // The getter supplies the start value and the setter receives each frame's result. Both
    // capture locals by reference and the tweens are only half done when the test ends, so no
    // frame may be stepped after those locals are gone.
    tw.to(
          o, [&] { return image; }, [&](Color c) { image = c; }, Color(0, 0, 0, 0), 1.0f)
        .ease(Ease::Linear);
    tw.to(
          o, [&] { return offset; }, [&](Vec3 v) { offset = v; }, Vec3(2, 0, 0), 1.0f)
        .ease(Ease::Linear);
    run(0.5f);
    EXPECT_EQ(image, Color(0.5f));
    EXPECT_EQ(offset, Vec3(1, 0, 0));
}

// ---------------------------------------------------------------------------------------------------
// Designer animations

TEST_F(TweenFixture, TweenAnimationRestartAndPlayById) {
    o->add<TweenAnimation>(TweenAnimationDef{.id = "scale1",
                                             .kind = TweenAnimKind::Scale,
                                             .end = {2, 2, 2},
                                             .duration = 1.0f,
                                             .delay = 0.5f,
                                             .ease = Ease::Linear});
    o->add<TweenAnimation>(TweenAnimationDef{.id = "rotate1",
                                             .kind = TweenAnimKind::Rotate,
                                             .end = {0, 90, 0},
                                             .duration = 1.0f,
                                             .ease = Ease::Linear,
                                             .autoplay = false});
    // Covers the 0.5 s delay and the 1 s scaling exactly. The rotation has autoplay off, so it
    // must not have moved.
    run(1.5f);
    EXPECT_EQ(o->localScale(), Vec3(2.0f));
    EXPECT_EQ(o->localRotation(), identityQuat());

    o->setLocalScale(Vec3(5.0f));
    restartById(*o, "scale1"); // rewinds to the first captured start, then waits its delay again
    EXPECT_EQ(o->localScale(), Vec3(1.0f));
    // Half a second of delay and half of the scaling: 1 + 0.5 = 1.5. Starting from the 5 written
    // above would give 3.5.
    run(1.0f);
    EXPECT_FLOAT_EQ(o->localScale().x, 1.5f);
    run(0.5f);
    EXPECT_EQ(o->localScale(), Vec3(2.0f));

    playById(*o, "rotate1");
    run(0.5f);
    EXPECT_NEAR(o->localEulerAngles().y, 45.0f, 1e-3f);
    // An unknown id does nothing: the rotation already under way carries on to 90.
    restartById(*o, "nothing");
    run(0.5f);
    EXPECT_NEAR(o->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(tw.count(), 2u); // kept for the next restart
    w.destroy(o);
    w.step(0.125f);
    EXPECT_EQ(tw.count(), 0u);
}

TEST(TweenCallbacks, AnOwnedCallbackIsSkippedOnceItsOwnerIsRemoved) {
    fb::World w;
    struct Maker : fb::Behaviour {
        int* calls;
        explicit Maker(int* c) : calls(c) {}
    };
    int calls = 0;
    fb::Object* target = w.create("target");
    fb::Object* maker = w.create("maker");
    auto* m = maker->add<Maker>(&calls);
    fb::tweens(w).moveLocal(target, {1, 0, 0}, 0.5f).onComplete([m] { ++*m->calls; }, *m);
    // Adds 10 where the first callback adds 1, so the total tells which of them ran: 11 means each
    // ran once.
    fb::tweens(w).moveLocal(target, {1, 0, 0}, 0.5f).onComplete([&calls] { calls += 10; }, *m);
    maker->setActive(false); // inactive is not gone: that callback still runs
    // Forty frames are about 0.67 s, enough for a 0.5 s tween to finish.
    for (int i = 0; i < 40; ++i)
        w.step(1.0f / 60.0f);
    EXPECT_EQ(calls, 11);
    maker->setActive(true);
    // The callback reads through its behaviour, so it must not run once that is removed. Only the
    // callback is dropped: the tween belongs to the target and still takes it to 2.
    fb::tweens(w).moveLocal(target, {2, 0, 0}, 0.5f).onComplete([m] { ++*m->calls; }, *m);
    w.destroy(maker);
    for (int i = 0; i < 40; ++i)
        w.step(1.0f / 60.0f);
    EXPECT_EQ(calls, 11);
    EXPECT_FLOAT_EQ(target->localPosition().x, 2.0f);
}

TEST(TweenCallbacks, TweensMadeInBehaviourCodeBindToTheirMaker) {
    fb::World w;
    // Static because a member function of a local struct cannot use the enclosing function's
    // ordinary locals. It keeps its value between runs of the test, hence the reset below.
    static int calls = 0;
    calls = 0;
    struct Maker : fb::Behaviour {
        fb::Ref<fb::Object> target;
        void start() override {
            // No owner is passed here, unlike in the test above: the tween has to pick up its
            // maker from being created inside start, or the captured pointer could outlive it.
            fb::tweens(world()).moveLocal(target, {1, 0, 0}, 0.5f).onComplete([this] { bump(); });
        }
        void bump() { ++calls; }
    };
    fb::Object* target = w.create("target");
    // A template sets the field before start runs.
    fb::Prefab maker = [&](fb::Object& root) { root.add<Maker>()->target = target; };
    w.instantiate(maker, {0, 0, 0});
    fb::Object* gone = w.instantiate(maker, {0, 0, 0});
    // Destroyed before any frame is stepped. Its callback must not be counted, even though the
    // shared target lives on.
    w.destroy(gone);
    for (int i = 0; i < 40; ++i)
        w.step(1.0f / 60.0f);
    EXPECT_EQ(calls, 1); // only the maker that is still there
}
