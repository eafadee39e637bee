// The fidget gadgets through their real scenes: taps in; positions, rotations, sounds and pulses out.
#include "platform/render/particles.h"
#include "platform/tween/tween.h"
#include "tests/toy_harness.h"
#include "toys/press/gadgets.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// Pulses are compared as the text the harness records, and mostly as whole lists, so an extra
// pulse fails a test just as a missing or altered one does.
constexpr const char* kSoft = "pulse 80 40";
constexpr const char* kLight = "pulse 20 40";
constexpr const char* kMedium = "pulse 40 120";

// One straight-line distance covers all three axes, so small errors on several axes add up against
// the same eps.
bool near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    return glm::length(a - b) < eps;
}
// The dot product of two unit quaternions is the cosine of half the angle between them, and q and
// -q are the same rotation, hence the abs. A dot of 0.9999 is a half angle of about 0.81 degrees,
// so this passes within about 1.6 degrees.
bool facing(Object* o, Vec3 euler) {
    return std::abs(glm::dot(o->localRotation(), quatFromEuler(euler))) > 0.9999f;
}

} // namespace

// Three taps run on one scene, because each height depends on the state the tap before it left;
// the third shows that the key latches down again after popping up.
TEST(ToggleButton, LatchesDownThenPopsUpKeepingItsPlace) {
    ToyHarness h("ToggleButton");
    Object* key = h.get("Key");
    // Read before the first tap. Only x and z are used from it, to show that the key moves along y
    // alone.
    const Vec3 start = key->localPosition();
    for (float height : {fidgetBtn::kDown, fidgetBtn::kUp, fidgetBtn::kDown}) {
        h.clearRecords();
        h.tap("Key");
        EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"click/hard/1"});
        EXPECT_TRUE(h.pulses().empty()) << "the toggle button clicks without a pulse";
        h.seconds(0.3f);
        EXPECT_TRUE(near(key->localPosition(), {start.x, height, start.z}));
    }
}

// Each case loads its own scene, since box1 and box2 turn the same Rocker and p1 to p4 the same
// Plus. With a shared scene a pose could be left over from the case before.
TEST(FidgetPad, EachPartMovesItsPieceWithItsSoundAndPulse) {
    struct Case {
        const char* hit;
        const char* moved;
        Vec3 euler; // rotation of the moved piece (ignored for the round button)
        const char* clip;
        const char* pulse; // null: none
    };
    const Case cases[] = {
        {"box1", "Rocker", {-16, 0, 0}, "clack/rocker/1", kLight},
        {"box2", "Rocker", {20, 0, 0}, "clack/rocker/1", kLight},
        {"p1", "Plus", {-17, 0, 0}, "click/soft/3", nullptr},
        {"p2", "Plus", {17, 0, 0}, "click/soft/3", kLight},
        {"p3", "Plus", {0, 0, -17}, "click/soft/3", kLight},
        {"p4", "Plus", {0, 0, 17}, "click/soft/3", kLight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        ToyHarness h("FidgetPad");
        h.tap(c.hit);
        EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{c.clip});
        // A null pulse becomes an empty list, so p1 is required to stay without a pulse rather
        // than being skipped. The test on the pointer also keeps null out of the std::string
        // constructor, which may not be given it.
        EXPECT_EQ(h.pulses(), c.pulse ? std::vector<std::string>{c.pulse} : std::vector<std::string>{});
        h.seconds(0.3f);
        EXPECT_TRUE(facing(h.get(c.moved), c.euler));
    }
    // The round button sinks to 0 and rises to 0.56, a soft pulse each time.
    ToyHarness h("FidgetPad");
    Object* round = h.get("roundBtn");
    // Both taps use one scene, as the rise to 0.56 only follows from the sinking before it.
    for (float y : {0.0f, 0.56f}) {
        h.clearRecords();
        h.tap("roundBtn");
        EXPECT_EQ(h.pulses(), std::vector<std::string>{kSoft});
        h.seconds(0.25f);
        EXPECT_NEAR(round->localPosition().y, y, 1e-3f);
    }
}

// Uses press and release instead of tap, so the key can be measured while the finger is still
// down.
TEST(RemoteKeypad, AKeyStaysInWhileHeldAndComesOutWherever) {
    ToyHarness h("RemoteKeypad");
    Object* key = h.get("Key5");
    h.press("Key5");
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"click/soft/2"});
    EXPECT_EQ(h.pulses(), std::vector<std::string>{kSoft});
    h.seconds(0.3f);
    EXPECT_NEAR(key->localPosition().y, fidgetRemote::kKeyIn, 1e-3f);
    // The finger slides off the key and lifts over empty table.
    h.moveTo({40.0f, 40.0f});
    // The finger is no longer over Key5 here, so the key's way out must not depend on what lies
    // under the finger at the lift.
    h.release();
    h.seconds(0.2f);
    EXPECT_NEAR(key->localPosition().y, fidgetRemote::kKeyOut, 1e-3f);
}

// The rocker shares its scene with keys that move on release. Each pass therefore waits again
// after the release before measuring, so that a stray move would show in the tilt or in the height
// of 0.3.
TEST(RemoteKeypad, TheRockerAlternatesAndAReleaseAfterItMovesNothing) {
    ToyHarness h("RemoteKeypad");
    Object* rocker = h.get("Rocker");
    for (float tilt : {11.25f, -11.25f, 11.25f}) {
        h.clearRecords();
        h.press("Rocker");
        EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"clack/rocker/2"});
        EXPECT_EQ(h.pulses(), std::vector<std::string>{kMedium});
        h.seconds(0.2f);
        h.release();
        h.seconds(0.2f);
        EXPECT_TRUE(facing(rocker, {tilt, 0, 0}));
        EXPECT_NEAR(rocker->localPosition().y, 0.3f, 1e-4f);
    }
}

TEST(TapButton, DipsBurstsAndSpringsBack) {
    ToyHarness h("TapButton");
    auto* toy = h.w.findComponent<fidget1>();
    Object* dome = h.get("Dome");
    h.tap("Dome");
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"pop/hard/2"});
    EXPECT_TRUE(h.pulses().empty());
    EXPECT_NE(h.find("Burst"), nullptr);
    // A few frames in, the dome must be below its resting height pos2. The boing belongs to the
    // later spring back, which is why the sounds are read again only after a further wait; that
    // list still holds the pop, as nothing was cleared.
    h.frames(4);
    EXPECT_LT(dome->localPosition().y, toy->pos2);
    h.seconds(0.25f);
    EXPECT_EQ(h.soundsStarted(), (std::vector<std::string>{"pop/hard/2", "press/boing"}));
    h.seconds(0.3f);
    EXPECT_NEAR(dome->localPosition().y, toy->pos2, 1e-3f);
}

// The spring sound is optional: with upS null the tap must still run through, and the wait gives a
// late second sound time to appear in the list.
TEST(TapButton, WithoutASpringSoundPlaysOnlyItsThock) {
    ToyHarness h("TapButton");
    h.w.findComponent<fidget1>()->upS = nullptr;
    h.tap("Dome");
    h.seconds(0.5f);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"pop/hard/2"});
}

TEST(WobbleBall, WobblesAndEndsWhereItStarted) {
    ToyHarness h("WobbleBall");
    Object* ball = h.get("pSphere5");
    const Quat start = ball->localRotation();
    h.tap("pSphere5");
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"press/boing"});
    EXPECT_TRUE(h.pulses().empty());
    // The peak is kept over twenty frames because the ball ends where it began, so a single late
    // reading could miss the wobble.
    float most = 0.0f; // degrees away from the start
    for (int i = 0; i < 20; ++i) {
        h.frames(1);
        // Rounding can lift the dot product slightly above 1, where acos gives NaN, so it is
        // capped. The next line doubles the half angle and converts to degrees: d = 0.9998 gives 2
        // * 0.02 rad, about 2.3 degrees.
        const float d = std::min(1.0f, std::abs(glm::dot(ball->localRotation(), start)));
        most = std::max(most, 2.0f * std::acos(d) * 57.29578f);
    }
    EXPECT_GT(most, 2.0f) << "it wobbles";
    // A second tap while the boing still sounds wobbles again without restarting it.
    h.clearRecords();
    h.tap("pSphere5");
    EXPECT_TRUE(h.soundsStarted().empty());
    h.seconds(0.6f);
    EXPECT_GT(std::abs(glm::dot(ball->localRotation(), start)), 0.99999f);
}

// ---------------------------------------------------------------------------------------------------

TEST(SpinningTop, ReadsTheSpinOut) {
    // The read-out drops the fraction, so 7.9 shows 7 and 0.5 shows 0. A negative spin leaves the
    // text as it was, which is why the -2 case expects the 4 written beforehand.
    struct Case {
        float spin;
        const char* shown;
    };
    // 1.2 rather than 1: the top's drag takes a little off before the read-out sees it.
    for (const Case& c : {Case{0.5f, "Speed is = 0"}, Case{1.2f, "Speed is = 1"}, Case{7.9f, "Speed is = 7"},
                          Case{-2.0f, "Speed is = 4"}}) {
        ToyHarness h("SpinningTop");
        auto* toy = h.w.findComponent<fToy>();
        toy->speed->text = "Speed is = 4"; // a value left by an earlier spin
        toy->rotator->setAngularVelocity({0.0f, c.spin, 0.0f});
        h.frames(1);
        EXPECT_EQ(toy->speed->text, c.shown) << c.spin;
        // It hums from a spin of 1 up.
        EXPECT_EQ(h.w.system<Audio>().playingNow().size(), c.spin >= 1.0f ? 1u : 0u);
    }
}

// The two masses differ tenfold, yet the spins must agree within 0.001. A kick that took no
// account of the mass would leave the heavy top slower.
TEST(SpinningTop, TheCapGivesTheSameSpinWhateverTheMassAndItHums) {
    float spins[2];
    for (int i = 0; i < 2; ++i) {
        ToyHarness h("SpinningTop");
        auto* toy = h.w.findComponent<fToy>();
        toy->rotator->mass = i == 0 ? 0.4f : 4.0f;
        h.frames(2);
        h.clearRecords();
        h.tap("Cap");
        // Only the first and last sounds are checked: the switch answers the tap at once, while
        // the hum has to wait until the top is seen spinning.
        EXPECT_EQ(h.soundsStarted().front(), "clack/switch/1");
        h.frames(2);
        spins[i] = toy->rotator->angularVelocity().y;
        EXPECT_GT(spins[i], 1.0f);
        EXPECT_EQ(h.soundsStarted().back(), "hum/ring");
    }
    EXPECT_NEAR(spins[0], spins[1], 1e-3f);
}

// The top must already be spinning when it is touched, or coming to rest would prove nothing;
// hence the ASSERT before the press.
TEST(SpinningTop, ATouchHoldsItAndTheReleaseLeavesItAtRest) {
    ToyHarness h("SpinningTop");
    auto* toy = h.w.findComponent<fToy>();
    h.tap("Cap");
    h.frames(30);
    ASSERT_GT(toy->rotator->angularVelocity().y, 1.0f);
    h.press("Top");
    EXPECT_EQ(toy->speed->text, "Speed is = 0");
    h.frames(10);
    h.release();
    h.frames(3);
    // Measured some frames after the lift, so a release that handed back the earlier spin would
    // fail here.
    EXPECT_NEAR(toy->rotator->angularVelocity().y, 0.0f, 1e-4f);
    EXPECT_TRUE(h.w.system<Audio>().playingNow().empty()) << "the hum has stopped";
}

// This tap also ends in a release, but without a hold on the top before it, so it must not stop
// the spin. The factor 0.9 leaves room for drag during the frames in between.
TEST(SpinningTop, AReleaseWhileItSpinsFreelyKeepsItSpinning) {
    ToyHarness h("SpinningTop");
    auto* toy = h.w.findComponent<fToy>();
    h.tap("Cap");
    h.frames(10);
    const float before = toy->rotator->angularVelocity().y;
    h.tap({30.0f, 30.0f}); // empty table
    h.frames(2);
    EXPECT_GT(toy->rotator->angularVelocity().y, before * 0.9f);
}
