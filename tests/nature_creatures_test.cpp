// The octopus, the panda press and the fish tank, played through their scenes.
#include "interaction/lifecycle.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/render/components.h"
#include "platform/tween/tween.h"
#include "tests/toy_harness.h"
#include "toys/nature/creatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// Plays three scenes through a harness that presses, lets time pass and then reads back sounds,
// pulses, log lines and component state. Sounds and pulses pile up in the harness until
// clearRecords, so a test clears them just before the step it wants to judge. The octopus tests
// follow a touch as it passes between two faces, the panda tests follow a press through contact,
// release and scene reload, and the fish tests call the tank's own spawner as well as tapping.
// Waits are chosen to fall clearly before or after a timed event, so the order of waits and checks
// matters.
constexpr const char* kSoft = "pulse 80 40";
constexpr const char* kLight = "pulse 20 40";
constexpr const char* kMedium = "pulse 40 120";

float weightOf(Object* o) {
    return o->get<SkinnedMeshRenderer>()->getBlendShapeWeight(0);
}

// Brings the angle into 0 up to 360 so that equal turns compare equal: -180 becomes 180, and 540
// also becomes 180.
float zTurn(Object* o) {
    float z = o->localEulerAngles().z;
    while (z < 0.0f)
        z += 360.0f;
    return std::fmod(z, 360.0f);
}

bool started(const ToyHarness& h, const std::string& clip) {
    const std::vector<std::string> s = h.soundsStarted();
    return std::find(s.begin(), s.end(), clip) != s.end();
}

// A fish that has finished its swim is made inactive before it is removed, so the activeSelf test
// leaves out those that are merely waiting for removal.
std::vector<Object*> swimmers(World& w) {
    std::vector<Object*> out;
    w.forEachObject([&](Object& o) {
        if (o.get<destroyFish>() && o.activeSelf()) out.push_back(&o);
    });
    return out;
}

} // namespace

// [SECTION] octopus

TEST(Octopus, SquishFlipAndHandOverBetweenTheFaces) {
    ToyHarness h("Octopus");
    Object* pink = h.get("octopus");
    Object* blue = h.find("octop2");
    ASSERT_NE(blue, nullptr);
    Object* flipper = pink->parent();
    const Vec2 at = h.screenOf("octopus");
    // One face at a time may take touches. The blue one starts with its collider off and gets it
    // when the flip ends.
    EXPECT_FALSE(blue->get<BoxCollider>()->enabled());

    h.press(at);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"plush/squish"});
    EXPECT_EQ(h.pulses(), std::vector<std::string>{kSoft});
    EXPECT_FALSE(pink->get<BoxCollider>()->enabled());
    // Ten frames of 1/60 s are about half of the squish, so the weight is near 50, midway between
    // 5 and 95. Ten more frames finish it.
    h.frames(10);
    EXPECT_GT(weightOf(pink), 40.0f);
    EXPECT_LT(weightOf(pink), 60.0f);
    h.frames(10);
    EXPECT_FLOAT_EQ(weightOf(pink), 95.0f);
    h.release();
    // A second touch during the flip finds no collider on this face.
    h.clearRecords();
    h.tap(at);
    EXPECT_TRUE(h.soundsStarted().empty());
    EXPECT_TRUE(h.pulses().empty());
    h.seconds(1.0f);
    EXPECT_NEAR(zTurn(flipper), 180.0f, 0.5f);
    EXPECT_TRUE(blue->get<BoxCollider>()->enabled());
    EXPECT_FALSE(pink->get<BoxCollider>()->enabled());

    // The blue face is on top now: a squish there brings the pink face back, unsquished.
    h.clearRecords();
    h.tap(at);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"plush/squish"});
    EXPECT_FALSE(blue->get<BoxCollider>()->enabled());
    // Longer than the second flip needs, so the weight, the turn and the collider are read once
    // they have settled.
    h.seconds(1.2f);
    EXPECT_FLOAT_EQ(weightOf(pink), 5.0f);
    EXPECT_NEAR(zTurn(flipper), 0.0f, 0.5f);
    EXPECT_TRUE(pink->get<BoxCollider>()->enabled());
}

// [SECTION] panda press

TEST(PandaPress, ReleasedBeforeContactTheHandleReturnsWithoutALaugh) {
    ToyHarness h("PandaPress");
    h.seconds(1.3f); // the first panda has come in
    h.clearRecords();
    Object* handle = h.get("Handle");
    h.press("PressButton");
    // Long enough for the handle to drop by more than one unit, yet short of contact, which the
    // next test sees within 1.1 s.
    h.seconds(0.4f);
    EXPECT_LT(handle->localPosition().y, pandaScript::kHandleUp.y - 1.0f);
    h.release();
    h.seconds(0.3f);
    EXPECT_NEAR(handle->localPosition().y, pandaScript::kHandleUp.y, 1e-3f);
    EXPECT_FALSE(started(h, "laugh"));
    EXPECT_FALSE(started(h, "cry"));
    // Shows that the animator does hold parameters, so the false read next comes from a set that
    // has been filled.
    EXPECT_FALSE(h.read("Panda1").animator->parameters.empty());
    EXPECT_FALSE(h.component<Animator>("Panda1")->getBool("pressIt"));
}

TEST(PandaPress, ContactCriesWithAPulseAndLettingGoLaughs) {
    ToyHarness h("PandaPress");
    h.seconds(1.3f);
    h.clearRecords();
    // The log is emptied here so that the "1" looked for below must come from this press.
    Log::clear();
    h.press("PressButton");
    h.seconds(1.1f);
    EXPECT_TRUE(started(h, "cry"));
    const std::vector<std::string> felt = h.pulses();
    // Counts the medium pulse alone, so other pulses made by the same press do not upset the
    // check.
    EXPECT_EQ(std::count(felt.begin(), felt.end(), std::string(kMedium)), 1);
    EXPECT_TRUE(Log::contains("1"));
    EXPECT_TRUE(h.component<Animator>("Panda1")->getBool("pressIt"));
    EXPECT_EQ(h.read("Panda1").animator->state, "Squash");
    h.clearRecords();
    h.release();
    EXPECT_TRUE(started(h, "laugh"));
    // The sound source sits on "panda1", a different object from "Panda1", which carries the
    // animator.
    EXPECT_FALSE(h.get("panda1")->get<AudioSource>()->isPlaying()) << "the cry stops on release";
    // The laugh sound is there as soon as the release returns, but the animator state is read two
    // frames later.
    h.frames(2);
    EXPECT_EQ(h.read("Panda1").animator->state, "Laugh");
}

// Held until each squash ends: the first panda goes flat and the second comes in; the second one flat, the
// scene reloads a second later.
TEST(PandaPress, TwoSquashesToTheEndReloadTheScene) {
    ToyHarness h("PandaPress");
    h.seconds(1.3f);
    h.press("PressButton");
    // Past contact and on to the end of the squash, when the round panda has been swapped for the
    // flat one.
    h.seconds(2.3f);
    auto& shared = h.w.sceneState<pandaScriptShared>();
    EXPECT_EQ(shared.count, 1);
    EXPECT_FALSE(shared.playIt);
    EXPECT_EQ(h.find("Panda1"), nullptr);
    EXPECT_NE(h.find("FlatPanda1"), nullptr);
    h.release();
    h.seconds(1.6f); // the tray brings the second panda under the press
    EXPECT_TRUE(shared.playIt2);
    // Emptied again so that the "2" and the cry below belong to the second squash and not to the
    // first.
    Log::clear();
    h.clearRecords();
    h.press("PressButton");
    h.seconds(2.3f);
    EXPECT_TRUE(Log::contains("2"));
    EXPECT_TRUE(started(h, "cry"));
    EXPECT_EQ(h.find("Panda2"), nullptr);
    EXPECT_NE(h.find("FlatPanda2"), nullptr);
    // The count stood at 1 after the first squash. It is 3 here, not 2, because starting the
    // reload moves it on as well.
    EXPECT_EQ(h.w.sceneState<pandaScriptShared>().count, 3) << "the reload is under way";
    h.release();
    h.seconds(1.1f);
    ASSERT_NE(h.find("Panda1"), nullptr) << "reloaded";
    // Fetched again after the reload instead of being read through the reference taken from the
    // scene before it.
    EXPECT_EQ(h.w.sceneState<pandaScriptShared>().count, 0);
}

// [SECTION] fish tank

TEST(FishTank, FishComeFromBothSidesTaggedByTheirWay) {
    ToyHarness h("FishTank");
    auto* tank = h.component<fishActivity>("FishTank");
    int fromLeft = 0, fromRight = 0;
    // Forty draws should split near 20 and 20 if the sides are equally likely, so asking for more
    // than 10 on each side leaves wide room for chance.
    for (int i = 0; i < 40; ++i) {
        tank->createFish();
        Object* f = tank->fishObj.get();
        ASSERT_NE(f, nullptr);
        // The side is read from the start position: a negative x means the fish came from the
        // left, carries the tag "fish" and is turned by 180 degrees.
        const bool left = f->position().x < 0.0f;
        SCOPED_TRACE(i);
        EXPECT_EQ(f->tag, left ? "fish" : "fish2");
        // The absolute value is taken because 180 and -180 are the same turn.
        EXPECT_NEAR(std::fabs(f->localEulerAngles().y), left ? 180.0f : 0.0f, 0.01f);
        EXPECT_GE(f->position().y, fishActivity::kMinY);
        EXPECT_LE(f->position().y, fishActivity::kMaxY);
        (left ? fromLeft : fromRight) += 1;
    }
    EXPECT_GT(fromLeft, 10);
    EXPECT_GT(fromRight, 10);
    // Each swims to the far side in 6 s and is then put away.
    Object* last = tank->fishObj.get();
    const float goal = last->tag == "fish" ? 6.0f : -6.0f;
    h.seconds(3.0f);
    EXPECT_TRUE(last->activeSelf());
    // With the 3 s above this makes 6.3 s: past the 6 s swim, but before the removal at 10 s, so
    // the object can still be read.
    h.seconds(3.3f);
    EXPECT_FALSE(last->activeSelf());
    EXPECT_NEAR(last->position().x, goal, 1e-3f);
}

TEST(FishTank, ATappedFishDartsBackInASecondAndASecondTapDoesNothing) {
    ToyHarness h("FishTank");
    // A fifth of a second of swimming, so that x0 is taken from a fish already on its way.
    h.frames(12);
    Object* fish = h.get("Fish"); // the one already swimming, towards -x
    const float x0 = fish->position().x;
    h.tap("Fish");
    EXPECT_EQ(h.soundsStarted(), (std::vector<std::string>{"fish/flick", "splash/2"}));
    EXPECT_EQ(h.pulses(), (std::vector<std::string>{kSoft, kLight}));
    EXPECT_NEAR(std::fabs(fish->localEulerAngles().y), 180.0f, 0.01f) << "turned about";
    EXPECT_TRUE(fish->get<Animator>()->enabled());
    h.clearRecords();
    // Taps the object at its present place, since the fish has moved since the first tap.
    h.tap(*fish);
    EXPECT_TRUE(h.soundsStarted().empty());
    EXPECT_TRUE(h.pulses().empty());
    h.seconds(0.5f);
    EXPECT_GT(fish->position().x, x0);
    // Together with the half second above this is 1.05 s, just over the length of the dart, which
    // ends at +6 where a fish from the left would also end.
    h.seconds(0.55f);
    EXPECT_FALSE(fish->activeSelf());
    EXPECT_NEAR(fish->position().x, 6.0f, 1e-3f);
}

TEST(FishTank, OnlyTheFirstFourTemplatesSwimAndShortListsMakeNoFish) {
    ToyHarness h("FishTank");
    auto* tank = h.component<fishActivity>("FishTank");
    // A prefab is a function that fills in a new root object, so this one needs no more than a
    // name to be recognised by.
    const Prefab stranger = [](Object& root) { root.name = "Stranger"; };
    tank->fish.push_back(stranger);
    tank->fish.push_back(stranger);
    for (int i = 0; i < 60; ++i) {
        tank->createFish();
        EXPECT_NE(tank->fishObj->name, "Stranger");
    }
    // Two templates: draws of the third and fourth make nothing; no spawn places: nothing at all.
    tank->fish.resize(2);
    int made = 0;
    for (int i = 0; i < 60; ++i) {
        // Emptied before the draw so that a fish left from an earlier one cannot be counted as
        // made now.
        tank->fishObj = nullptr;
        tank->createFish();
        made += tank->fishObj.get() != nullptr;
    }
    // Two of the four possible draws still have a template, so about 30 of the 60 should make a
    // fish. The bounds of 10 and 50 allow for chance.
    EXPECT_GT(made, 10);
    EXPECT_LT(made, 50);
    tank->objPos.clear();
    for (int i = 0; i < 20; ++i) {
        tank->fishObj = nullptr;
        tank->createFish();
        EXPECT_EQ(tank->fishObj.get(), nullptr);
    }
}

// One tap reaches one fish, even with another right behind it.
TEST(FishTank, OneTapDartsOneFishOfAnOverlappingPair) {
    ToyHarness h("FishTank");
    auto* tank = h.component<fishActivity>("FishTank");
    Object* front = h.w.instantiate(tank->fish[1], {0.0f, 1.0f, fishActivity::kZ}, identityQuat());
    Object* behind = h.w.instantiate(tank->fish[1], {0.0f, 1.0f, fishActivity::kZ + 0.6f}, identityQuat());
    // Made without createFish, so the tag it would have given must be set by hand.
    front->tag = behind->tag = "fish2";
    h.frames(2);
    h.tap(*front);
    const std::vector<std::string> heard = h.soundsStarted();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), std::string("fish/flick")), 1);
    // A tapped fish loses its collider, which tells which of the two reacted.
    EXPECT_FALSE(front->get<BoxCollider>()->enabled());
    EXPECT_TRUE(behind->get<BoxCollider>()->enabled());
}

TEST(FishTank, TenMinutesOfFishStayBounded) {
    ToyHarness h("FishTank");
    size_t most = 0;
    for (int minute = 0; minute < 10; ++minute) {
        h.seconds(60.0f);
        // Sampled at the end of each minute, so this is the largest of ten samples and not a peak
        // over all frames.
        most = std::max(most, h.w.objectCount());
    }
    // A fish a second, each gone 10 s after it starts: a dozen or so at once.
    EXPECT_LE(swimmers(h.w).size(), 8u);
    // Counts the fixed parts of the scene and the fish awaiting removal too, so the limit is far
    // above the six or so fish that swim at once.
    EXPECT_LT(most, 400u);
    std::printf("fish tank after ten minutes: %zu objects, %zu fish swimming\n", h.w.objectCount(),
                swimmers(h.w).size());
}
