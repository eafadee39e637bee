// The desk fan, the tilt cube, the tap spinner and the pop-up boxes, driven as a player drives them.
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/render/components.h"
#include "platform/window/tilt_keys.h"
#include "tests/toy_harness.h"
#include "toys/motion/desk_toys.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// The blades' turn about their axis, degrees.
float bladeAngle(const Object& wings) {
    // Holds only for a turn purely about local z, where z is the sine and w the cosine of half the
    // angle. The result lies between -360 and 360, and the same pose can read 360 degrees apart,
    // since q and -q are one rotation.
    const Quat q = wings.localRotation();
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
}

// Degrees the blades turn over `frames` frames.
float bladeTurn(ToyHarness& h, int frames) {
    Object* wings = h.get("Wings");
    float total = 0.0f;
    float last = bladeAngle(*wings);
    for (int i = 0; i < frames; ++i) {
        h.frames(1);
        const float now = bladeAngle(*wings);
        // The fold takes out both the wrap and the sign change of the quaternion. A step from 350
        // to 10 degrees differs by 340 and counts as 20. A step over 180 degrees would read too
        // short, but full speed is only about 20 degrees a frame.
        float d = std::fmod(std::fabs(now - last), 360.0f);
        if (d > 180.0f) d = 360.0f - d;
        // Steps are added without direction, so the total can pass 360 and turning backwards would
        // add to it as well.
        total += d;
        last = now;
    }
    return total;
}

} // namespace

// [SECTION] fan

TEST(DeskFan, OnThenOffRunsDownAndAPressInTheRunDownIsFullSpeedAtOnce) {
    ToyHarness h("DeskFan");
    auto* fan = h.component<fanScript>("DeskFan");
    Object* btn = h.get("btn");
    h.tap("btn");
    EXPECT_TRUE(fan->switchedOn());
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"fan/run"});
    h.seconds(0.2f);
    EXPECT_NEAR(btn->localPosition().x, fanScript::kPressedIn.x, 1e-3f);
    // Eighteen frames at 60 a second make 0.3 s, which is one whole turn at full speed. The 25
    // degrees of slack is a little more than the 20 degrees of a single frame.
    EXPECT_NEAR(bladeTurn(h, 18), 360.0f, 25.0f) << "a turn per 0.3 s";

    // Emptied here so that the list below holds only what the second press started.
    h.clearRecords();
    h.tap("btn");
    EXPECT_FALSE(fan->switchedOn());
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"fan/rundown"});
    h.seconds(0.2f);
    EXPECT_NEAR(btn->localPosition().x, fanScript::kPoppedOut.x, 1e-3f);
    h.seconds(1.0f);
    // At 0.8 s a turn, 0.3 s gives 0.3 / 0.8 * 360 = 135 degrees, well inside the limits of 60 and
    // 200.
    const float slow = bladeTurn(h, 18); // 0.8 s a turn by now
    EXPECT_LT(slow, 200.0f);
    EXPECT_GT(slow, 60.0f);

    h.tap("btn"); // within the run-down
    EXPECT_TRUE(fan->switchedOn());
    EXPECT_FLOAT_EQ(fan->turnTime(), fanScript::kFullSpeedTurn);
    EXPECT_NEAR(bladeTurn(h, 18), 360.0f, 25.0f);
    // Longer than the 3.5 s after which the next test finds the fan at a standstill, so a run-down
    // left going would have slowed the blades by now.
    h.seconds(4.0f); // the stopped run-down never slows it
    EXPECT_NEAR(bladeTurn(h, 18), 360.0f, 25.0f);
}

TEST(DeskFan, RunsDownToAStandstillAndAMissDoesNothing) {
    ToyHarness h("DeskFan");
    auto* fan = h.component<fanScript>("DeskFan");
    h.tap(Vec2(60.0f, 900.0f)); // empty space
    EXPECT_FALSE(fan->switchedOn());
    EXPECT_TRUE(h.soundsStarted().empty());
    h.tap("btn");
    h.seconds(1.0f);
    h.tap("btn");
    h.seconds(3.5f);
    // A turn time of zero means standing still, not endlessly fast: the blades are measured as
    // well to prove it.
    EXPECT_FLOAT_EQ(fan->turnTime(), 0.0f);
    EXPECT_NEAR(bladeTurn(h, 30), 0.0f, 1e-3f);
    // The head turned back and stopped swinging.
    EXPECT_NEAR(h.get("FanHead")->localEulerAngles().y, fanScript::kHeadTurned.y, 0.05f);
}

// [SECTION] tilt

TEST(TiltCube, PushesOnlyPastTheThresholdAndThenWithTheFullForce) {
    struct Case {
        Vec3 a;
        Vec3 force;
    };
    // A diagonal push keeps its full size of 20 and splits it evenly, about 14.14 on each axis.
    const float s = 20.0f / std::sqrt(2.0f);
    // What is compared with the threshold is x squared plus y squared; z has no part in it. 0.15
    // and 0.15 give 0.0225 + 0.0225 = 0.045 and no push, while 0.23 alone gives 0.0529 and the
    // whole 20. Past the threshold only the direction matters: x changes sign and y keeps it.
    const Case cases[] = {
        {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f}},     // flat
        {{0.15f, 0.15f, -0.98f}, {0.0f, 0.0f, 0.0f}},  // 0.045: below
        {{0.23f, 0.0f, -0.97f}, {-20.0f, 0.0f, 0.0f}}, // 0.053: just past: full size, x mirrored
        {{1.0f, 0.0f, 0.0f}, {-20.0f, 0.0f, 0.0f}},    // on its edge: the same push
        {{0.0f, -1.0f, 0.0f}, {0.0f, -20.0f, 0.0f}},   // upright
        {{-0.5f, 0.5f, -0.7f}, {s, s, 0.0f}},
    };
    for (const Case& c : cases) {
        const Vec3 f = tilt::forceFor(c.a);
        EXPECT_NEAR(f.x, c.force.x, 1e-4f) << c.a.x << " " << c.a.y;
        EXPECT_NEAR(f.y, c.force.y, 1e-4f) << c.a.x << " " << c.a.y;
        EXPECT_EQ(f.z, 0.0f);
    }
}

TEST(TiltCube, TheCubeRestsFlatAndSlidesTowardsTheEdgeThatGoesDown) {
    ToyHarness h("TiltCube");
    Object* cube = h.get("Cube");
    h.w.input().setAcceleration({0.0f, 0.0f, -1.0f});
    h.seconds(2.0f); // settles wherever the start left it
    // Later positions are compared with this one on the screen and not in the world, because the
    // push has x mirrored and the player judges by what is seen.
    const Vec2 rest = h.screenOf(*cube);
    h.seconds(1.0f);
    EXPECT_NEAR(glm::length(h.screenOf(*cube) - rest), 0.0f, 1.0f) << "still at rest while flat";

    h.w.input().setAcceleration(simulatedTilt({.right = true}));
    h.seconds(0.4f);
    EXPECT_GT(h.screenOf(*cube).x, rest.x + 50.0f) << "right edge down: slides right on screen";
    h.w.input().setAcceleration(simulatedTilt({.up = true}));
    // Read after the tilt changes but before another frame runs, so the slide to the right just
    // made does not count towards the upward distance.
    const float y0 = h.screenOf(*cube).y;
    h.seconds(0.4f);
    EXPECT_GT(h.screenOf(*cube).y, y0 + 50.0f) << "top edge down: slides up the screen";
}

TEST(TiltKeys, ArrowKeysTipTheSimulatedPhone) {
    const float s = std::sin(glm::radians(kTiltKeyDegrees)), c = std::cos(glm::radians(kTiltKeyDegrees));
    struct Case {
        TiltKeys keys;
        Vec3 a;
    };
    // Opposite keys cancel out. With right and up together the two turns combine, and the length
    // stays one: s²c² + s² + c⁴ = c²(s² + c²) + s² = 1.
    const Case cases[] = {
        {{}, {0.0f, 0.0f, -1.0f}},
        {{.right = true}, {s, 0.0f, -c}},
        {{.left = true}, {-s, 0.0f, -c}},
        {{.up = true}, {0.0f, s, -c}},
        {{.down = true}, {0.0f, -s, -c}},
        {{.left = true, .right = true}, {0.0f, 0.0f, -1.0f}},
        {{.right = true, .up = true}, {s * c, s, -c * c}},
    };
    for (const Case& k : cases) {
        const Vec3 a = simulatedTilt(k.keys);
        EXPECT_NEAR(a.x, k.a.x, 1e-5f);
        EXPECT_NEAR(a.y, k.a.y, 1e-5f);
        EXPECT_NEAR(a.z, k.a.z, 1e-5f);
        EXPECT_NEAR(glm::length(a), 1.0f, 1e-5f) << "one g";
    }
    // A phone's accelerometer reports the push that holds it up: lying flat, +9.8 out of the screen.
    const float flat[3] = {0.0f, 0.0f, 9.80665f};
    // The reading is divided by g and its sign turned round, which makes a flat phone agree with
    // simulatedTilt when no key is down.
    EXPECT_NEAR(accelerometerReading(flat).z, -1.0f, 1e-5f);
}

// [SECTION] spinner

TEST(TapSpinner, EachTapSpinsItFasterAndRestartsTheWhirrWhosePitchFollowsTheSpin) {
    ToyHarness h("TapSpinner");
    auto* whirr = h.component<AudioSource>("Top");
    auto* rb = h.component<Rigidbody>("Top");
    float last = 0.0f;
    for (int i = 0; i < 4; ++i) {
        h.clearRecords();
        h.tap(Vec2(540.0f, 300.0f)); // anywhere
        h.frames(2);
        EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"whirr"});
        const float spin = glm::length(rb->angularVelocity());
        EXPECT_GT(spin, last + 1.0f);
        // The pitch is the spin in radians a second over 20, so a spin of 10 plays at half pitch
        // and 20 at the recorded one.
        EXPECT_NEAR(whirr->pitch(), spin / 20.0f, 0.02f);
        last = spin;
    }
    h.seconds(3.0f);
    const float slower = glm::length(rb->angularVelocity());
    EXPECT_LT(slower, last);
    EXPECT_NEAR(whirr->pitch(), slower / 20.0f, 0.01f);
    EXPECT_TRUE(Log::contains("value of velocity is = "));
}

// [SECTION] pop-up boxes

TEST(PopUpBoxes, AFigureThroughBothBoxesPopsUpSoundsAndDrops) {
    ToyHarness h("PopUpBoxes");
    Object* jelly = h.get("Jelly");
    auto* anim = jelly->get<Animator>();
    auto* body = jelly->get<Rigidbody>();
    const Vec2 from = h.screenOf("Jelly");
    h.press(from);
    // Into box1.
    int frame = 0;
    // Finds where world x lies on the screen at the figure's own height and depth, then goes there
    // from the finger's present place in ten equal moves. One single jump could skip a box without
    // ever touching it. The finger stays down between calls.
    auto slideTo = [&](float x) {
        const Vec2 to = h.screenOfPoint({x, jelly->position().y, jelly->position().z});
        const Vec2 start = h.w.input().pointerPosition();
        for (int i = 1; i <= 10; ++i, ++frame)
            h.moveTo(start + (to - start) * (static_cast<float>(i) / 10.0f));
    };
    slideTo(-1.3f);
    EXPECT_TRUE(anim->getBool("playIt"));
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"jelly/boing"});
    EXPECT_EQ(h.pulses().size(), 1u);
    // Cleared after the entry was checked, so the pulse counted next belongs to leaving box1.
    // Leaving pulses at once, but its sound waits.
    h.clearRecords();
    slideTo(0.0f); // out of box1: the bloop comes 0.3 s later
    EXPECT_FALSE(anim->getBool("playIt"));
    EXPECT_EQ(h.pulses().size(), 1u);
    EXPECT_TRUE(h.soundsStarted().empty());
    h.seconds(0.35f);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"pop/bubble/3"});
    h.clearRecords();
    // Entering the second box hands the figure over to physics while the finger is still down, so
    // these checks come before the release.
    slideTo(1.5f);
    EXPECT_EQ(h.pulses().size(), 1u);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    EXPECT_TRUE(anim->getBool("playIt"));
    EXPECT_FLOAT_EQ(jelly->getInChildren<SkinnedMeshRenderer>()->getBlendShapeWeight(0), 0.0f);
    h.release();
    const float y = jelly->position().y;
    h.seconds(0.5f);
    EXPECT_LT(jelly->position().y, y - 0.5f) << "dropped under gravity";
    h.seconds(1.0f);
    EXPECT_NE(h.find("Jelly"), nullptr) << "the next figure is waiting";
}

TEST(PopUpBoxes, ALongPlayKeepsMakingFiguresWithoutPilingThemUp) {
    ToyHarness h("PopUpBoxes");
    for (int round = 0; round < 12; ++round) {
        // After a drop the line needs a moment to bring the next figure; without this wait the
        // drag could find nothing to hold.
        if (!h.find("Jelly")) h.seconds(1.0f);
        ASSERT_NE(h.find("Jelly"), nullptr) << round;
        h.drag("Jelly", {900.0f, 0.0f}, 20);
        h.seconds(0.5f);
    }
    h.seconds(6.0f);
    EXPECT_GE(h.component<JellyFeeder>("JellyLine")->figuresMade(), 12);
    // Counts objects that have an Animator but no hitCol1. Two are allowed, so that a figure still
    // on its way out may overlap the one waiting.
    size_t figures = 0;
    h.w.forEachObject(
        [&](Object& o) { figures += o.get<hitCol1>() == nullptr && o.get<Animator>() ? 1 : 0; });
    EXPECT_LE(figures, 2u);
}
