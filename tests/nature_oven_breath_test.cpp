// The popcorn oven and the breathing exercise, played through their scenes; and every nature scene left
// running for a long while.
#include "platform/render/components.h"
#include "tests/toy_harness.h"
#include "toys/nature/breathing.h"
#include "toys/nature/popcorn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// Drives the oven and the breathing toy with timed presses and waits, then runs a list of scenes
// under repeated touches to see that they do not fill up. The oven tests count children of the
// kernel holder and popcorn sounds, which separates a drop, its delayed sound and the later pop of
// the same kernel. The breathing tests step through a timetable and compare the count, caption and
// scales at set moments. The long run compares peak object counts between its two halves.
constexpr const char* kSoft = "pulse 80 40";
constexpr const char* kLight = "pulse 20 40";

// Kernels in the oven, popped ones included (their removal is already scheduled).
int kernels(ToyHarness& h) {
    return h.get("Kernels")->childCount();
}

// rfind with position 0 matches at the start of the name alone, so this counts any clip under
// "popcorn/": the sounds of drops as well as the pops of the kernels themselves.
int pops(const ToyHarness& h) {
    int n = 0;
    for (const std::string& s : h.soundsStarted())
        n += s.rfind("popcorn/", 0) == 0;
    return n;
}

} // namespace

// [SECTION] popcorn oven

TEST(PopcornOven, AQuickTapDropsOneKernelAndReleaseCancelsItsPendingSound) {
    ToyHarness h("PopcornOven");
    h.tap("OvenButton");
    EXPECT_EQ(kernels(h), 1) << "the press itself; the repeating call never came";
    EXPECT_EQ(h.pulses(), std::vector<std::string>{kSoft});
    // The drop's sound is due 0.2 s after it, so after a full second a count of 0 means it was
    // cancelled and is not just late.
    h.seconds(1.0f);
    EXPECT_EQ(kernels(h), 1);
    EXPECT_EQ(pops(h), 0) << "the drop's sound was still pending at the release";
    // Its own pop comes 2 to 4 s after the drop, with the corn shown and jumping.
    Object* kernel = h.get("Kernels")->child(0);
    Object* corn = kernel->child(0);
    // About 1.9 s after the drop, just short of the earliest pop at 2 s.
    h.seconds(0.9f);
    EXPECT_FALSE(corn->get<MeshRenderer>()->enabled());
    float top = corn->position().y;
    bool popped = false;
    // 130 frames are about 2.17 s, which carries the wait from 1.9 s past the latest pop at 4 s.
    // Going frame by frame stops the loop in the frame of the pop.
    for (int i = 0; i < 130 && !popped; ++i) {
        h.frames(1);
        popped = corn->get<MeshRenderer>()->enabled();
    }
    ASSERT_TRUE(popped) << "popped by 4 s";
    EXPECT_EQ(pops(h), 1);
    // The pop swaps the two bodies: the kernel loses its picture and collider while the corn gains
    // its own.
    EXPECT_FALSE(kernel->get<MeshRenderer>()->enabled());
    EXPECT_FALSE(kernel->get<CapsuleCollider>()->enabled());
    EXPECT_TRUE(corn->get<SphereCollider>()->enabled());
    for (int i = 0; i < 20; ++i) {
        h.frames(1);
        top = std::max(top, corn->position().y);
    }
    EXPECT_GT(top, kernel->position().y + 0.1f) << "it jumps";
    // A Ref turns false once its object is removed, which the raw pointer could not show.
    Ref<Object> gone(kernel);
    h.seconds(5.1f);
    EXPECT_FALSE(gone) << "removed 4 or 5 s after its pop";
}

TEST(PopcornOven, APressOffTheButtonStillDropsOneKernel) {
    ToyHarness h("PopcornOven");
    h.press(Vec2(540.0f, 1200.0f));
    h.seconds(1.0f);
    h.release();
    EXPECT_EQ(kernels(h), 1);
    EXPECT_TRUE(h.pulses().empty() || h.pulses() == std::vector<std::string>{kLight});
}

// Held, one kernel per period (drawn once per press, 0.1 to 0.3 s), each with its sound 0.2 s after.
TEST(PopcornOven, HoldingMakesOneKernelPerPeriod) {
    ToyHarness h("PopcornOven");
    h.press("OvenButton");
    std::vector<long> made;
    // Taken after the press, so the kernel dropped by the press itself is not listed in made.
    int last = kernels(h);
    for (int f = 0; f < 120; ++f) {
        h.frames(1);
        const int now = kernels(h);
        if (now > last) made.push_back(h.w.time().frameCount);
        // The shortest period is 0.1 s, or 6 frames, so two drops can never share a frame.
        EXPECT_LE(now - last, 1);
        last = now;
    }
    h.release();
    // 120 frames are 2 s, and at the slowest period of 0.3 s that still holds 6 drops.
    ASSERT_GE(made.size(), 6u);
    std::vector<long> gaps;
    for (size_t i = 1; i < made.size(); ++i)
        gaps.push_back(made[i] - made[i - 1]);
    const auto [lo, hi] = std::minmax_element(gaps.begin(), gaps.end());
    // A period need not be a whole number of frames: 0.11 s is 6.6 frames, which gives gaps of 6
    // and 7.
    EXPECT_LE(*hi - *lo, 1) << "a steady period";
    EXPECT_GE(*lo, 5);  // 0.1 s
    EXPECT_LE(*hi, 19); // 0.3 s
    const int heard = pops(h);
    // At 0.1 s apart, two drops can still be waiting for their sound at the release. The press's
    // own drop is not in made, so the total is made + 1, less 2 pending.
    EXPECT_GE(heard, static_cast<int>(made.size()) - 1) << "every drop rang but the last pending ones";
    // After the release nothing more is made.
    const int held = kernels(h);
    h.seconds(1.0f);
    EXPECT_EQ(kernels(h), held);
}

TEST(PopcornOven, FewerThanSevenPopSoundsPlayWhatThereIs) {
    ToyHarness h("PopcornOven");
    auto* oven = h.component<ovenScript>("ovenScript");
    oven->cornS.resize(2);
    h.press("OvenButton");
    h.seconds(2.0f);
    h.release();
    // Longer than the 4 s a kernel may take, so the last ones dropped have popped too.
    h.seconds(4.5f);
    for (const std::string& s : h.soundsStarted())
        if (s.rfind("popcorn/", 0) == 0) {
            EXPECT_TRUE(s == "popcorn/1" || s == "popcorn/2") << s;
        }
    oven->cornS.clear();
    // With no sounds left, neither index has a clip to play. The test passes if both calls simply
    // return.
    oven->playPop(0);
    oven->playPop(-1);
}

// [SECTION] breathing

TEST(Breathing, FollowsItsTimetableAndCountsTwoBreathsIn20Seconds) {
    ToyHarness h("Breathing");
    auto* toy = h.component<breathScript>("Breathing");
    Object* circle = toy->circle.get();
    Object* caption = toy->name1.get();
    auto* sprite = caption->get<SpriteRenderer>();
    // One row is one moment to check. The circle grows from 0.8 to 1.0 in a little over 4 s,
    // passing 0.9 at 2.1 s, and shrinks back by 8.9 s. The count goes up where the caption changes
    // at full size.
    struct Row {
        float at; // seconds since the scene started
        const char* count;
        int caption; // names index shown
        float circleScale, captionScale;
    };
    // The harness's first frame is t = 1/60.
    const Row rows[] = {
        {0.15f, "0", 0, 0.8f, 0.8075f}, {2.1f, "0", 0, 0.9f, 0.905f}, {4.3f, "0", 0, 1.0f, 1.0f},
        {4.5f, "1", 1, 1.0f, 1.0f},     {6.7f, "1", 1, 0.9f, 0.895f}, {8.9f, "1", 1, 0.8f, 0.8f},
        {9.2f, "1", 0, 0.821f, 0.83f},  {13.1f, "2", 1, 1.0f, 1.0f},  {20.0f, "2", 0, 0.937f, 0.94f},
    };
    float now = 1.0f / 60.0f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        // Moves on by the difference between rows, for example 2.1 - 0.15 = 1.95 s, so the toy
        // runs through without a restart.
        h.seconds(r.at - now);
        now = r.at;
        EXPECT_EQ(h.text("Count"), r.count);
        EXPECT_EQ(sprite->sprite, toy->names[static_cast<size_t>(r.caption)]);
        EXPECT_NEAR(circle->localScale().x, r.circleScale, 0.02f);
        EXPECT_NEAR(caption->localScale().x, r.captionScale, 0.02f);
        // The breathing changes the scale across the screen and leaves the depth at 1.
        EXPECT_FLOAT_EQ(circle->localScale().z, 1.0f);
    }
}

TEST(Breathing, NoCaptionsLeaveTheCaptionAsItIs) {
    ToyHarness h("Breathing");
    auto* toy = h.component<breathScript>("Breathing");
    // Copied before the list is emptied, to compare with what is shown ten seconds later.
    const std::string shown = toy->name1->get<SpriteRenderer>()->sprite;
    toy->names.clear();
    h.seconds(10.0f);
    EXPECT_EQ(toy->name1->get<SpriteRenderer>()->sprite, shown);
    EXPECT_EQ(h.text("Count"), "1");
}

// [SECTION] every nature scene, left running with a restless finger

class NatureLongRun : public ::testing::TestWithParam<const char*> {};

TEST_P(NatureLongRun, ObjectCountStaysBounded) {
    ToyHarness h(GetParam());
    // Touches are placed by arithmetic and not by chance, so a run can be repeated. The multiples
    // of 7 and 3 modulo 10 give ten points, from 0.25 to 0.70 of the screen each way.
    const Vec2 s = h.w.screenSize();
    size_t firstHalf = 0, secondHalf = 0;
    for (int i = 0; i < 240; ++i) {
        // A touch every half second somewhere on the toy, held for a moment.
        const Vec2 p{s.x * (0.25f + 0.5f * static_cast<float>((i * 7) % 10) / 10.0f),
                     s.y * (0.25f + 0.5f * static_cast<float>((i * 3) % 10) / 10.0f)};
        h.press(p);
        h.frames(10);
        h.release();
        h.frames(18);
        (i < 120 ? firstHalf : secondHalf) = std::max(i < 120 ? firstHalf : secondHalf, h.w.objectCount());
    }
    // The second half may exceed the first by a quarter plus 20: a first peak of 100 allows 145.
    // Steady growth over 120 more touches would pass that.
    EXPECT_LE(secondHalf, firstHalf + firstHalf / 4 + 20) << "the first minute's peak " << firstHalf;
}

// Runs the test above once for each scene name listed, with a new harness each time.
INSTANTIATE_TEST_SUITE_P(Nature, NatureLongRun,
                         ::testing::Values("PlantBed", "Sunflower", "SunflowerPot", "Tree", "Octopus",
                                           "PandaPress", "FishTank", "PopcornOven", "Breathing"));
