// The juicer through its real scene: fruit buttons, the start button, the jug and the glass.
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "tests/toy_harness.h"
#include "toys/cutting/juicer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fb {
namespace {

using testing::ToyHarness;

// The position in this list is the fruit kind, and the same index picks the juice material and the
// particle colour in the tests below.
const char* const kButtons[] = {"Apple Button", "Orange Button", "Kiwi Button", "Banana Button"};

// Looks the toy up again on every call, so the helpers keep working after the scene reloads. They
// assume a juicer is present, because the result is followed without a null check.
struct Juicer : ToyHarness {
    Juicer() : ToyHarness("Juicer") {}
    grander& toy() { return *w.findComponent<grander>(); }
    void add(int kind, int n = 1) {
        for (int i = 0; i < n; ++i)
            tap(kButtons[kind]);
    }
    // The start button counts as armed when its collider is enabled.
    bool armed() { return toy().blackBtn->get<Collider>()->enabled(); }
    float fill(const Ref<Object>& o) { return o->get<SkinnedMeshRenderer>()->getBlendShapeWeight(0); }
    // Visits inactive objects too, unlike a search by tag, so a hidden fruit would still be
    // counted.
    int fruitCount() {
        int n = 0;
        w.forEachObject([&](Object& o) { n += o.tag == "fruit"; });
        return n;
    }
};

TEST(Juicer, EachButtonDropsItsFruitWithASplashAndTheLidOpens) {
    Juicer j;
    j.add(0);
    EXPECT_EQ(j.fruitCount(), 1);
    EXPECT_EQ(j.soundsStarted(), std::vector<std::string>{"splash/1"});
    EXPECT_EQ(j.toy().appleVal, 1);
    EXPECT_EQ(j.toy().nums[0], 1);
    j.seconds(0.3f);
    EXPECT_NEAR(j.toy().cap->localEulerAngles().x, 270.0f, 0.5f); // -90, read in [0, 360)
    // An index outside the fruit list does nothing.
    j.toy().createFruit(0);
    // The indices 0 and 5 lie just outside the accepted range at either end, and neither may
    // create a fruit or move the counter.
    j.toy().createFruit(5);
    EXPECT_EQ(j.fruitCount(), 1);
    EXPECT_EQ(j.toy().countFruit, 1);
}

TEST(Juicer, TheJuiceTakesTheColourOfTheFruitAddedMostTiesToTheLastKind) {
    // Each mix adds up to ten, the number that arms the start button. In {3, 3, 2, 2} kinds 0 and
    // 1 tie at three, and the later one gives colour 1.
    struct Case {
        std::vector<int> mix;
        int colour;
    };
    const std::vector<Case> cases = {
        {{3, 3, 2, 2}, 1}, {{1, 0, 0, 9}, 3}, {{6, 2, 1, 1}, 0}, {{2, 3, 3, 2}, 2}, {{0, 5, 0, 5}, 3},
    };
    for (const Case& c : cases) {
        Juicer j;
        for (int k = 0; k < 4; ++k)
            j.add(k, c.mix[k]);
        j.frames(1);
        ASSERT_TRUE(j.armed());
        j.tap("blackBtn");
        EXPECT_EQ(j.toy().juice->get<Renderer>()->material, j.toy().juiceMat[c.colour]);
        EXPECT_EQ(j.toy().glassJuice->get<Renderer>()->material, j.toy().juiceMat[c.colour]);
        EXPECT_EQ(j.toy().part->startColor, j.toy().partColors[c.colour]);
    }
}

TEST(Juicer, TheStartButtonArmsAtTenAgainAtTwentyAndWorksOnce) {
    Juicer j;
    j.add(1, 9);
    j.frames(1);
    EXPECT_FALSE(j.armed());
    // The button is not armed yet, so this tap must leave the fruit panel showing.
    j.tap("blackBtn");
    EXPECT_TRUE(j.toy().panel->activeSelf()) << "pressed before ten";
    j.add(1);
    j.frames(1);
    EXPECT_TRUE(j.armed());
    // The tenth fruit arms the button and sets the counter back to 0 in the same go, so the
    // counter is not the total of fruit in the jug.
    EXPECT_EQ(j.toy().countFruit, 0);
    j.seconds(0.3f);
    EXPECT_GT(j.toy().blackBtn->localScale().x, 0.3f) << "it pulses";
    // Ten more arm it again: the counter starts over after each tenth fruit.
    j.add(2, 10);
    j.frames(1);
    EXPECT_EQ(j.toy().countFruit, 0);
    j.tap("blackBtn");
    EXPECT_FALSE(j.toy().panel->activeSelf());
    EXPECT_FALSE(j.armed()) << "used once";
    EXPECT_EQ(j.soundsStarted().back(), "juicer");
    // The scale is copied right after the press, so that half a second later an unchanged value
    // proves the pulse has ended.
    const float pulsedTo = j.toy().blackBtn->localScale().x;
    j.seconds(0.5f);
    EXPECT_FLOAT_EQ(j.toy().blackBtn->localScale().x, pulsedTo) << "the pulse stops where it was";
    EXPECT_NEAR(j.toy().blackBtn->localPosition().x, -0.73f, 1e-4f);
}

// Two fingers on two fruit buttons in one frame step the count from 9 to 11: it still arms.
TEST(Juicer, TwoFruitsInOneFrameStillArmTheButton) {
    Juicer j;
    j.add(0, 9);
    const Vec2 a = j.screenOf("Apple Button"), b = j.screenOf("Kiwi Button");
    // Both fingers go down before the frame runs, so the toy sees two new touches at once and the
    // count never rests on ten. A test for exactly ten would miss it.
    j.w.input().setPointer(true, a);
    j.w.input().setTouch(1, true, b);
    j.frames(1);
    j.w.input().setPointer(false, a);
    j.w.input().setTouch(1, false, b);
    j.frames(1);
    EXPECT_EQ(j.fruitCount(), 11);
    EXPECT_TRUE(j.armed());
    // The eleventh fruit is not carried over: the counter restarts at 0, not 1.
    EXPECT_EQ(j.toy().countFruit, 0);
}

TEST(Juicer, TheJugFillsMovesToTheFrontPoursAGlassAndTheToyStartsAgain) {
    Juicer j;
    j.add(1, 10);
    j.frames(1);
    j.tap("blackBtn");
    EXPECT_EQ(j.fill(j.toy().juice), 0.0f);
    // 0.5 s, then 0, 3, ... 99 every 0.07 s (five frames at 60 a second).
    j.seconds(0.6f);
    EXPECT_GT(j.fill(j.toy().juice), 0.0f);
    EXPECT_LT(j.fill(j.toy().juice), 10.0f);
    // At 60 frames a second 0.07 s is 4.2 frames, so each step takes five. Going from 0 to 99 by
    // threes needs 33 steps, or 165 frames, and about six of them passed in the 0.6 s above.
    j.frames(33 * 5 - 6);
    EXPECT_EQ(j.fill(j.toy().juice), 99.0f);
    EXPECT_TRUE(j.toy().cutter->activeSelf()) << "the last value still waits its 0.07 s";
    // Six frames cover the five that the last value waits, after which the cutter and the fruit
    // are hidden.
    j.frames(6);
    EXPECT_EQ(j.fill(j.toy().juice), 99.0f);
    EXPECT_FALSE(j.toy().cutter->activeSelf());
    EXPECT_FALSE(j.toy().fruitP->activeSelf());
    // The pour button comes 1.7 s after the last step.
    EXPECT_EQ(j.find("jugBtn"), nullptr);
    // This is 0.1 s more than the delay, which leaves room for rounding to whole frames.
    j.seconds(1.8f);
    ASSERT_NE(j.find("jugBtn"), nullptr);
    const Vec3 camAt = j.toy().cam->localPosition();
    EXPECT_NEAR(camAt.x, -4.43f, 1e-3f);
    EXPECT_NEAR(j.toy().jug->localPosition().z, 14.8f, 1e-3f);

    j.clearRecords();
    j.click("jugBtn");
    EXPECT_EQ(j.find("jugBtn"), nullptr);
    EXPECT_TRUE(j.toy().part1->activeSelf());
    EXPECT_EQ(j.soundsStarted(), std::vector<std::string>{"pour"});
    // 0.8 s, then 0, 5, ... 60 every 0.1 s; the scene reloads 2 s after the last.
    j.seconds(0.85f);
    EXPECT_EQ(j.fill(j.toy().glassJuice), 0.0f);
    int frames = 0;
    // The limit of 200 frames ends the loop if the glass stops filling; the time check below then
    // fails at 3.3 s instead of the test hanging.
    while (j.fill(j.toy().glassJuice) < 60.0f && frames < 200) {
        j.frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0f, 1.2f, 0.1f) << "twelve more steps of 0.1 s";
    // Kept only to compare addresses, and taken before the reload replaces the toy.
    Object* before = j.toy().object();
    j.seconds(1.9f);
    EXPECT_EQ(j.w.findComponent<grander>()->object(), before) << "not yet";
    // The two waits add up to 2.3 s, past the 2 s delay, so the toy is looked up again from the
    // world.
    j.seconds(0.4f);
    EXPECT_NE(j.w.findComponent<grander>(), nullptr);
    EXPECT_EQ(j.w.findComponent<grander>()->countFruit, 0);
    // The counter was already 0 after the tenth fruit, so the panel is the telling check: pressing
    // start had hidden it, and only a new scene shows it again.
    EXPECT_TRUE(j.w.findComponent<grander>()->panel->activeSelf()) << "a fresh juicer";
}

} // namespace
} // namespace fb
