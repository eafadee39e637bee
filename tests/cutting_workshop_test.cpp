// The nut and bolt and the money gun through their real scenes.
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "tests/toy_harness.h"
#include "toys/cutting/workshop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fb {
namespace {

using testing::ToyHarness;

// Plays the nut and bolt and the money machine with swipes, taps and held presses, and checks
// height, rotation, notes, sounds and pulses as time goes by. A swipe is judged twice: its sound
// and pulse right after the gesture, the nut's height once the travel has had time to end. A fresh
// scene is built for every test, and for every row of the swipe table, so no case starts from
// where another stopped.
struct NutBolt : ToyHarness {
    NutBolt() : ToyHarness("NutBolt") {}
    Object* nut() { return get("Nut"); }
    float y() { return nut()->localPosition().y; }
    // d is the whole way from press to release; the halfway move splits it in two, so the toy sees
    // a drag rather than one jump.
    void swipe(Vec2 d) {
        const Vec2 from(540.0f, 900.0f);
        press(from);
        moveTo(from + d * 0.5f);
        moveTo(from + d);
        release();
    }
};

// Left screws it up to 2.07, right down to -1.79; a swipe that is not more across than up does nothing, nor
// one towards a stop the nut already sits on.
TEST(NutBolt, TheSwipeTable) {
    struct Case {
        const char* what;
        float startY;
        Vec2 swipe;
        float endY;
        bool answers;
    };
    const std::vector<Case> cases = {
        {"left", 0.2f, {-300.0f, 20.0f}, 2.07f, true},
        {"right", 0.2f, {300.0f, -20.0f}, -1.79f, true},
        {"vertical", 0.2f, {0.0f, 300.0f}, 0.2f, false},
        {"diagonal", 0.2f, {200.0f, 200.0f}, 0.2f, false},
        {"none", 0.2f, {0.0f, 0.0f}, 0.2f, false},
        {"left at the top stop", 2.07f, {-300.0f, 0.0f}, 2.07f, false},
        {"right at the bottom stop", -1.79f, {300.0f, 0.0f}, -1.79f, false},
        {"right from the top stop", 2.07f, {300.0f, 0.0f}, -1.79f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NutBolt n;
        n.nut()->setLocalPosition({0.0f, c.startY, 0.0f});
        n.swipe(c.swipe);
        EXPECT_EQ(n.soundsStarted().size(), c.answers ? 1u : 0u);
        EXPECT_EQ(n.pulses(),
                  c.answers ? std::vector<std::string>{"pulse 1400 25"} : std::vector<std::string>{});
        // 1.6 s must cover the longest way, from one stop to the other: 2.07 + 1.79 = 3.86 units.
        n.seconds(1.6f);
        EXPECT_NEAR(n.y(), c.endY, 1e-4f);
    }
}

TEST(NutBolt, TheNutSpinsAsItTravelsAndStopsWithTheTravel) {
    NutBolt n;
    n.swipe({-300.0f, 0.0f});
    EXPECT_NE(Log::lines().back().find("Left"), std::string::npos);
    n.seconds(0.5f);
    const Quat mid = n.nut()->localRotation();
    n.seconds(0.3f);
    // q and -q are the same rotation, hence the abs. The product is the cosine of half the angle
    // between the two, so below 0.999 means more than about 5 degrees apart.
    EXPECT_LT(std::abs(glm::dot(mid, n.nut()->localRotation())), 0.999f) << "turning";
    n.seconds(1.0f);
    const Quat end = n.nut()->localRotation();
    n.seconds(0.5f);
    EXPECT_GT(std::abs(glm::dot(end, n.nut()->localRotation())), 0.99999f)
        << "the spin stops with the travel";
    EXPECT_FALSE(tweens(n.w).isTweening(n.nut()));
}

TEST(NutBolt, SwipingBackMidTravelStartsFromWhereTheNutIs) {
    NutBolt n;
    n.swipe({-300.0f, 0.0f});
    n.seconds(0.6f);
    const float at = n.y();
    // Proves that the nut is still between the stops, so that the second swipe really interrupts a
    // travel.
    EXPECT_GT(at, 0.3f);
    EXPECT_LT(at, 2.0f);
    n.swipe({300.0f, 0.0f});
    n.frames(2);
    EXPECT_LT(n.y(), at + 0.05f) << "heading down from there";
    n.seconds(1.6f);
    EXPECT_NEAR(n.y(), -1.79f, 1e-4f);
}

struct Money : ToyHarness {
    Money() : ToyHarness("MoneyMachine") {}
    int notes() {
        int k = 0;
        w.forEachObject([&](Object& o) { k += o.name == "Note" && !o.pendingRemoval(); });
        return k;
    }
    void hold() { press("moneyBtn"); }
};

TEST(MoneyMachine, AShortTapReleasesNoNoteButTheWhirrAnswers) {
    Money m;
    m.tap("moneyBtn");
    EXPECT_EQ(m.soundsStarted(), std::vector<std::string>{"counter"});
    m.seconds(1.0f);
    EXPECT_EQ(m.notes(), 0);
    EXPECT_TRUE(m.pulses().empty());
}

TEST(MoneyMachine, NotesEveryFifthOfASecondWhileHeldEachWithALightPulseAndTumbling) {
    Money m;
    m.hold();
    // At 60 frames a second 0.2 s is 12 frames: 11 fall short of it, 13 are past it.
    m.frames(11);
    EXPECT_EQ(m.notes(), 0);
    m.frames(2);
    EXPECT_EQ(m.notes(), 1) << "the first 0.2 s after the press";
    // About 1.0 s held by then: notes at 0.2, 0.4, 0.6, 0.8 and 1.0 s make five.
    m.seconds(0.8f);
    EXPECT_EQ(m.notes(), 5);
    EXPECT_EQ(m.pulses().size(), 5u);
    m.seconds(0.4f);
    // Each note goes to the machine itself once its torque is given, and is spinning.
    Object* machine = m.get("MoneyMachine");
    int tumbling = 0;
    for (Object* c : machine->children())
        if (c->name == "Note" && glm::length(c->get<Rigidbody>()->angularVelocity()) > 0.5f) ++tumbling;
    EXPECT_GE(tumbling, 4);
    m.release();
    const int held = m.notes();
    m.seconds(1.0f);
    // Not an equality, since notes that fall out of view during this second lower the count.
    EXPECT_LE(m.notes(), held) << "none after the release";
    EXPECT_FALSE(m.get("Whirr")->get<AudioSource>()->isPlaying());
}

// Ten seconds held: the notes that fall out of view leave the scene, so their number stays bounded.
TEST(MoneyMachine, NotesLeaveTheSceneAsTheyFallOutOfView) {
    Money m;
    m.hold();
    m.seconds(10.0f);
    // Ten seconds at one note every 0.2 s release about 50, so fewer than 30 left means that many
    // have gone.
    EXPECT_LT(m.notes(), 30);
    m.release();
}

} // namespace
} // namespace fb
