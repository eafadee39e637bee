// The balloon toys played headless: the pump's strokes and releases, the wall's bursts and new sets, the
// rising balloons' taps and their burst colours.
#include "platform/render/particles.h"
#include "scenes/impact/balloon_kit.h"
#include "tests/toy_harness.h"
#include "toys/impact/balloons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// Objects of that name still in play (not burst).
int countNamed(World& w, const std::string& name) {
    int n = 0;
    // The comparison yields 0 or 1, which is added directly. Objects already marked for removal
    // are skipped, so a balloon stops counting as soon as it is burst.
    w.forEachObject([&](Object& o) { n += o.name == name && !o.pendingRemoval(); });
    return n;
}

// Effects of that name made so far and not yet gone (they are set to remove themselves as they are made).
int effects(World& w, const std::string& name) {
    int n = 0;
    w.forEachObject([&](Object& o) { n += o.name == name; });
    return n;
}

template <class T> T* behaviour(World& w) {
    return w.findComponent<T>();
}

// A point on screen where nothing of the toy is.
Vec2 emptyCorner(ToyHarness& h) {
    // Halfway across the screen, 20 pixels from the y = 0 edge.
    return {h.w.screenSize().x * 0.5f, 20.0f};
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Air pump

TEST(AirPump, APumpIgnoresTapsUntilItIsOverAndGrowsTheBalloonByAFifth) {
    ToyHarness h("AirPump");
    auto* pump = behaviour<airPump>(h.w);
    ASSERT_NE(pump, nullptr);
    Object* balloon = pump->balonFill.get();
    ASSERT_NE(balloon, nullptr);
    EXPECT_FLOAT_EQ(balloon->localScale().x, airPump::kFitScale);

    h.tap("Handle");
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"pump/2"});
    EXPECT_EQ(h.pulses(), std::vector<std::string>{"pulse 20 40"});
    // fill_It is false while a stroke runs and true again once the pump accepts a tap.
    EXPECT_FALSE(pump->fill_It);
    h.seconds(0.3f);
    // The record runs from the start of the test, so the stroke's first sound is still listed
    // ahead of the later hiss.
    EXPECT_EQ(h.soundsStarted(), (std::vector<std::string>{"pump/2", "hiss"}));

    // Taps during the stroke, up to just before 0.8 s, do nothing.
    h.clearRecords();
    // Four waits of 0.08 s add 0.32 s to the 0.3 s already gone, which comes to 0.62 s plus the
    // time the taps themselves take.
    for (int i = 0; i < 4; ++i) {
        h.tap("Handle");
        h.seconds(0.08f);
    }
    EXPECT_TRUE(h.soundsStarted().empty());
    EXPECT_TRUE(h.pulses().empty());
    // Still one stroke after five taps: the ignored ones add neither to the count nor to the size,
    // which has grown by a single step of 0.2.
    EXPECT_EQ(pump->count, 1);
    EXPECT_NEAR(balloon->localScale().x, airPump::kFitScale + 0.2f, 1e-4f);
    EXPECT_NEAR(balloon->localScale().y, airPump::kFitScale + 0.2f, 1e-4f);
    h.seconds(0.1f);
    EXPECT_TRUE(pump->fill_It);
    h.tap("Handle");
    // Only the new stroke's first sound is listed, because the records were cleared and its hiss
    // is not due yet.
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"pump/2"});
}

TEST(AirPump, TheThirdPumpLetsTheBalloonRiseAndFitsANewOne) {
    // The rise takes 5, 6 or 7 s: try a few seeds until each has been seen.
    std::set<int> durations;
    // Every seed gets a fresh toy. The loop ends early once three different durations are in, and
    // gives up after 39 seeds.
    for (uint32_t seed = 1; seed < 40 && durations.size() < 3; ++seed) {
        ToyHarness h("AirPump");
        h.w.random().seed(seed);
        auto* pump = behaviour<airPump>(h.w);
        Object* full = pump->balonFill.get();
        for (int i = 0; i < 3; ++i) {
            h.tap("Handle");
            // Longer than the 0.8 s stroke, so that each of the three taps counts.
            h.seconds(0.85f);
        }
        // The pump now points at another balloon. The old pointer stays usable below because a
        // released balloon is not removed.
        ASSERT_NE(pump->balonFill.get(), full);
        Object* fresh = pump->balonFill.get();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->localPosition(), airPump::kFitAt);
        EXPECT_NEAR(fresh->localScale().x, airPump::kFitScale, 1e-4f);
        EXPECT_EQ(fresh->parent(), pump->canvas.get());
        EXPECT_EQ(pump->count, 0);
        const auto heard = h.soundsStarted();
        EXPECT_NE(std::find(heard.begin(), heard.end(), "squeak"), heard.end());
        // Three strokes of 0.2 each.
        EXPECT_NEAR(full->localScale().x, airPump::kFitScale + 0.6f, 1e-4f);
        // Frames until the released balloon reaches the top.
        int frames = 0;
        // The small slack allows for float rounding at the top, and the cap of 480 frames makes a
        // balloon that never arrives fail the test instead of hanging it.
        while (full->localPosition().y < airPump::kReleaseY - 1e-3f && frames < 60 * 8) {
            h.frames(1);
            ++frames;
        }
        // Part of the rise may already have run during the last wait, so the frames are rounded to
        // whole seconds: 297 frames are 4.95 s and count as 5.
        const int seconds = static_cast<int>(std::lround(frames / 60.0f));
        EXPECT_TRUE(seconds >= 5 && seconds <= 7) << frames;
        durations.insert(seconds);
        EXPECT_FALSE(full->pendingRemoval()) << "the pump never removes a balloon it let go";
    }
    // All three durations must have turned up, and no other.
    EXPECT_EQ(durations, (std::set<int>{5, 6, 7}));
}

TEST(AirPump, ReleasedBalloonsAreAllThatAccumulate) {
    ToyHarness h("AirPump");
    // The first stroke also brings up the haptics facade, which lives for the game.
    h.tap("Handle");
    h.seconds(0.85f);
    // The baseline is taken after the first stroke, with one balloon fitted to the pump.
    const size_t start = h.w.objectCount();
    // These 29 strokes bring the total to 30, and at three strokes a balloon that makes ten
    // releases.
    for (int i = 1; i < 30; ++i) {
        h.tap("Handle");
        h.seconds(0.85f);
    }
    // Longer than the slowest rise of 7 s, so short-lived effects have gone and every released
    // balloon is at the top.
    h.seconds(8.0f);
    // Ten balloons let go, each one object; nothing else stays behind.
    EXPECT_EQ(h.w.objectCount(), start + 10);
    // Ten released and one still on the pump.
    EXPECT_EQ(countNamed(h.w, "Balloon"), 11);
}

// ---------------------------------------------------------------------------------------------------
// Balloon wall

TEST(BalloonWall, EachTagMakesTheCommonBurstAndItsColour) {
    struct Case {
        const char* tag;
        int colour; // -1: only the common burst
    };
    // The plain tag stands for colour 0 and a digit from 1 to 6 for the colour of that index. A 7
    // or an unrelated tag still bursts the balloon, but without confetti.
    const Case cases[] = {{"ballon", 0},  {"ballon1", 1}, {"ballon2", 2},  {"ballon3", 3},  {"ballon4", 4},
                          {"ballon5", 5}, {"ballon6", 6}, {"ballon7", -1}, {"Untagged", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ToyHarness h("BalloonWall");
        Object* balloon = h.get("Balloon");
        ASSERT_NE(balloon, nullptr);
        balloon->tag = c.tag;
        // The Ref turns null once the object is destroyed, where the raw pointer would dangle.
        const Ref<Object> gone(balloon);
        h.tap(*balloon);
        EXPECT_EQ(gone.get(), nullptr);
        EXPECT_EQ(h.text("BurstCount"), "1");
        EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"balloon/1"});
        EXPECT_EQ(effects(h.w, "Bang"), 1);
        EXPECT_EQ(effects(h.w, "Confetti"), c.colour >= 0 ? 1 : 0);
        if (c.colour >= 0) {
            Object* fx = h.get("Confetti");
            ASSERT_NE(fx, nullptr);
            const Color want = balloonkit::latex(c.colour);
            const Color got = fx->get<ParticleSystem>()->startColor;
            // Confetti starts at nine tenths of the balloon's colour: a channel of 0.5 should come
            // out as 0.45. The lower bound on the divisor avoids dividing by zero for a dark
            // channel.
            EXPECT_NEAR(got.x / std::max(want.x, 1e-3f), 0.9f, 0.02f);
            EXPECT_NEAR(got.z / std::max(want.z, 1e-3f), 0.9f, 0.02f);
        }
    }
}

TEST(BalloonWall, AMissChangesNothing) {
    ToyHarness h("BalloonWall");
    const size_t before = h.w.objectCount();
    h.tap(emptyCorner(h));
    h.frames(2);
    EXPECT_EQ(h.text("BurstCount"), "0");
    EXPECT_TRUE(h.soundsStarted().empty());
    // An unchanged object count also rules out a stray effect made by the miss.
    EXPECT_EQ(h.w.objectCount(), before);
    EXPECT_EQ(behaviour<ballonScript>(h.w)->countClicks, 0);
}

TEST(BalloonWall, ANewSetComesAtExactlyTheNumberOfPlaces) {
    ToyHarness h("BalloonWall");
    auto* wall = behaviour<ballonScript>(h.w);
    const int places = static_cast<int>(wall->balonPos.size());
    ASSERT_EQ(countNamed(h.w, "Balloon"), places);
    for (int i = 1; i <= places; ++i) {
        // Looked up anew each round, since the balloon tapped before is gone.
        Object* b = h.get("Balloon");
        ASSERT_NE(b, nullptr);
        h.tap(*b);
        // The last tap is left to the checks after the loop, because it refills the wall at once.
        // With 12 places, tap 11 leaves 1 balloon and a count of 11, while tap 12 leaves 12
        // balloons and a count of 0.
        if (i < places) {
            EXPECT_EQ(countNamed(h.w, "Balloon"), places - i);
            EXPECT_EQ(wall->countClicks, i);
        }
    }
    EXPECT_EQ(countNamed(h.w, "Balloon"), places);
    // Two counters are at work: countClicks restarts with every set, while the label goes on
    // adding.
    EXPECT_EQ(wall->countClicks, 0);
    // The count runs on across sets.
    h.tap(*h.get("Balloon"));
    EXPECT_EQ(h.text("BurstCount"), std::to_string(places + 1));
}

// ---------------------------------------------------------------------------------------------------
// Rising balloons

TEST(RisingBalloons, TapsOnBalloonsAndOnOtherThings) {
    struct Case {
        const char* name;
        const char* tag;
        bool part1;
        bool counts;
        int streamers;
    };
    // Two independent switches: the tag decides whether the tap bursts and counts, and part1
    // decides whether streamers appear. A tap on an untagged object therefore still makes
    // streamers when part1 is set.
    const Case cases[] = {
        {"balloon", "baloon", true, true, 1},
        {"balloon, no extra effect", "baloon", false, true, 0},
        {"untagged", "Untagged", true, false, 1},
        {"untagged, no extra effect", "Untagged", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToyHarness h("RisingBalloons");
        auto* toy = behaviour<baloonBrust>(h.w);
        // Stops the toy's scheduled calls, so that nothing timed interferes with the single tap.
        toy->cancelInvoke();
        if (!c.part1) toy->part1 = Ref<Object>();
        Object* balloon = h.get("Balloon");
        ASSERT_NE(balloon, nullptr);
        balloon->tag = c.tag;
        const Ref<Object> gone(balloon);
        h.tap(*balloon);
        EXPECT_EQ(toy->count, c.counts ? 1 : 0);
        EXPECT_EQ(h.text("BurstCount"), c.counts ? "1" : "0");
        EXPECT_EQ(gone.get() == nullptr, c.counts);
        const auto heard = h.soundsStarted();
        if (c.counts) {
            ASSERT_EQ(heard.size(), 1u);
            // rfind from position 0 is a starts-with test; the rest of the sound's name is left
            // open.
            EXPECT_EQ(heard[0].rfind("balloon/", 0), 0u) << heard[0];
            EXPECT_EQ(h.pulses(), std::vector<std::string>{"pulse 40 120"});
            EXPECT_TRUE(toy->blastPart->isPlaying());
        } else {
            EXPECT_TRUE(heard.empty());
            EXPECT_TRUE(h.pulses().empty());
        }
        EXPECT_EQ(effects(h.w, "Streamers"), c.streamers);
    }
}

TEST(RisingBalloons, TheBlastTakesTheColourOfTheSpriteNumberAndOddNamesKeepTheLastOne) {
    struct Case {
        const char* sprite;
        int colour; // index into myMat, -1: the blast keeps its material
    };
    // Sprite names count from 1 and myMat from 0, so "4" picks index 3. Numbers outside 1 to 7
    // pick nothing, and "3a" is not read as 3: the whole name has to be a number.
    const Case cases[] = {{"1", 0},   {"4", 3},   {"7", 6},    {"0", -1}, {"8", -1},
                          {"-2", -1}, {"3a", -1}, {"red", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        ToyHarness h("RisingBalloons");
        auto* toy = behaviour<baloonBrust>(h.w);
        toy->cancelInvoke();
        const MaterialRef before = toy->part->material;
        Object* balloon = h.get("Balloon");
        ASSERT_NE(balloon, nullptr);
        balloon->getInChildren<SpriteRenderer>()->sprite = c.sprite;
        // Read before the tap, which destroys the balloon.
        const Vec3 at = balloon->localPosition();
        h.tap(*balloon);
        // An odd sprite name affects only the colour; the burst still counts.
        EXPECT_EQ(toy->count, 1);
        EXPECT_EQ(toy->part->material, c.colour >= 0 ? toy->myMat[static_cast<size_t>(c.colour)] : before);
        const Vec3 blast = toy->blastPart->object()->localPosition();
        EXPECT_NEAR(blast.x, at.x, 0.1f);
        // The blast follows the balloon sideways but sits at a fixed depth, whatever the balloon's
        // own z.
        EXPECT_FLOAT_EQ(blast.z, -1.2f);
    }
}

TEST(RisingBalloons, BalloonsStartAtAWholeHeightOfMinusTenOrNine) {
    ToyHarness h("RisingBalloons");
    auto* toy = behaviour<baloonBrust>(h.w);
    std::set<float> heights;
    // Sixty balloons make it practically certain that both heights turn up, if they are about
    // equally likely.
    for (int i = 0; i < 60; ++i) {
        toy->createBalon();
        // Relies on a newly made balloon being the last of the world's roots.
        const Vec3 p = h.w.roots().back()->position();
        heights.insert(p.y);
        EXPECT_GE(p.x, -2.2f);
        EXPECT_LE(p.x, 2.33f);
    }
    // The set compares floats exactly, so a height such as -9.5 would show up as an extra entry.
    EXPECT_EQ(heights, (std::set<float>{-10.0f, -9.0f}));
}

TEST(RisingBalloons, EmptyListsDoNothing) {
    ToyHarness h("RisingBalloons");
    auto* toy = behaviour<baloonBrust>(h.w);
    toy->cancelInvoke();
    toy->brustS.clear();
    toy->myMat.clear();
    toy->part2.clear();
    const size_t before = h.w.objectCount();
    toy->balon.clear();
    // With no balloon to choose from, the call returns without making an object.
    toy->createBalon();
    EXPECT_EQ(h.w.objectCount(), before);
    // This balloon was in the scene before the lists were emptied. Its burst counts as usual and
    // just stays silent, there being no sound to pick.
    h.tap(*h.get("Balloon"));
    EXPECT_EQ(toy->count, 1);
    EXPECT_TRUE(h.soundsStarted().empty());
}
