// The bubble toys played through their real scenes: the wrap, the endless sheets and the rising bubbles.
#include "platform/anim/animator.h"
#include "platform/render/components.h"
#include "platform/ui/ui.h"
#include "tests/toy_harness.h"
#include "toys/press/bubble_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fb {
namespace {

using testing::kFrame;
using testing::ToyHarness;

// Counts by prefix because a test often knows only the family of a sound and not which clip of it
// was played. With "pop/wrap/" as prefix, four pops give 4 whatever clips were picked.
int countStarting(const std::vector<std::string>& clips, std::string_view prefix) {
    return static_cast<int>(std::count_if(clips.begin(), clips.end(),
                                          [&](const std::string& c) { return c.starts_with(prefix); }));
}

// ---------------------------------------------------------------------------------------------------
// bubble wrap

std::string spriteOf(Object* cell) {
    return cell->get<SpriteRenderer>()->sprite;
}

// Walks one sheet through a real pop, then through touches that must change nothing, then through
// a drag. The steps share one world, so the count of 1 from the first tap is the base for all
// later checks.
TEST(BubbleWrap, ATapPopsOnlyAnIntactCellUnderTheFirstTouch) {
    ToyHarness toy("BubbleWrap");
    auto* wrap = toy.w.findComponent<bubleWrap>();
    ASSERT_NE(wrap, nullptr);
    Object* c1 = toy.get("Cell1");
    Object* c2 = toy.get("Cell2");
    Object* c3 = toy.get("Cell3");
    // Taken before the first tap, while the cell still shows its unpopped picture. It is compared
    // again at the end with Cell3, which must never have changed.
    const std::string intact = spriteOf(c1);

    toy.tap(*c1);
    EXPECT_EQ(spriteOf(c1), wrap->wrap[0]);
    EXPECT_EQ(c1->tag, "wraphit");
    EXPECT_EQ(wrap->count, 1);
    EXPECT_EQ(countStarting(toy.soundsStarted(), "pop/wrap/"), 1);
    EXPECT_TRUE(toy.pulses().empty()) << "the wrap gives no haptic pulse";

    // Each touch is stored as a function so that it runs inside the loop, after the records were
    // cleared, and not while the table is built.
    struct Case {
        const char* what;
        std::function<void()> touch;
    };
    // Only the tag changes here. The cell keeps its collider and its picture, so the tap still
    // lands on something and is ignored because of the tag alone.
    c3->tag = "other";
    const Case cases[] = {
        {"a popped cell", [&] { toy.tap(*c1); }},
        {"a collider with another tag", [&] { toy.tap(*c3); }},
        {"empty table", [&] { toy.tap(Vec2(20.0f, 20.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the sound of the pop above, so that an empty list means this touch was silent. The
        // toy's own count is not touched by this and has to stay 1.
        toy.clearRecords();
        c.touch();
        EXPECT_EQ(wrap->count, 1);
        EXPECT_TRUE(toy.soundsStarted().empty());
    }
    EXPECT_EQ(spriteOf(c3), intact);

    // A drag from one cell across its neighbours pops the first only.
    toy.clearRecords();
    // Cell3 was retagged above and Cell1 is popped, so the drag uses cells that are still intact.
    // Only Cell2 adds to the count, which goes from 1 to 2.
    toy.press(*c2);
    toy.moveTo(toy.screenOf("Cell4"));
    toy.moveTo(toy.screenOf("Cell5"));
    toy.release();
    EXPECT_EQ(c2->tag, "wraphit");
    EXPECT_EQ(toy.get("Cell4")->tag, "wrap");
    EXPECT_EQ(toy.get("Cell5")->tag, "wrap");
    EXPECT_EQ(wrap->count, 2);
}

TEST(BubbleWrap, TheLastCellStartsOneReloadASecondLater) {
    ToyHarness toy("BubbleWrap");
    auto* wrap = toy.w.findComponent<bubleWrap>();
    Object* sheet = wrap->myObj.get();
    const int cells = sheet->childCount();
    ASSERT_GT(cells, 40);
    // Stops one short of the end: with 50 cells it taps 0 to 48, and the sheet still waits for its
    // last pop.
    for (int i = 0; i + 1 < cells; ++i)
        toy.tap(*sheet->child(i));
    EXPECT_EQ(wrap->count, cells - 1);
    EXPECT_EQ(wrap->runningSequences("reloadScene"), 0);

    // A press without its release, so that the checks see the state in the frame of the pop
    // itself.
    toy.press(*sheet->child(cells - 1));
    EXPECT_EQ(wrap->count, 0) << "back to 0 in the frame of the last pop";
    EXPECT_EQ(wrap->runningSequences("reloadScene"), 1);
    toy.release();
    toy.frames(10);
    EXPECT_EQ(wrap->runningSequences("reloadScene"), 1) << "started once";

    // The release took 1 frame and the wait above 10, so this makes 57 frames since the pop. The 6
    // frames further down bring it to 63, just past one second, so the two checks close in on the
    // reload from both sides.
    toy.frames(46); // 0.95 s after the last pop
    EXPECT_NE(toy.w.findComponent<bubleWrap>(), nullptr);
    EXPECT_EQ(toy.w.findComponent<bubleWrap>(), wrap);
    toy.frames(6);
    // The component is looked up anew because the reload builds a new scene. The old pointer
    // belongs to the scene before it and must not be read from here on.
    auto* fresh = toy.w.findComponent<bubleWrap>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->count, 0);
    EXPECT_EQ(toy.get("Cell1")->tag, "wrap") << "a fresh sheet";
}

// ---------------------------------------------------------------------------------------------------
// the endless sheets

struct Sheets {
    ToyHarness& toy;
    bubbleScript* script;
    Object* holder() const { return script->bubleP.get(); }
    // A new sheet is added behind the one that is leaving, so the last child is the one to play
    // on. The holder must have at least one child, or the index would be -1.
    Object* inPlay() const { return holder()->child(holder()->childCount() - 1); }
    std::string label() const { return toy.component<Text>("countText")->text; }
    // Taps the half-open range from..to, so 0, 27 pops bubbles 0 to 26. The sheet is passed in
    // because the sheet in play changes with the 28th pop.
    void tapEach(Object* sheet, int from, int to) {
        for (int i = from; i < to; ++i)
            toy.tap(*sheet->child(i));
    }
};

TEST(BubbleSheets, ASlidingFingerPopsEachBubbleItCrossesOnce) {
    ToyHarness toy("BubbleSheets");
    Sheets s{toy, toy.w.findComponent<bubbleScript>()};
    Object* sheet = s.inPlay();
    EXPECT_EQ(sheet->childCount(), bubbleScript::kSheetBubbles);
    EXPECT_EQ(s.label(), "0");

    // Along the top row and back again, held all the way.
    toy.press(*sheet->child(0));
    // Together with the press on bubble 0 this crosses bubbles 0 to 2 twice. Seven touches must
    // still give four pops, four sounds and four pulses.
    for (int i : {1, 2, 3, 2, 1, 0})
        toy.moveTo(toy.screenOf(*sheet->child(i)));
    toy.frames(3);
    toy.release();
    for (int i = 0; i < 4; ++i) {
        Object* b = sheet->child(i);
        EXPECT_EQ(b->tag, "hitbulb");
        EXPECT_TRUE(b->get<Animator>()->enabled()) << "its pop plays";
        EXPECT_FALSE(b->get<Collider>()->enabled());
    }
    EXPECT_EQ(sheet->child(4)->tag, "bulb");
    EXPECT_EQ(bubbles::bubbleCount(toy.w), 4);
    EXPECT_EQ(s.label(), "4");
    EXPECT_EQ(countStarting(toy.soundsStarted(), "pop/wrap/"), 4);
    EXPECT_EQ(toy.pulses().size(), 4u);
}

TEST(BubbleSheets, TheTwentyEighthPopBringsTheNextColourAndTheOldSheetLeaves) {
    ToyHarness toy("BubbleSheets");
    Sheets s{toy, toy.w.findComponent<bubbleScript>()};
    const auto& mats = s.script->bubbleMat;
    ASSERT_GE(mats.size(), 2u);
    std::vector<int> colours;
    // Runs one round more than there are colours, to show that the list starts over. With 3
    // materials the four rounds must give 0, 1, 2, 0.
    for (int round = 0; round <= static_cast<int>(mats.size()); ++round) {
        SCOPED_TRACE(round);
        Object* old = s.inPlay();
        s.tapEach(old, 0, 27);
        EXPECT_EQ(s.holder()->childCount(), 1);
        toy.press(*old->child(27));
        // In the frame of the 28th pop: the new sheet is there and the count starts again.
        ASSERT_EQ(s.holder()->childCount(), 2);
        EXPECT_EQ(bubbles::bubbleCount(toy.w), 0);
        Object* fresh = s.inPlay();
        ASSERT_NE(fresh, old);
        const auto& m = fresh->child(0)->get<SkinnedMeshRenderer>()->material;
        // Turns the material into its index in the list. A material that is not in the list gives
        // mats.size(), which can't match since the expected values all stay below that.
        colours.push_back(static_cast<int>(std::find(mats.begin(), mats.end(), m) - mats.begin()));
        // A plain pointer could not tell whether the object still exists. The Ref turns false once
        // the sheet is destroyed, which is what the checks below rely on.
        const Ref<Object> leaving(old);
        toy.release(); // 1 frame after the pop
        // The release used 1 frame, so this ends 2 frames before the 1.6 s are up. The sheet must
        // still exist then, and the next 2 frames reach the moment when it goes.
        toy.seconds(1.6f - 3 * kFrame);
        ASSERT_TRUE(leaving);
        EXPECT_LT(leaving->localPosition().x, -8.0f) << "slid away";
        toy.frames(2);
        EXPECT_FALSE(leaving) << "gone 1.6 s later";
        EXPECT_EQ(s.holder()->childCount(), 1);
        EXPECT_EQ(s.inPlay(), fresh);
    }
    std::vector<int> expected;
    for (size_t i = 0; i <= mats.size(); ++i)
        expected.push_back(static_cast<int>(i % mats.size()));
    EXPECT_EQ(colours, expected);
    EXPECT_EQ(s.label(), std::to_string(28 * (mats.size() + 1))) << "the total runs across sheets";
}

TEST(BubbleSheets, TwoSheetsFinishedInQuickSuccessionBothLeave) {
    ToyHarness toy("BubbleSheets");
    Sheets s{toy, toy.w.findComponent<bubbleScript>()};
    Object* first = s.inPlay();
    s.tapEach(first, 0, 28);
    Object* second = s.inPlay();
    s.tapEach(second, 0, 28); // within the first one's 1.6 s
    // Longer than two departures of 1.6 s one after the other, so both old sheets must be gone and
    // only the third is left.
    toy.seconds(3.4f);
    ASSERT_EQ(s.holder()->childCount(), 1);
    EXPECT_NE(s.inPlay(), second);
    EXPECT_EQ(s.inPlay()->child(0)->tag, "bulb");
}

TEST(BubbleSheets, ANewVisitStartsItsFirstSheetFromNothing) {
    ToyHarness toy("BubbleSheets");
    Sheets s{toy, toy.w.findComponent<bubbleScript>()};
    s.tapEach(s.inPlay(), 0, 10);
    toy.load("BubbleWrap");
    toy.load("BubbleSheets");
    // Loading a scene replaces its objects, so the script is found again. The pointers in the
    // first Sheets belong to the earlier visit and are not used after the load.
    Sheets again{toy, toy.w.findComponent<bubbleScript>()};
    EXPECT_EQ(again.label(), "0");
    Object* sheet = again.inPlay();
    // If the 10 pops of the first visit were carried over, the sheet would already change at the
    // 18th tap here, since 10 + 18 is 28.
    again.tapEach(sheet, 0, 27);
    EXPECT_EQ(again.holder()->childCount(), 1) << "27 pops of a fresh visit change nothing";
    again.tapEach(sheet, 27, 28);
    EXPECT_EQ(again.holder()->childCount(), 2);
}

// ---------------------------------------------------------------------------------------------------
// the rising bubbles

std::vector<Object*> risers(World& w) {
    std::vector<Object*> out;
    // The tag alone is not enough to pick them: only objects that also carry moveBubbles are kept.
    for (Object* o : w.findAllWithTag("bubbles"))
        if (o->get<moveBubbles>()) out.push_back(o);
    return out;
}

TEST(RisingBubbles, SpawnAtASteadyRandomPaceLowDownAndRiseToARandomHeight) {
    ToyHarness toy("RisingBubbles");
    // Bubbles that are in the scene from the start count as seen, so they give no spawn time.
    std::vector<Object*> seen = risers(toy.w);
    std::vector<float> spawnTimes;
    // With a first spawn by 0.6 s and at most 0.6 s between spawns, the fifth comes by 3.0 s,
    // which lies within these 200 frames.
    for (int f = 0; f < 200; ++f) {
        toy.frames(1);
        for (Object* o : risers(toy.w))
            if (std::find(seen.begin(), seen.end(), o) == seen.end()) {
                seen.push_back(o);
                spawnTimes.push_back(toy.w.time().time);
                EXPECT_GE(o->position().x, bubles::kMinX);
                EXPECT_LE(o->position().x, bubles::kMaxX);
                // Checked in the first frame the bubble is seen, when it may have risen a little
                // already, hence the 0.2 of room.
                EXPECT_LT(o->position().y, bubles::kSpawnY + 0.2f);
                EXPECT_EQ(o->tag, "bubbles");
            }
    }
    ASSERT_GE(spawnTimes.size(), 5u);
    const float first = spawnTimes[0] - kFrame; // the scene's first frame ran before
    EXPECT_GE(first, 0.4f - 2 * kFrame);
    EXPECT_LE(first, 0.6f + 2 * kFrame);
    const float every = spawnTimes[1] - spawnTimes[0];
    EXPECT_GE(every, 0.3f - 2 * kFrame);
    EXPECT_LE(every, 0.6f + 2 * kFrame);
    // The pace is random between runs but fixed within one: the first gap sets it and each later
    // gap must repeat it. Spawns fall on whole frames, so a gap may differ by about one frame.
    for (size_t i = 2; i < spawnTimes.size(); ++i)
        EXPECT_NEAR(spawnTimes[i] - spawnTimes[i - 1], every, 1.5f * kFrame);

    // 6 s on, every one of the first ones has stopped at its height, and stays there.
    toy.seconds(6.4f);
    std::vector<Ref<Object>> early(seen.begin() + 1, seen.begin() + 4);
    for (const Ref<Object>& o : early) {
        ASSERT_TRUE(o);
        EXPECT_GE(o->position().y, moveBubbles::kMinHeight - 1e-3f);
        EXPECT_LE(o->position().y, moveBubbles::kMaxHeight + 1e-3f);
    }
    const float y = early[0]->position().y;
    toy.seconds(0.2f);
    ASSERT_TRUE(early[0]);
    EXPECT_EQ(early[0]->position().y, y);
    // Nobody tapped them: gone ten seconds after they appeared.
    toy.seconds(3.0f);
    for (const Ref<Object>& o : early)
        EXPECT_FALSE(o);
}

TEST(RisingBubbles, OnlyATapOnABubbleBurstsAndCountsIt) {
    ToyHarness toy("RisingBubbles");
    auto* spawner = toy.w.findComponent<bubles>();
    toy.frames(10);
    toy.tap(Vec2(60.0f, 1000.0f)); // the sky at the side
    EXPECT_EQ(spawner->count, 0);
    EXPECT_TRUE(toy.soundsStarted().empty());

    Object* bubble = toy.get("SoapBubble");
    toy.press(*bubble);
    toy.frames(1);
    // Another bubble may carry the same name by now, so the check is that the name no longer leads
    // to this one. The pointer is only compared, not read.
    EXPECT_EQ(toy.find("SoapBubble") == bubble, false) << "burst";
    EXPECT_EQ(spawner->count, 1);
    EXPECT_EQ(spawner->countTxt->text, "1");
    EXPECT_EQ(countStarting(toy.soundsStarted(), "pop/bubble/"), 1);
    EXPECT_TRUE(toy.pulses().empty()) << "the rising bubbles give no haptic pulse";
    toy.release();
}

} // namespace
} // namespace fb
