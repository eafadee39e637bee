// The padlock as a player meets it: the key pushed in, turned a quarter turn, the shackle sprung and locked.
#include "interaction/drag.h"
#include "platform/gesture/gesture.h"
#include "tests/toy_harness.h"
#include "toys/motion/padlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

struct Lock {
    ToyHarness h{"Padlock"};
    Object* key = h.get("key");
    Object* shackle = h.get("Shackle");
    lockScene* lock = h.component<lockScene>("Padlock");
    SelectableDial* dial = key->get<SelectableDial>();

    float shackleAngle() const { return shackle->localEulerAngles().x; }
    bool buttonShown() const {
        Object* b = h.find("buttonlock");
        return b && b->activeInHierarchy();
    }
    // Up into the lock by `pixels`, as a finger slides the key.
    void slide(float pixels) { h.drag("key", {0.0f, pixels}, 6); }
    // A finger on the key's bow circles round the key's middle, from below it towards its right (a
    // counter-clockwise turn) by `degrees`.
    void turn(float degrees) {
        const Vec2 centre = h.screenOfPoint(key->position());
        const Vec2 grip = h.screenOf("key");
        const float r = glm::length(grip - centre);
        const float from = std::atan2(grip.y - centre.y, grip.x - centre.x);
        h.press(grip);
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            const float a = from + glm::radians(degrees) * static_cast<float>(i) / steps;
            h.moveTo(centre + r * Vec2(std::cos(a), std::sin(a)));
        }
        h.release();
    }
};

} // namespace

TEST(Padlock, AKeyPartWayInStaysOnItsRailAndCanBePulledBack) {
    Lock l;
    const float start = l.key->localPosition().z;
    l.slide(15.0f);
    EXPECT_GT(l.key->localPosition().z, start);
    EXPECT_LT(l.key->localPosition().z, -7.3f);
    EXPECT_FALSE(l.dial->enabled());
    EXPECT_NE(l.key->get<drag_key>(), nullptr);
    l.slide(-400.0f); // pulled back: held at the outer stop
    EXPECT_FLOAT_EQ(l.key->localPosition().z, -9.06f);
    EXPECT_FLOAT_EQ(l.key->localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(l.key->localPosition().y, 8.93f);
    EXPECT_FALSE(l.lock->mayOpen());
}

TEST(Padlock, AKeyPushedToItsStopClicksAndCanThenOnlyTurn) {
    Lock l;
    l.h.press("key");
    const Vec2 at = l.h.w.input().pointerPosition();
    l.h.moveTo(at + Vec2(0.0f, 300.0f));
    // The finger is still down: the handle is gone, the dial is on, and the key clicked home.
    EXPECT_EQ(l.key->get<drag_key>(), nullptr);
    EXPECT_TRUE(l.dial->enabled());
    EXPECT_TRUE(l.lock->mayOpen());
    EXPECT_EQ(l.h.soundsStarted(), std::vector<std::string>{"padlock/click"});
    l.h.moveTo(at + Vec2(0.0f, -300.0f));
    l.h.release();
    EXPECT_FLOAT_EQ(l.key->localPosition().z, -7.3f); // it no longer slides out
}

TEST(Padlock, AQuarterTurnOpensOnceAndTheButtonLocksItAgain) {
    Lock l;
    l.slide(300.0f);
    const float closed = l.shackleAngle();
    l.h.clearRecords();
    l.turn(60.0f);
    EXPECT_FALSE(l.buttonShown()) << "opens at exactly 90 only";
    l.turn(60.0f); // pushed past the stop: held on 90
    EXPECT_FLOAT_EQ(l.dial->angle(), 90.0f);
    EXPECT_TRUE(l.buttonShown());
    EXPECT_EQ(l.h.soundsStarted(), std::vector<std::string>{"padlock/clunk"});
    EXPECT_EQ(l.h.pulses(), std::vector<std::string>{"pulse 40 120"});
    l.h.seconds(0.5f);
    EXPECT_NEAR(l.shackleAngle(), closed + 50.0f, 0.01f);

    // Back a little and to 90 again without the button: it is open already, nothing more happens.
    l.h.clearRecords();
    l.turn(-30.0f);
    l.turn(40.0f);
    EXPECT_FLOAT_EQ(l.dial->angle(), 90.0f);
    EXPECT_TRUE(l.h.soundsStarted().empty());
    l.h.seconds(0.5f);
    EXPECT_NEAR(l.shackleAngle(), closed + 50.0f, 0.01f);

    l.h.click("buttonlock");
    l.h.seconds(0.3f);
    EXPECT_FALSE(l.buttonShown());
    EXPECT_NEAR(l.shackleAngle(), closed, 0.01f);
    EXPECT_FLOAT_EQ(l.dial->angle(), 0.0f);
    EXPECT_TRUE(l.dial->enabled());

    l.h.clearRecords();
    l.turn(100.0f);
    EXPECT_TRUE(l.buttonShown()) << "the next quarter turn opens it again";
    l.h.seconds(0.5f);
    EXPECT_NEAR(l.shackleAngle(), closed + 50.0f, 0.01f);
}

// The shackle's turns go to absolute angles: locking while it is still springing open closes it exactly.
TEST(Padlock, LockingDuringTheOpeningClosesTheShackleExactly) {
    Lock l;
    l.slide(300.0f);
    const float closed = l.shackleAngle();
    for (int round = 0; round < 3; ++round) {
        l.turn(100.0f);
        ASSERT_TRUE(l.buttonShown());
        l.h.frames(6); // 0.1 s into the 0.4 s opening
        l.h.click("buttonlock");
        l.h.seconds(0.6f);
        EXPECT_NEAR(l.shackleAngle(), closed, 0.01f) << "round " << round;
    }
}
