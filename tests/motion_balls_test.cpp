// The ball glass, the ball gun, the ball run and ball and canes, played headless.
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "tests/toy_harness.h"
#include "toys/motion/ball_dispensers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

int childrenTagged(const Object* o, std::string_view tag) {
    int n = 0;
    if (o)
        for (const Object* c : o->children())
            n += c->tag == tag && !c->pendingRemoval();
    return n;
}

int countOf(const std::vector<std::string>& clips, std::string_view prefix) {
    return static_cast<int>(std::count_if(clips.begin(), clips.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

} // namespace

// [SECTION] the ball glass
TEST(BallGlass, HoldingPoursTenASecondWithATickAndAPulseEachReleaseStopsAtOnce) {
    ToyHarness h("BallGlass");
    h.seconds(0.6f); // the glass has slid in
    Object* glass = h.get("Glass");
    EXPECT_NEAR(glass->localPosition().x, 0.0f, 1e-4f);
    h.press("Pour");
    h.seconds(1.0f);
    h.release();
    EXPECT_EQ(childrenTagged(glass, "ball"), 10);
    EXPECT_EQ(countOf(h.soundsStarted(), "tick/plastic/"), 10);
    EXPECT_EQ(h.pulses(), std::vector<std::string>(10, "pulse 80 40"));
    h.seconds(1.0f);
    EXPECT_EQ(childrenTagged(glass, "ball"), 10);
    EXPECT_EQ(h.w.findComponent<ball2D>()->poured(), 10);
    // They bounce and settle inside the glass.
    h.seconds(2.0f);
    for (const Object* b : glass->children())
        if (b->tag == "ball") {
            EXPECT_LT(std::fabs(b->localPosition().x), 2.6f);
            EXPECT_GT(b->localPosition().y, 0.0f);
            EXPECT_LT(glm::length(b->get<Rigidbody2D>()->velocity()), 0.2f);
        }
}

TEST(BallGlass, FullAfterFifteenSecondsItSlidesOutAndTheSceneReloadsHalfASecondLater) {
    ToyHarness h("BallGlass");
    h.seconds(0.6f);
    auto* toy = h.w.findComponent<ball2D>();
    h.press("Pour");
    h.seconds(14.95f);
    EXPECT_EQ(toy->poured(), 149);
    h.seconds(0.1f);
    Object* glass = h.get("Glass");
    EXPECT_EQ(childrenTagged(glass, "ball"), 150);
    EXPECT_EQ(toy->poured(), 0); // counting again from 0
    EXPECT_TRUE(tweens(h.w).isTweening(glass));
    const float leaving = glass->localPosition().x;
    h.seconds(0.3f);
    EXPECT_LT(glass->localPosition().x, leaving - 2.0f);
    h.seconds(0.25f);
    // Reloaded: an empty glass slides in again, and the held button pours nothing until pressed again.
    Object* fresh = h.get("Glass");
    EXPECT_EQ(childrenTagged(fresh, "ball"), 0);
    EXPECT_GT(fresh->localPosition().x, 10.0f);
    EXPECT_EQ(h.w.findComponent<ball2D>()->poured(), 0);
}

TEST(BallGlass, ColourChoiceOutsideTheTemplatesAndEmptyListsDoNothing) {
    ToyHarness h("BallGlass");
    auto* toy = h.w.findComponent<ball2D>();
    h.click("Colour3");
    EXPECT_EQ(toy->colour(), 3);
    for (int bad : {0, -1, 7, 100}) {
        toy->selectColor(bad);
        EXPECT_EQ(toy->colour(), 3) << bad;
    }
    toy->createBalls();
    Object* glass = h.get("Glass");
    ASSERT_EQ(childrenTagged(glass, "ball"), 1);
    EXPECT_EQ(glass->children().back()->get<MeshRenderer>()->material->name, "Candy 2");
    // No sounds to pick from: the ball is poured, silently. No templates: nothing is poured.
    toy->objS.clear();
    toy->createBalls();
    EXPECT_EQ(childrenTagged(glass, "ball"), 2);
    toy->balls.clear();
    toy->createBalls();
    EXPECT_EQ(childrenTagged(glass, "ball"), 2);
}

// [SECTION] the ball gun
TEST(BallGun, HoldingFiresRandomBallsUpwardFreeOfTheGunAndTheyEndInTheBins) {
    ToyHarness h("BallGun");
    Object* root = h.get("BallGun");
    h.press("Fire");
    h.seconds(1.0f);
    h.release();
    EXPECT_EQ(childrenTagged(root, "ball"), 10);
    EXPECT_EQ(childrenTagged(h.get("Gun"), "ball"), 0);
    EXPECT_EQ(countOf(h.soundsStarted(), "pop/hard/"), 10);
    EXPECT_TRUE(h.pulses().empty());
    int rising = 0;
    for (const Object* b : root->children())
        if (b->tag == "ball") rising += b->get<Rigidbody2D>()->velocity().y > 2.0f;
    EXPECT_GE(rising, 3);
    h.seconds(1.0f);
    EXPECT_EQ(h.soundsStarted().size(), 10u); // released: no more
    // They tumble off and roll away into the bins, or drop back into the muzzle.
    h.seconds(12.0f);
    EXPECT_EQ(childrenTagged(root, "ball"), 0);

    auto* gun = h.w.findComponent<ball2D1>();
    gun->balls.clear();
    gun->createBalls();
    EXPECT_EQ(childrenTagged(root, "ball"), 0);
}

// [SECTION] the ball run
TEST(BallRun, EachTapSendsOneBallInTheNextColourDownTheTrack) {
    ToyHarness h("BallRun");
    auto* run = h.w.findComponent<ballScript>();
    run->myMat.resize(3);
    std::vector<std::string> used;
    for (int i = 0; i < 4; ++i) {
        h.tap(Vec2(200.0f + 150.0f * i, 600.0f + 200.0f * i)); // anywhere on the screen
        ASSERT_NE(run->myobj.get(), nullptr);
        used.push_back(run->myobj.get()->get<SkinnedMeshRenderer>()->material->name);
        h.seconds(0.2f);
    }
    EXPECT_EQ(used, (std::vector<std::string>{"Marble 0", "Marble 1", "Marble 2", "Marble 0"}));
    EXPECT_EQ(countOf(h.soundsStarted(), "roll/marble"), 4);
    // Each rolls from the start to the end in 3 s, then drops into the box's hole and is gone.
    Object* last = run->myobj.get();
    EXPECT_EQ(last->parent(), h.get("BallRun"));
    h.seconds(1.2f);
    EXPECT_GT(last->localPosition().x, run->startPos.x + 0.5f);
    h.seconds(2.5f);
    int left = 0;
    h.w.forEachObject([&](Object& o) { left += o.name == "RunBall"; });
    EXPECT_EQ(left, 0);
}

// [SECTION] ball and canes
namespace {
struct Canes : ToyHarness {
    Canes() : ToyHarness("BallAndCanes") { frames(30); }
    Object* balls() { return get("Balls"); }
    void dropInPlane(Object* o) {
        o->setPosition({0.3f, -3.6f, 1.0f});
        frames(2);
    }
};
} // namespace

TEST(BallAndCanes, ALostBallGivesANewOneOnTheTeeOnlyWhenItWasTheOnlyOne) {
    Canes h;
    ASSERT_EQ(h.balls()->childCount(), 1);
    Object* first = h.balls()->child(0);
    h.dropInPlane(first);
    ASSERT_EQ(h.balls()->childCount(), 1);
    Object* fresh = h.balls()->child(0);
    EXPECT_NE(fresh, first);
    EXPECT_NEAR(glm::length(fresh->position() - hitColPlane::kBallAt), 0.0f, 1e-4f);

    // Two live balls: both go, and none comes back.
    auto* plane = h.w.findComponent<hitColPlane>();
    h.w.instantiate(plane->ball, {1.0f, -1.54f, -1.61f}, identityQuat(), h.balls());
    h.frames(1);
    ASSERT_EQ(h.balls()->childCount(), 2);
    h.dropInPlane(h.balls()->child(1));
    EXPECT_EQ(h.balls()->childCount(), 0);
}

TEST(BallAndCanes, ASwipeUpThrowsTheBallAtTheCanes) {
    Canes h;
    Object* ball = h.balls()->child(0);
    h.drag("Ball", {0.0f, 600.0f}, 12);
    h.frames(6);
    const Vec3 v = ball->get<Rigidbody>()->velocity();
    EXPECT_GT(v.z, 3.0f);
    EXPECT_GT(v.y, 1.0f);
    h.seconds(2.0f);
    int onShelf = 0;
    h.w.forEachObject(
        [&](Object& o) { onShelf += o.tag == "cane" && o.position().y > -1.0f && o.up().y > 0.9f; });
    EXPECT_LT(onShelf, 10) << "the throw reached the canes";
}

TEST(BallAndCanes, EachCaneClacksUnlessTheLastStillSoundsAndTheTenthStartsAfresh) {
    Canes h;
    Log::clear();
    for (int i = 1; i <= 9; ++i) {
        h.dropInPlane(h.get("Cane" + std::to_string(i)));
        EXPECT_EQ(h.find("Cane" + std::to_string(i)), nullptr);
    }
    EXPECT_EQ(h.w.findComponent<hitColPlane>()->canes(), 9);
    // Canes two frames apart: the clack is still ringing for most of them.
    const int clacks = countOf(h.soundsStarted(), "clack/hollow");
    EXPECT_GE(clacks, 1);
    EXPECT_LT(clacks, 9);
    EXPECT_EQ(Log::lines().back(), "cane value is = 9");
    h.dropInPlane(h.get("Cane10"));
    EXPECT_EQ(Log::lines().back(), "cane value is = 10");
    // Reloaded: ten canes on the shelf again, counting from 0.
    for (int i = 1; i <= 10; ++i)
        EXPECT_NE(h.find("Cane" + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(h.w.findComponent<hitColPlane>()->canes(), 0);
}

// [SECTION] every ball scene, played for a long while, keeps a bounded number of objects
TEST(BallToys, ALongPlayKeepsTheObjectCountBounded) {
    struct Play {
        const char* scene;
        const char* hold; // a button held the whole time, else taps across the screen
    };
    for (const Play p : {Play{"BallGlass", "Pour"}, Play{"BallGun", "Fire"}, Play{"BallRun", nullptr},
                         Play{"BallAndCanes", nullptr}, Play{"Bowling", nullptr}}) {
        SCOPED_TRACE(p.scene);
        ToyHarness h(p.scene);
        size_t most = 0;
        if (p.hold) h.press(p.hold);
        for (int f = 0; f < 60 * 60; ++f) {
            if (!p.hold && f % 20 == 0)
                h.tap(Vec2(300.0f + (f % 7) * 80.0f, 500.0f + (f % 5) * 200.0f));
            else
                h.frames(1);
            most = std::max(most, h.w.objectCount());
        }
        EXPECT_LT(most, 400u);
    }
}
