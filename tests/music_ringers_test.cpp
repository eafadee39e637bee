// The struck music toys through their scenes: the xylophone's bars and mallet, the handbell's rock, and the
// clicks of the hanging steel balls and the marbles.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "tests/toy_harness.h"
#include "toys/music/ringers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fb {
namespace {

class MusicRingers : public ::testing::Test, public testing::ToyHarness {
  protected:
    int plays(std::string_view prefix) {
        int n = 0;
        for (const SoundEvent& e : soundEvents())
            if (e.kind == "play" && e.clip.starts_with(prefix)) ++n;
        return n;
    }
    std::vector<SoundEvent> oneShots() {
        std::vector<SoundEvent> out;
        for (const SoundEvent& e : soundEvents())
            if (e.kind == "oneshot") out.push_back(e);
        return out;
    }
    Vec2 empty() { return {540.0f, 120.0f}; }
    float malletX() { return w.findComponent<xylophone>()->base1->localPosition().x; }
    // A contact as physics delivers it, with the other side moving at `speed` relative to the receiver.
    void knock(Object& o, float speed) {
        Collision c;
        c.relativeVelocity = {0.0f, -speed * 0.6f, speed * 0.8f};
        w.deliver(o, [&](Behaviour& b) { b.onCollisionEnter(c); });
    }
};

// ---------------------------------------------------------------------------------------------------
// xylophone

TEST_F(MusicRingers, XylophoneBarsRingOncePerPressAndTheMalletFollowsTheStrikes) {
    load("Xylophone");
    EXPECT_FLOAT_EQ(malletX(), xylophone::kMalletUp);
    const Vec2 a = screenOf("BarE5"), b = screenOf("BarG5"), c = screenOf("BarB5");
    struct Step {
        Vec2 at;
        bool lift;
        int rung;
        const char* tagOfA;
        float mallet; // local x a little after the step
    };
    const Step path[] = {
        {a, false, 1, "hitpiano", xylophone::kMalletDown},
        {b, false, 2, "hitpiano", xylophone::kMalletDown},
        {c, false, 3, "hitpiano", xylophone::kMalletDown},
        {a, false, 3, "hitpiano", xylophone::kMalletDown},  // back onto a rung bar: silent
        {empty(), false, 3, "piano", xylophone::kMalletUp}, // a miss: the bars are ready, the mallet lifts
        {a, false, 4, "hitpiano", xylophone::kMalletDown},
        {a, true, 4, "piano", xylophone::kMalletDown}, // a lift readies the bars; the mallet stays down
    };
    press(a);
    for (size_t i = 0; i < std::size(path); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            if (path[i].lift)
                release();
            else
                moveTo(path[i].at);
        }
        EXPECT_EQ(plays("xylophone/"), path[i].rung);
        EXPECT_EQ(get("BarE5")->tag, path[i].tagOfA);
        frames(8); // the mallet's 0.1 s swing; the finger holds still on what it touches (no new answer)
        EXPECT_NEAR(malletX(), path[i].mallet, 1e-4f);
    }
    EXPECT_EQ(plays("xylophone/"), 4);
    std::vector<std::string> rung;
    for (const SoundEvent& e : soundEvents())
        if (e.kind == "play") rung.push_back(e.clip);
    EXPECT_EQ(rung,
              (std::vector<std::string>{"xylophone/E5", "xylophone/G5", "xylophone/B5", "xylophone/E5"}));
    EXPECT_EQ(pulses(), std::vector<std::string>(4, "pulse 20 40"));
    // The struck bar dipped and came back to rest.
    seconds(0.5f);
    EXPECT_NEAR(get("BarE5")->localPosition().y, xylophone::kBarRest, 1e-4f);
}

TEST_F(MusicRingers, XylophoneBarsAreShorterToTheRightAndRunCMajorFromC5) {
    load("Xylophone");
    const std::vector<std::string> bars = {"C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6"};
    float lastX = -1e9f, lastLength = 1e9f;
    for (const std::string& n : bars) {
        Object* bar = get("Bar" + n);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->get<AudioSource>()->clip()->name, "xylophone/" + n);
        EXPECT_GT(screenOf(*bar).x, lastX);
        const float len = bar->get<BoxCollider>()->size.z;
        EXPECT_LT(len, lastLength);
        lastX = screenOf(*bar).x;
        lastLength = len;
    }
}

// ---------------------------------------------------------------------------------------------------
// bell

TEST_F(MusicRingers, TheBellRocksRingsAndComesBackUpright) {
    load("Bell");
    Object* bell = w.findComponent<BellScript>()->Belll.get();
    tap("Bell");
    EXPECT_EQ(plays("bell"), 1);
    EXPECT_EQ(pulses(), std::vector<std::string>{"pulse 80 40"});
    float most = 0.0f;
    for (int f = 0; f < 100; ++f) {
        w.step();
        most = std::max(most, std::abs(glm::angle(bell->localRotation())));
    }
    EXPECT_GT(glm::degrees(most), 1.0f);
    seconds(1.2f);
    EXPECT_EQ(bell->localEulerAngles(), Vec3(0.0f));
    // A tap during the rock starts it again and it still ends upright.
    tap("Bell");
    seconds(1.0f);
    tap("Bell");
    seconds(2.2f);
    EXPECT_EQ(bell->localEulerAngles(), Vec3(0.0f));
    EXPECT_EQ(plays("bell"), 3);
}

TEST_F(MusicRingers, ATapBesideTheBellDoesNothing) {
    load("Bell");
    for (Vec2 p : {empty(), screenOfPoint({3.8f, -2.9f, 0.5f}), Vec2(100.0f, 1000.0f)}) {
        tap(p);
        frames(5);
    }
    EXPECT_TRUE(soundsStarted().empty());
    EXPECT_TRUE(pulses().empty());
    EXPECT_EQ(w.findComponent<BellScript>()->Belll->localEulerAngles(), Vec3(0.0f));
}

// ---------------------------------------------------------------------------------------------------
// click balls and marbles

TEST_F(MusicRingers, ClickVolumesFollowTheImpactSpeed) {
    struct Case {
        float speed;
        float marble; // |v| / 200, no pulse
        float steel;  // |v| / 10, a soft pulse
    };
    const Case cases[] = {{0.02f, 0.0001f, 0.002f}, {2.0f, 0.01f, 0.2f},    {10.0f, 0.05f, 1.0f},
                          {40.0f, 0.2f, 4.0f},      {150.0f, 0.75f, 15.0f}, {400.0f, 2.0f, 40.0f}};
    load("MarbleBowl");
    frames(60);
    Object* marble = get("Marble1");
    for (const Case& c : cases) {
        clearRecords();
        knock(*marble, c.speed);
        const auto shots = oneShots();
        ASSERT_EQ(shots.size(), 1u) << c.speed;
        EXPECT_EQ(shots[0].clip, "click");
        EXPECT_EQ(shots[0].source, "Marble1");
        EXPECT_NEAR(shots[0].volume, c.marble, 1e-4f * std::max(1.0f, c.marble)) << c.speed;
        EXPECT_TRUE(pulses().empty());
    }
    load("ClickBalls");
    Object* ball = get("Ball3");
    auto* sphere = ball->get<Sphere>();
    ASSERT_NE(sphere->source(), nullptr);
    EXPECT_EQ(sphere->source()->object(), ball); // a source of its own, added when it started
    for (const Case& c : cases) {
        clearRecords();
        knock(*ball, c.speed);
        const auto shots = oneShots();
        ASSERT_EQ(shots.size(), 1u) << c.speed;
        EXPECT_EQ(shots[0].clip, "click");
        EXPECT_NEAR(shots[0].volume, c.steel, 1e-4f * std::max(1.0f, c.steel)) << c.speed;
        // Even the faintest touch is felt.
        EXPECT_EQ(pulses(), std::vector<std::string>{"pulse 80 40"}) << c.speed;
    }
}

TEST_F(MusicRingers, AnEndBallPulledAsideAndLetGoClicksThroughTheRow) {
    load("ClickBalls");
    frames(30);
    clearRecords();
    Object* first = get("Ball1");
    const Vec3 rest = first->position();
    press("Ball1");
    for (int i = 1; i <= 10; ++i)
        moveTo(
            screenOfPoint(rest + Vec3(-0.25f * static_cast<float>(i), 0.12f * static_cast<float>(i), 0.0f)));
    EXPECT_LT(first->position().x, rest.x - 1.0f);
    EXPECT_GT(first->position().y, rest.y + 0.3f);
    release();
    seconds(1.5f);
    const auto shots = oneShots();
    ASSERT_FALSE(shots.empty());
    float loudest = 0.0f;
    for (const SoundEvent& e : shots)
        loudest = std::max(loudest, e.volume);
    EXPECT_GT(loudest, 0.2f); // a real knock, not resting contact
    EXPECT_FALSE(pulses().empty());
    // The blow goes through the row: the far ball swings out.
    float farthest = 0.0f;
    for (int f = 0; f < 60; ++f) {
        w.step();
        farthest = std::max(farthest, get("Ball5")->position().x - 2.0f);
    }
    EXPECT_GT(farthest, 0.3f);
}

TEST_F(MusicRingers, StirringTheMarblesMakesAudibleClicks) {
    load("MarbleBowl");
    frames(90);
    for (int i = 1; i <= 24; ++i)
        ASSERT_NE(find("Marble" + std::to_string(i)), nullptr) << "settling " << i;
    clearRecords();
    Object* stick = get("Stirrer");
    const Vec3 c = get("Bowl")->position() + Vec3(0.0f, stick->position().y, 0.0f);
    press(screenOfPoint(c + Vec3(-10.0f, 0.0f, 0.0f)));
    for (int i = 0; i < 120; ++i) {
        const float a = 0.12f * static_cast<float>(i);
        moveTo(screenOfPoint(c + Vec3(10.0f * std::cos(a + 3.14159f), 0.0f, 10.0f * std::sin(a + 3.14159f))));
    }
    release();
    float loudest = 0.0f;
    for (const SoundEvent& e : oneShots())
        loudest = std::max(loudest, e.volume);
    EXPECT_GT(oneShots().size(), 10u);
    EXPECT_GT(loudest, 0.15f); // 30 units a second and more
    EXPECT_TRUE(pulses().empty());
    // Every marble is still in the bowl.
    for (int i = 1; i <= 24; ++i) {
        Object* m = find("Marble" + std::to_string(i));
        ASSERT_NE(m, nullptr) << i;
        EXPECT_LT(glm::length(Vec2(m->position().x, m->position().z)), 21.0f) << i;
        EXPECT_GT(m->position().y, -1.0f) << i;
    }
}

} // namespace
} // namespace fb
