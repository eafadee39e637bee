// The squeeze toys, the pens and the turning cubes through their real scenes.
#include "platform/anim/animator.h"
#include "platform/gesture/gesture.h"
#include "platform/render/particles.h"
#include "platform/render/trail.h"
#include "tests/toy_harness.h"
#include "toys/press/pens.h"
#include "toys/press/squeeze.h"
#include "toys/press/turning_cubes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

constexpr const char* kSoft = "pulse 80 40";

// Blend shape 0 is the squeeze of both the soft buttons and the ball, so its weight tells how far
// each is pressed in.
float weight(Object* o) {
    return o->get<SkinnedMeshRenderer>()->getBlendShapeWeight(0);
}
// Counts exact matches, for lists where other records may stand between the wanted ones or where
// the total depends on the number of frames.
int count(const std::vector<std::string>& v, const std::string& what) {
    return static_cast<int>(std::count(v.begin(), v.end(), what));
}
// Compares by the absolute dot product, as q and -q are one rotation; above 0.9999 means within
// about 1.6 degrees.
bool facing(Object* o, Vec3 euler, bool world = false) {
    return std::abs(glm::dot(world ? o->rotation() : o->localRotation(), quatFromEuler(euler))) > 0.9999f;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// SoftButtons

TEST(SoftButtons, TwoFingersSqueezeTwoButtonsInOneFrame) {
    ToyHarness h("SoftButtons");
    const Vec2 a = h.screenOf("Squishy1"), b = h.screenOf("Squishy4");
    // The second finger is set down before the press on the first button, with no frame run in
    // between, so both touches reach the toy together.
    h.w.input().setTouch(1, true, b);
    h.press(a);
    EXPECT_EQ(count(h.soundsStarted(), "press/squish"), 2);
    EXPECT_EQ(h.pulses(), (std::vector<std::string>{kSoft, kSoft}));
    h.frames(3);
    EXPECT_GT(weight(h.get("Squishy1")), 0.0f);
    EXPECT_GT(weight(h.get("Squishy4")), 0.0f);
}

// The expected cycle is 0, 5 and so on to 95, then 100, 95 and so on down to 5: twenty values each
// way, forty in all. Frames that repeat a weight are skipped, so the test fixes the order of
// values and not how long each lasts.
TEST(SoftButtons, OneCycleOfWeightsAndATouchMidCycleDoesNothing) {
    ToyHarness h("SoftButtons");
    Object* b = h.get("Squishy2");
    std::vector<float> seen;
    h.press("Squishy2");
    // This reading and the one after the release are stored without a check for change, so the
    // press must leave the weight at 0 and the release at 5.
    seen.push_back(weight(b));
    h.release();
    seen.push_back(weight(b));
    // The limit of 41 is one more than the cycle holds, so a surplus value would be recorded and
    // fail the comparison. The 80 frames end the loop when no such value comes.
    for (int i = 0; i < 80 && seen.size() < 41; ++i) {
        h.frames(1);
        if (weight(b) != seen.back()) seen.push_back(weight(b));
    }
    std::vector<float> want;
    for (int v = 0; v <= 95; v += 5)
        want.push_back(static_cast<float>(v));
    for (int v = 100; v >= 5; v -= 5)
        want.push_back(static_cast<float>(v));
    // 95 and the following 100 differ, so every value of the cycle shows as one change.
    EXPECT_EQ(seen, want);
    h.seconds(0.1f);
    EXPECT_EQ(weight(b), 5.0f) << "it rests at 5";
    h.clearRecords();
    h.tap("Squishy2");
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"press/squish"}) << "armed again";
    // Mid-cycle the button is off.
    h.frames(10);
    // The tap that started this cycle left its own sound and pulse in the records; they must go
    // before the mid-cycle tap can be shown to add nothing.
    h.clearRecords();
    h.tap("Squishy2");
    EXPECT_TRUE(h.soundsStarted().empty());
    EXPECT_TRUE(h.pulses().empty());
}

// ---------------------------------------------------------------------------------------------------
// SqueezeBall

TEST(SqueezeBall, OneSqueezeSoundAPressAndTheBuzzUntilFlat) {
    // The ball is followed through one hold: the animator's playIt is true while it is squeezed,
    // the buzz is renewed each frame until the ball is flat, and the release turns playIt off so
    // that it swells again.
    ToyHarness h("SqueezeBall");
    Object* ball = h.get("ball");
    h.press("ball");
    EXPECT_TRUE(ball->get<Animator>()->getBool("playIt"));
    h.seconds(0.8f); // held: flat by now
    EXPECT_GT(weight(ball), 99.0f);
    EXPECT_EQ(count(h.soundsStarted(), "press/squeeze"), 1);
    const auto p = h.pulses();
    // A lower bound, because the number of renewals depends on how many frames the ball takes to
    // flatten. The cancel must be the last record, so no renewal may follow it while the finger
    // stays down.
    EXPECT_GT(count(p, "pulse 3000 12"), 20) << "renewed each frame on the ball";
    EXPECT_EQ(p.back(), "cancel") << "stopped once flat";
    // Cleared with the finger still down, so the lists below hold only what the release causes,
    // including a second cancel though the buzz had already stopped.
    h.clearRecords();
    h.release();
    EXPECT_FALSE(ball->get<Animator>()->getBool("playIt"));
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"press/release"});
    EXPECT_EQ(h.pulses(), std::vector<std::string>{"cancel"});
    h.seconds(0.6f);
    EXPECT_LT(weight(ball), 1.0f);
}

TEST(SqueezeBall, OffTheBallNoRenewalAndAReleaseWithoutASqueezeIsSilent) {
    ToyHarness h("SqueezeBall");
    h.press({40.0f, 300.0f}); // the table
    h.release();
    EXPECT_TRUE(h.soundsStarted().empty());
    EXPECT_EQ(h.pulses(), std::vector<std::string>{"cancel"}) << "the stop on every release";

    h.clearRecords();
    h.press("ball");
    h.moveTo({40.0f, 300.0f});
    // The press on the ball may have left a buzz in the records, so they are cleared once the
    // finger is off it; the five frames after that must add none.
    h.clearRecords();
    h.frames(5);
    EXPECT_TRUE(h.pulses().empty()) << "not renewed off the ball";
    // Sliding off ends the renewal but not the squeeze. That is why this release sounds, while the
    // one that began on the table was silent.
    EXPECT_TRUE(h.get("ball")->get<Animator>()->getBool("playIt"));
    h.release();
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"press/release"});
}

// ---------------------------------------------------------------------------------------------------
// ClickPen

TEST(ClickPen, EachTapClicksTheNibOutOrInAndTheInkFollows) {
    ToyHarness h("ClickPen");
    Object* back = h.get("penBack");
    Object* nib = h.get("Nib");
    // The ink is switched by making its object active or inactive, so the test looks at
    // activeSelf; it is off until the nib first comes out.
    auto* ink = h.w.findComponent<penScript>()->trail.get();
    EXPECT_FALSE(ink->activeSelf());
    h.tap("penBack");
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"click/hard/3"});
    EXPECT_EQ(h.pulses(), std::vector<std::string>{kSoft});
    h.seconds(0.6f);
    EXPECT_NEAR(back->localPosition().z, penScript::kBackOut, 1e-3f);
    EXPECT_NEAR(nib->localPosition().z, penScript::kNibOut, 1e-3f);
    EXPECT_TRUE(ink->activeSelf());
    EXPECT_GT(ink->get<TrailRenderer>()->pointCount(), 10) << "the writing loop draws a line";

    h.clearRecords();
    h.tap("penBack");
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"click/hard/2"});
    h.seconds(0.6f);
    EXPECT_NEAR(back->localPosition().z, penScript::kBackIn, 1e-3f);
    EXPECT_NEAR(nib->localPosition().z, penScript::kNibIn, 1e-3f);
    EXPECT_FALSE(ink->activeSelf());
    // The line is emptied as well as hidden, so old strokes cannot reappear when the ink is next
    // switched on.
    EXPECT_EQ(ink->get<TrailRenderer>()->pointCount(), 0);
}

// The second tap comes while the first click is still under way. The wait is long enough for both
// movements to end, so a late step of the first that pushed the nib out again would be caught.
TEST(ClickPen, TwoQuickTapsClickOutThenInAndLeaveTheNibIn) {
    ToyHarness h("ClickPen");
    h.tap("penBack");
    h.tap("penBack");
    EXPECT_EQ(h.soundsStarted(), (std::vector<std::string>{"click/hard/3", "click/hard/2"}));
    h.seconds(0.8f);
    EXPECT_NEAR(h.get("Nib")->localPosition().z, penScript::kNibIn, 1e-3f);
}

// ---------------------------------------------------------------------------------------------------
// FidgetPen

TEST(FidgetPen, APartHoldsTheTurningUntilTheReleaseAndEmptySpaceLeavesItOn) {
    // Each part gets a new scene, so turning left switched off by one part cannot make the next
    // one pass.
    for (const char* name : {"pentop", "SideButton", "button1", "button2"}) {
        SCOPED_TRACE(name);
        ToyHarness h("FidgetPen");
        auto* turn = h.get("pen")->get<DragToTurn>();
        h.press(name);
        EXPECT_FALSE(turn->enabled());
        h.release();
        EXPECT_TRUE(turn->enabled());
    }
    ToyHarness h("FidgetPen");
    h.press({60.0f, 300.0f});
    EXPECT_TRUE(h.get("pen")->get<DragToTurn>()->enabled());
}

// Nothing is cleared on the way, so the last check covers the pulses of all four taps: one on the
// cap, two on the rocker and one on the side button.
TEST(FidgetPen, CapRockerAndSideButtonAnswerWithoutAPulse) {
    ToyHarness h("FidgetPen");
    auto* toy = h.w.findComponent<pen2>();
    h.tap("pentop");
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"clack/switch/2"});
    EXPECT_GT(h.find("Sparkle")->get<ParticleSystem>()->particleCount(), 0);
    const MaterialRef picked = toy->part->material;
    // Which colour was picked is left open; it only has to be one from the list.
    EXPECT_NE(std::find(toy->partMat.begin(), toy->partMat.end(), picked), toy->partMat.end());
    for (float tilt : {-14.0f, 14.0f}) {
        h.tap("button1");
        h.seconds(0.3f);
        EXPECT_TRUE(facing(h.get("button1"), {tilt, 0, 0}));
    }
    Object* side = h.get("SideButton");
    h.tap("SideButton");
    h.frames(5);
    // Going in raises x, so five frames after the tap it must be more than 0.05 past its resting
    // place. It then comes back with no second tap.
    EXPECT_GT(side->localPosition().x, pen2::kSideOut + 0.05f) << "in";
    h.seconds(0.3f);
    EXPECT_NEAR(side->localPosition().x, pen2::kSideOut, 1e-3f);
    EXPECT_TRUE(h.pulses().empty());
}

// With no colours to pick from, the tap must leave the material alone and still play its sound.
// The material is noted before the tap so the two can be compared.
TEST(FidgetPen, AnEmptyColourListKeepsTheEffectsOwn) {
    ToyHarness h("FidgetPen");
    auto* toy = h.w.findComponent<pen2>();
    toy->partMat.clear();
    const MaterialRef own = toy->part->material;
    h.tap("pentop");
    EXPECT_EQ(toy->part->material, own);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"clack/switch/2"});
}

// ---------------------------------------------------------------------------------------------------
// ArrowCube

TEST(ArrowCube, UpTwiceQuicklyTurnsOnceAndUpWithDownBothStart) {
    ToyHarness h("ArrowCube");
    Object* cube = h.get("Cube");
    const Quat start = cube->rotation();
    h.click("Up");
    // Three frames are too few for the turn to finish, so the second click arrives during it and
    // must be ignored.
    h.frames(3);
    h.click("Up");
    h.seconds(0.4f);
    // Multiplying on the left turns the starting pose about the world's x axis. Had both clicks
    // counted, the cube would be 90 degrees further on and the dot product about 0.71, far below
    // the limit.
    const Quat once = glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)) * start;
    EXPECT_GT(std::abs(glm::dot(cube->rotation(), once)), 0.9999f);

    auto* toy = h.w.findComponent<cubScript>();
    // Each arrow has its own flag, true while it may be clicked and false during its turn. Down is
    // therefore accepted although Up is still turning the cube, and both flags must be true again
    // afterwards. The pose that two overlapping turns leave is not checked.
    h.click("Up");
    h.click("Down");
    EXPECT_FALSE(toy->up);
    EXPECT_FALSE(toy->down);
    h.seconds(0.4f);
    EXPECT_TRUE(toy->up);
    EXPECT_TRUE(toy->down);
}

// Each arrow starts from a new scene, so neither pose is reached by way of the other. The first
// letter of the name selects the expected angles.
TEST(ArrowCube, LeftAndRightTurnToTheirPoses) {
    for (const char* arrow : {"Left", "Right"}) {
        ToyHarness h("ArrowCube");
        h.click(arrow);
        h.seconds(0.4f);
        EXPECT_TRUE(facing(h.get("Cube"), arrow[0] == 'L' ? Vec3(0, 90, 20) : Vec3(20, 0, 0))) << arrow;
    }
}

TEST(ArrowCube, FaceButtonsShareOneFlag) {
    ToyHarness h("ArrowCube");
    std::vector<Object*> buttons;
    // The face buttons all carry the name Btn, so a lookup by name could not tell them apart; they
    // are gathered in the order the world visits its objects, and the indices below rely on that
    // order.
    h.w.forEachObject([&](Object& o) {
        if (o.name == "Btn") buttons.push_back(&o);
    });
    // An ASSERT, since the test goes on to read entries 0 and 3 of the list.
    ASSERT_EQ(buttons.size(), 6u);
    h.tap(*buttons[0]);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"click/soft/2"});
    EXPECT_EQ(h.pulses(), std::vector<std::string>{kSoft});
    h.seconds(0.4f);
    EXPECT_TRUE(facing(buttons[0], {0, 0, 31}));
    // The front face's button, flipped to 0 by the flag the first tap turned.
    Object* front = buttons[3];
    h.tap(*front);
    h.seconds(0.4f);
    EXPECT_TRUE(facing(front, {0, 0, 0}));
    // Two taps on two different buttons have flipped the one shared flag twice, which brings it
    // back to true.
    EXPECT_TRUE(h.w.findComponent<cubScript>()->rotateIt);
}

// ---------------------------------------------------------------------------------------------------
// DragCube

TEST(DragCube, ATouchOnAPartHoldsTheCubeUntilTheRelease) {
    ToyHarness h("DragCube");
    Object* cube = h.get("Cube");
    auto* turn = cube->get<DragToTurn>();
    const Quat start = cube->rotation();
    h.press("Key");
    EXPECT_FALSE(turn->enabled());
    EXPECT_FALSE(h.soundsStarted().empty());
    // The finger moves on in steps of 20, up to 120 from the key. The key's screen position is
    // asked for anew each time and stays the same as long as the cube is held.
    for (int i = 1; i <= 6; ++i)
        h.moveTo(h.screenOf("Key") + Vec2(20.0f * i, 0.0f));
    EXPECT_GT(std::abs(glm::dot(cube->rotation(), start)), 0.99999f) << "held still";
    h.release();
    EXPECT_TRUE(turn->enabled());
    // A drag over empty space turns it.
    h.drag(Vec2(80.0f, 400.0f), {200.0f, 0.0f}, 6);
    // A dot product below 0.999 means a turn of more than about 5 degrees, well clear of the half
    // degree allowed while the cube was held.
    EXPECT_LT(std::abs(glm::dot(cube->rotation(), start)), 0.999f);
}
