// The bowling lane and its menu, played headless: the shot, the pins' fall rule, the round's count and panel,
// the stored total and chances across rounds and a reopened store, and nothing passing through the lane.
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "shell/stored_values.h"
#include "tests/toy_harness.h"
#include "toys/motion/bowling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// The lane, loaded and settled.
struct Lane : ToyHarness {
    Lane() : ToyHarness("Bowling") { frames(30); }
    Object* ball() { return get("Bowling Ball"); }
    Ball* shot() { return ball()->get<Ball>(); }
    GameManager* manager() { return w.findComponent<GameManager>(); }
    Object* pin(int i) { return find("Pin" + std::to_string(i)); }
    int standingPins() {
        return static_cast<int>(w.findAllWithTag("pins").size() + w.findAllWithTag("hitPin").size());
    }
    // Drops the ball into the pit, which is "Ground" and inside "Finish".
    void dropInPit() {
        Object* b = ball();
        b->setPosition({0.0f, b->position().y - 0.1f, 5.7f});
        b->get<Rigidbody>()->setVelocity(Vec3(0.0f));
    }
};

int logCount(std::string_view line) {
    return static_cast<int>(std::count(Log::lines().begin(), Log::lines().end(), std::string(line)));
}

} // namespace

TEST(BowlingPins, FallRuleOnWorldRotations) {
    struct Case {
        Quat q; // w, x, y, z
        bool fallen;
    };
    const Case cases[] = {
        {Quat(0.7071f, -0.7071f, 0.0f, 0.0f), false},  // the standing pose, -90 degrees about x
        {Quat(0.98f, -0.2f, 0.0f, 0.0f), false},       // tipped back towards upright, still below the line
        {Quat(0.9987f, -0.05f, 0.0f, 0.0f), true},     // past -11.48 degrees about x
        {Quat(0.995f, -0.1f, 0.0f, 0.0f), true},       // on the line itself
        {Quat(0.5f, -0.5f, 0.5f, 0.5f), false},        // z and y both inside
        {Quat(0.5f, -0.5f, 0.5f, -0.5f), true},        // lying on its side one way: z < -0.1
        {Quat(0.5f, -0.5f, -0.5f, 0.5f), true},        // and the other: y < -0.3
        {Quat(0.7071f, -0.7071f, -0.3f, 0.0f), false}, // y exactly -0.3 still stands
        {identityQuat(), true},                        // lying flat along the lane
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinFall::hasFallen(c.q), c.fallen) << c.q.x << " " << c.q.y << " " << c.q.z << " " << c.q.w;
}

TEST(BowlingPins, StandStillInTheirPoseUntilHit) {
    Lane lane;
    lane.seconds(3.0f);
    EXPECT_EQ(lane.standingPins(), 10);
    EXPECT_EQ(lane.manager()->score(), 0);
    for (int i = 1; i <= 10; ++i) {
        const Quat q = lane.pin(i)->rotation();
        EXPECT_FALSE(PinFall::hasFallen(q)) << i;
        EXPECT_LT(glm::length(lane.pin(i)->get<Rigidbody>()->velocity()), 0.01f) << i;
    }
}

TEST(BowlingShot, PressOnTheBallReleaseAnywhereStrongerEachShot) {
    Lane lane;
    // A press that misses the ball does nothing.
    lane.press(Vec2(100.0f, 1500.0f));
    lane.release();
    lane.frames(5);
    EXPECT_EQ(lane.shot()->force(), 0.0f);
    EXPECT_NEAR(lane.ball()->position().z, 0.0f, 0.01f);

    // Held five seconds and let go far from the ball: the first shot is 5000 all the same.
    lane.press("Bowling Ball");
    lane.seconds(5.0f);
    lane.moveTo(Vec2(900.0f, 1700.0f));
    lane.release();
    EXPECT_EQ(lane.shot()->force(), 5000.0f);
    EXPECT_EQ(lane.pulses().size(), 0u);
    lane.frames(3);
    const float v1 = lane.ball()->get<Rigidbody>()->velocity().z;
    EXPECT_NEAR(v1, 5000.0f * 0.02f / 7.0f, 1.0f); // a fast throw, about 14 m/s

    // Pressed again while it rolls: the second shot of the visit is 10000.
    lane.tap("Bowling Ball");
    EXPECT_EQ(lane.shot()->force(), 10000.0f);
    lane.frames(3);
    EXPECT_GT(lane.ball()->get<Rigidbody>()->velocity().z, v1 + 20.0f);
}

TEST(BowlingShot, TheBallKnocksPinsWithSoundAndPulseAndNothingPassesThrough) {
    // Straight, into the pocket, and along the gutter; single and doubled shots.
    struct Aim {
        float x;
        int shots;
    };
    for (const Aim aim : {Aim{0.0f, 1}, Aim{0.06f, 1}, Aim{0.0f, 2}, Aim{-0.5f, 1}}) {
        SCOPED_TRACE(std::to_string(aim.x) + " x" + std::to_string(aim.shots));
        Lane lane;
        Object* ball = lane.ball();
        ball->setPosition({aim.x, ball->position().y, 0.0f});
        lane.frames(2);
        for (int s = 0; s < aim.shots; ++s)
            lane.tap("Bowling Ball");
        float lowest = 10.0f, farthest = 0.0f;
        bool heard = false;
        for (int f = 0; f < 150 && lane.w.activeSceneName() == "Bowling"; ++f) {
            lane.frames(1);
            if (Object* b = lane.find("Bowling Ball")) {
                lowest = std::min(lowest, b->position().y);
                farthest = std::max(farthest, b->position().z);
            }
            for (const std::string& clip : lane.soundsStarted())
                heard = heard || clip.rfind("pin/", 0) == 0;
            lane.w.forEachObject([&](Object& o) {
                if (o.tag != "pins" && o.tag != "hitPin") return;
                EXPECT_GT(o.position().y, -2.5f) << o.name << " went through the catch floor";
                EXPECT_LT(std::fabs(o.position().x), 1.0f) << o.name << " went through a kickback";
                EXPECT_LT(o.position().z, 6.3f) << o.name << " went through the cushion";
            });
        }
        // Never through the gutter, the pit or the cushion at the back.
        EXPECT_GT(lowest, -0.45f);
        EXPECT_LT(farthest, 6.1f);
        if (aim.x > -0.3f) {
            EXPECT_LT(lane.standingPins(), 10);
            EXPECT_TRUE(heard);
            EXPECT_FALSE(lane.pulses().empty());
        }
    }
}

TEST(BowlingCount, TwoPinsInOneFrameAddTwoAndEachPinCountsOnce) {
    Lane lane;
    lane.pin(7)->setRotation(identityQuat());
    lane.pin(10)->setRotation(identityQuat());
    lane.frames(1);
    EXPECT_EQ(lane.manager()->score(), 2);
    lane.frames(1);
    EXPECT_EQ(lane.find("Pin7"), nullptr);
    EXPECT_EQ(lane.find("Pin10"), nullptr);

    // A pin that lands upright in the pit ("Ground") counts there, and not again when it tips over.
    Object* p = lane.pin(1);
    p->setPosition({0.0f, -0.05f, 5.6f});
    lane.frames(20);
    EXPECT_EQ(lane.manager()->score(), 3);
    p->setRotation(identityQuat());
    lane.frames(3);
    EXPECT_EQ(lane.manager()->score(), 3);
    EXPECT_EQ(lane.find("Pin1"), nullptr);
}

TEST(BowlingRound, FinishThenGroundEndsTheRoundOnceAndThePanelShowsTheRoundsCount) {
    Lane lane;
    prefs().setInt(keys::Score, 7);
    prefs().setInt(keys::Chances, 3);
    Log::clear();
    lane.pin(4)->setRotation(identityQuat());
    lane.pin(5)->setRotation(identityQuat());
    lane.pin(6)->setRotation(identityQuat());
    lane.frames(2);
    lane.dropInPit();
    Object* panel = lane.find("RoundOver");
    EXPECT_EQ(panel, nullptr); // hidden until the round ends
    // It lands on the pit floor about a fifth of a second later; the round ends 3 s after that.
    int ended = -1;
    for (int f = 0; f < 240 && ended < 0; ++f) {
        lane.frames(1);
        if (logCount("jwor") == 1) ended = f;
    }
    EXPECT_GT(ended, 180);
    EXPECT_LT(ended, 200);
    ASSERT_NE(lane.find("RoundOver"), nullptr);
    EXPECT_EQ(lane.get("RoundOverText")->get<Text>()->text, "3");
    EXPECT_EQ(prefs().getInt(keys::Score), 10);
    EXPECT_EQ(lane.find("GameOver"), nullptr);
    // Each step in "Finish" asked for one more end: none of them ends it again.
    lane.seconds(1.9f);
    EXPECT_EQ(logCount("jwor"), 1);
    EXPECT_EQ(prefs().getInt(keys::Score), 10);
    EXPECT_EQ(prefs().getInt(keys::Chances), 3);
    lane.seconds(0.15f); // 2 s after the panel: the next round
    EXPECT_EQ(prefs().getInt(keys::Chances), 2);
    EXPECT_EQ(lane.standingPins(), 10);
    EXPECT_EQ(lane.manager()->score(), 0);
    EXPECT_NEAR(lane.ball()->position().z, 0.0f, 0.01f);
}

TEST(BowlingRound, ScoreAndChancesAcrossFourRoundsAndAReopenedStore) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("fb_bowling_" + std::to_string(::getpid()) + ".db"))
            .string();
    std::filesystem::remove(path);
    ToyHarness h;
    openPrefs(path);
    h.load("BowlingMenu");
    EXPECT_EQ(prefs().getInt(keys::Score), 0);
    EXPECT_EQ(prefs().getInt(keys::Chances), 3);
    h.click("Play");
    h.frames(2);
    ASSERT_EQ(h.w.activeSceneName(), "Bowling");
    int total = 0;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        h.frames(10);
        for (int i = 1; i <= round; ++i)
            h.find("Pin" + std::to_string(i))->setRotation(identityQuat());
        h.frames(2);
        Object* b = h.get("Bowling Ball");
        b->setPosition({0.0f, 0.0f, 5.7f});
        h.seconds(5.5f);
        total += round;
        EXPECT_EQ(prefs().getInt(keys::Score), total);
        EXPECT_EQ(prefs().getInt(keys::Chances), 3 - round);
    }
    // The chances go below zero and play goes on.
    EXPECT_EQ(prefs().getInt(keys::Chances), -1);
    EXPECT_EQ(h.w.activeSceneName(), "Bowling");
    openPrefs(path);
    EXPECT_EQ(prefs().getInt(keys::Score), 10);
    EXPECT_EQ(prefs().getInt(keys::Chances), -1);
    // Opening the menu again starts a fresh count.
    h.w.loadScene("BowlingMenu");
    h.frames(2);
    EXPECT_EQ(prefs().getInt(keys::Score), 0);
    EXPECT_EQ(prefs().getInt(keys::Chances), 3);
    resetPrefsInMemory();
    std::filesystem::remove(path);
}
