// The striking toys played headless: nails driven level by level, critters bonked and reset, the bag's swing.
#include "platform/anim/animator.h"
#include "tests/toy_harness.h"
#include "toys/impact/hammers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// Hands out the live component, not a copy, so a test that writes through the pointer, as the
// level test does with countNail, changes the running toy.
template <class T> T* behaviour(World& w) {
    return w.findComponent<T>();
}

// Each comparison adds 1 or 0, and the name must match in full, so an object whose name merely
// starts with the text is not counted.
int effects(World& w, const std::string& name) {
    int n = 0;
    w.forEachObject([&](Object& o) { n += o.name == name; });
    return n;
}

// Every nail still standing on the active board, tapped once each.
void driveAll(ToyHarness& h) {
    // The list is gathered once, before the first tap. A driven nail is retagged "hitnail", so a
    // later call picks up only nails that have not been hit.
    for (Object* nail : h.w.findAllWithTag("nail")) {
        h.tap(*nail);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Nail board

TEST(NailBoard, ANailRingsSparksAndSinksADrivenOneIsWood) {
    ToyHarness h("NailBoard");
    h.seconds(0.5f);
    auto* toy = behaviour<hammerScript>(h.w);
    EXPECT_EQ(toy->totalVal, 6);
    Object* nail = h.get("Nail1");
    h.tap(*nail);
    EXPECT_EQ(nail->tag, "hitnail");
    EXPECT_EQ(toy->countNail, 1);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"nail/1"});
    EXPECT_EQ(effects(h.w, "Sparks"), 1);
    // Two objects make up the hammer: hammer1 is the one moved to the nail, while hammer carries
    // the Animator with the hammerHit flag.
    Object* rig = toy->hammer1.get();
    EXPECT_FLOAT_EQ(rig->localPosition().z, hammerScript::kHammerZ);
    // A local x is compared with a world x, which works only while the rig's parent adds no more
    // than the tolerance in x.
    EXPECT_NEAR(rig->localPosition().x, nail->position().x, 0.3f);
    EXPECT_TRUE(toy->hammer->get<Animator>()->getBool("hammerHit"));
    h.seconds(0.5f);
    EXPECT_NEAR(nail->localPosition().z, hammerScript::kDrivenZ, 1e-4f);
    EXPECT_FALSE(toy->hammer->get<Animator>()->getBool("hammerHit")) << "the strike's end lets go";

    // Without this the first strike's sound would still be in the record and the exact list
    // comparison below would fail.
    h.clearRecords();
    h.tap(*nail);
    // The second hit still strikes, with its own sound and chips, but must not raise the count, or
    // a level could be finished by tapping one nail repeatedly.
    EXPECT_EQ(toy->countNail, 1);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"hammer/2"});
    EXPECT_EQ(effects(h.w, "Chips"), 1);

    // A tap on nothing moves no hammer.
    const Vec3 at = rig->localPosition();
    h.clearRecords();
    h.tap(Vec2(20.0f, 20.0f));
    // Exact equality is meant: a miss should not write the position at all, so there is no
    // rounding to allow for.
    EXPECT_EQ(rig->localPosition(), at);
    EXPECT_TRUE(h.soundsStarted().empty());
}

TEST(NailBoard, LevelsAdvanceAtExactlyTheirNailsAndTheLastReloads) {
    ToyHarness h("NailBoard");
    h.seconds(0.5f);
    auto* toy = behaviour<hammerScript>(h.w);
    ASSERT_EQ(toy->levels.size(), 3u);
    Object* first = toy->levels[0].get();
    // The board in play lies at the origin. Levels change by sliding: the finished one ends at x =
    // -10 and the next one at x = 0.
    EXPECT_EQ(first->localPosition(), Vec3(0.0f));

    // Past the count is not the count: nothing moves on.
    toy->countNail = toy->totalVal + 1;
    // The count is now 7 against a total of 6. A test for "at least" would advance here, so the
    // toy has to compare for equality.
    h.seconds(0.5f);
    EXPECT_EQ(toy->LevelVal, 0);
    // Needed before the real run: starting from 7, six nails would take the count to 13 and it
    // would never pass through 6.
    toy->countNail = 0;

    driveAll(h);
    // Reset in the frame the last nail went in, before the board moves on.
    EXPECT_EQ(toy->countNail, 0);
    EXPECT_EQ(toy->LevelVal, 0);
    // The level number changes within this quarter second; the slide itself is given another half
    // second before positions are checked.
    h.seconds(0.25f);
    EXPECT_EQ(toy->LevelVal, 1);
    EXPECT_TRUE(toy->levels[1]->activeSelf());
    // The total is worked out afresh for each level. Were the six driven nails still included, it
    // would read 15 instead of 9.
    EXPECT_EQ(toy->totalVal, 9) << "the driven nails no longer count";
    h.seconds(0.5f);
    EXPECT_NEAR(first->localPosition().x, -10.0f, 1e-4f);
    EXPECT_NEAR(toy->levels[1]->localPosition().x, 0.0f, 1e-4f);

    driveAll(h);
    // Long enough for both waits seen above, 0.25 s for the change of level and 0.5 s for the
    // slide.
    h.seconds(0.8f);
    EXPECT_EQ(toy->LevelVal, 2);
    EXPECT_EQ(toy->totalVal, 12);
    // The reload destroys the component, which leaves the plain pointer toy dangling. The Ref
    // turns null instead, so it can be asked whether the old toy is gone.
    const Ref<hammerScript> before(toy);
    driveAll(h);
    h.seconds(0.4f);
    EXPECT_EQ(before.get(), nullptr) << "the scene started again";
    // Looked up again because every pointer taken before the reload belongs to the old scene.
    auto* again = behaviour<hammerScript>(h.w);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->LevelVal, 0);
    EXPECT_EQ(again->totalVal, 6);
}

// ---------------------------------------------------------------------------------------------------
// Whack hammer

TEST(WhackHammer, ABonkedCritterDucksComesBackAndCanBeHitAgain) {
    ToyHarness h("WhackHammer");
    Object* critter = h.get("Critter5"); // front row
    // The collider and the hit reaction sit on the critter, while the Animator that makes it duck
    // sits on its parent.
    Object* pop = critter->parent();
    auto* hit = critter->get<hamerHit>();
    auto* box = critter->get<BoxCollider>();
    Object* mallet = behaviour<activity6>(h.w)->hammer.get();
    // Read before the first tap, so that it can later be held against oldPos, the place the mallet
    // returns to.
    const Vec3 rest = mallet->localPosition();

    h.tap(*critter);
    h.frames(1);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"boing"});
    EXPECT_EQ(h.pulses(), std::vector<std::string>{"pulse 20 40"});
    // The collider is switched off for as long as the reaction lasts. That is what keeps a ducked
    // critter from being hit twice.
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(pop->get<Animator>()->enabled());
    // Bounced off to its spot, then back to rest by 0.55 s.
    h.seconds(0.3f);
    EXPECT_GT(mallet->localPosition().y, critter->position().y + 1.0f);
    // Brings the time since the tap to about 0.65 s, past the 0.55 s at which the mallet should be
    // at rest.
    h.seconds(0.35f);
    EXPECT_NEAR(glm::length(mallet->localPosition() - hit->oldPos), 0.0f, 1e-3f);
    EXPECT_EQ(hit->oldPos, rest);

    // A tap on the ducked critter does nothing.
    h.clearRecords();
    h.tap(*critter);
    h.frames(1);
    EXPECT_TRUE(h.soundsStarted().empty());

    // The reaction's end resets it.
    h.seconds(1.2f);
    // The Animator going off and the collider coming on belong together: if only the first
    // happened, the critter would stand there and never be hit again.
    EXPECT_FALSE(pop->get<Animator>()->enabled());
    EXPECT_TRUE(box->enabled());
    EXPECT_NEAR(pop->localPosition().y, 0.0f, 1e-3f);
    h.clearRecords();
    h.tap(*critter);
    h.frames(1);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"boing"});
}

TEST(WhackHammer, AMissMovesNoMallet) {
    ToyHarness h("WhackHammer");
    Object* mallet = behaviour<activity6>(h.w)->hammer.get();
    const Vec3 rest = mallet->localPosition();
    // Screen y grows upwards, so 1500 is high in the picture, whereas the bag test finds the floor
    // at 300.
    h.tap(Vec2(540.0f, 1500.0f)); // the sky above the box
    h.frames(2);
    EXPECT_EQ(mallet->localPosition(), rest);
    EXPECT_TRUE(h.soundsStarted().empty());
}

// ---------------------------------------------------------------------------------------------------
// Punching bag

TEST(PunchingBag, APunchSwingsTheBagAwayAndOffCentreItTurns) {
    struct Case {
        const char* name;
        float dx; // screen pixels right of the bag's middle
        bool turns;
    };
    // Both edges are tried because the spin is compared without its sign: the test asks whether
    // the bag turns, not which way.
    const Case cases[] = {
        {"middle", 0.0f, false}, {"right edge", 110.0f, true}, {"left edge", -110.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToyHarness h("PunchingBag");
        h.seconds(1.0f);
        Rigidbody* body = h.component<Rigidbody>("bag");
        h.tap(h.screenOf("bag") + Vec2(c.dx, 0.0f));
        h.frames(2);
        ASSERT_EQ(h.soundsStarted().size(), 1u);
        // Finding the prefix at position 0 means "starts with", which leaves open which of the
        // punch sounds was played.
        EXPECT_EQ(h.soundsStarted()[0].rfind("punch/", 0), 0u);
        EXPECT_EQ(h.pulses(), std::vector<std::string>{"pulse 80 40"});
        EXPECT_EQ(effects(h.w, "Dust"), 1);
        EXPECT_GT(body->velocity().z, 0.5f) << "away from the player";
        const float spin = std::fabs(body->angularVelocity().y);
        if (c.turns)
            EXPECT_GT(spin, 0.3f);
        else
            EXPECT_LT(spin, 0.05f);
    }
}

TEST(PunchingBag, TheSwingIgnoresTheMassAndSettlesUnderTheHook) {
    float swing[2] = {0.0f, 0.0f};
    const float masses[2] = {8.0f, 60.0f};
    for (int m = 0; m < 2; ++m) {
        ToyHarness h("PunchingBag");
        h.seconds(1.0f);
        Rigidbody* body = h.component<Rigidbody>("bag");
        // Changed after the bag has come to rest and before the punch. An impulse divided by mass
        // would start the 8 kg bag 7.5 times as fast as the 60 kg one.
        body->mass = masses[m];
        const Vec3 rest = body->object()->position();
        h.tap("bag");
        // Track the swing: its farthest reach, its period (zero crossings of z) and when it settles.
        float reach = 0.0f, settled = -1.0f, prevZ = 0.0f;
        int crossings = 0;
        float firstCross = 0.0f, lastCross = 0.0f;
        // 3600 frames, a minute at 60 frames a second.
        for (int f = 0; f < 60 * 60; ++f) {
            h.frames(1);
            const Vec3 p = body->object()->position();
            reach = std::max(reach, std::fabs(p.z - rest.z));
            // The product is negative when the last two samples lie on opposite sides of the rest
            // position. Frame 0 is skipped because prevZ holds no sample yet.
            if (f > 0 && (prevZ - rest.z) * (p.z - rest.z) < 0.0f) {
                if (crossings == 0) firstCross = f / 60.0f;
                lastCross = f / 60.0f;
                ++crossings;
            }
            prevZ = p.z;
            // The body sleeps once it is nearly still, a few centimetres off the plumb line at most.
            const bool still = glm::length(p - rest) < 0.05f && glm::length(body->velocity()) < 0.02f;
            if (still && settled < 0.0f) settled = f / 60.0f;
            // Any later movement cancels the time, so settled ends up as the start of the last
            // unbroken still stretch, or -1 if the bag still moves at the end.
            if (!still) settled = -1.0f;
        }
        swing[m] = reach;
        // Neighbouring crossings are half a period apart. Five crossings from 1 s to 5 s span four
        // halves, giving 2 * 4 / 4 = 2 s. The figure is printed, not checked.
        const float period = crossings > 2 ? 2.0f * (lastCross - firstCross) / (crossings - 1) : 0.0f;
        std::cout << "bag of " << masses[m] << " kg: reach " << reach << ", period " << period
                  << " s, settled after " << settled << " s\n";
        EXPECT_GT(reach, 0.3f);
        EXPECT_GE(settled, 0.0f) << "still swinging after a minute: "
                                 << glm::length(body->object()->position() - rest) << " m off, "
                                 << glm::length(body->velocity()) << " m/s";
        const Vec3 p = body->object()->position();
        EXPECT_NEAR(p.x, rest.x, 0.05f);
        EXPECT_NEAR(p.z, rest.z, 0.05f);
    }
    EXPECT_NEAR(swing[0], swing[1], 0.01f);
}

TEST(PunchingBag, OnlyTheBagIsPunched) {
    ToyHarness h("PunchingBag");
    h.seconds(1.0f);
    h.tap(Vec2(60.0f, 300.0f)); // the floor at the side
    h.frames(2);
    EXPECT_TRUE(h.soundsStarted().empty());
    EXPECT_EQ(glm::length(h.component<Rigidbody>("bag")->velocity()), 0.0f);
}

// ---------------------------------------------------------------------------------------------------
// A long restless run of each toy: what it makes is also removed.

class ImpactLongRun : public ::testing::TestWithParam<const char*> {};

TEST_P(ImpactLongRun, ObjectCountStaysBounded) {
    ToyHarness h(GetParam());
    // The name has to be one findToy knows, because the entry is read without a check. Its touch
    // field names the object to tap.
    const ToyEntry* toy = findToy(GetParam());
    // Rounds 0 to 59 raise the first peak and rounds 60 to 119 the second. Steady leftovers would
    // make the second peak clearly higher.
    size_t firstHalf = 0, secondHalf = 0;
    for (int s = 0; s < 120; ++s) {
        Object* touched = h.find(toy->touch);
        // The object may be absent at this moment; the round then passes without a tap.
        if (touched) h.tap(*touched);
        h.seconds(0.5f);
        (s < 60 ? firstHalf : secondHalf) = std::max(s < 60 ? firstHalf : secondHalf, h.w.objectCount());
    }
    EXPECT_LE(secondHalf, firstHalf + 5) << "first minute " << firstHalf << ", second " << secondHalf;
}

INSTANTIATE_TEST_SUITE_P(Impact, ImpactLongRun,
                         ::testing::Values("BalloonWall", "RisingBalloons", "NailBoard", "WhackHammer",
                                           "PunchingBag"));
