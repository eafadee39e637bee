// Kinetic sand through its real scene: the spatula's depth opens the slice, a full stroke cuts, the scene
// starts again after eleven cuts, and every visit takes the next colour.
#include "platform/render/components.h"
#include "platform/store/prefs.h"
#include "tests/toy_harness.h"
#include "toys/cutting/kinetic_sand.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

class Sand : public ::testing::Test {
  protected:
    ToyHarness h{"KineticSand"};

    Object* knife() { return h.get("knife"); }
    sandKnife2* cutter() { return knife()->get<sandKnife2>(); }
    float weight(int slice) {
        return h.component<SkinnedMeshRenderer>("ani_" + std::to_string(slice))->getBlendShapeWeight(0);
    }
    // The finger on the blade a little above its edge, then to the point above height y.
    Vec3 grip(float y) {
        const Vec3 k = knife()->position();
        return {k.x, y + 0.5f, k.z};
    }
    void take() { h.press(h.screenOfPoint(grip(knife()->position().y))); }
    void to(float y) { h.moveTo(h.screenOfPoint(grip(y))); }
    void stroke() {
        take();
        // Aimed well below the stop: the finger's plane faces the tilted camera.
        for (float y = 10.0f; y > -14.0f && cutter()->dragging(); y -= 1.5f)
            to(y);
        h.release();
    }
};

TEST_F(Sand, TheSliceFollowsTheBladeDownAndTheRailHoldsIt) {
    take();
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"cut/sand/2"});
    for (float y : {9.0f, 6.0f, 7.5f}) {
        to(y);
        const float at = knife()->position().y;
        EXPECT_NEAR(weight(12), (11.1f - at) * 5.0f, 1e-3f) << y;
    }
    // Sideways and past the stops: held in the slot and between 2.1 and 11.9.
    h.moveTo(h.screenOfPoint(grip(7.0f) + Vec3(3.0f, 0.0f, 2.0f)));
    EXPECT_FLOAT_EQ(knife()->localPosition().x, 3.69f);
    EXPECT_FLOAT_EQ(knife()->localPosition().z, cutter()->knifePos[0].z);
    to(20.0f);
    EXPECT_FLOAT_EQ(knife()->localPosition().y, 11.9f);
    // Above the sand nothing is cut: the slice keeps the weight it had.
    const float kept = weight(12);
    to(25.0f);
    EXPECT_FLOAT_EQ(weight(12), kept);
    EXPECT_EQ(cutter()->cutsDone(), 0);
}

TEST_F(Sand, AStrokeToTheBottomCutsOnceAndTheNextWaitsForTheReturn) {
    stroke();
    EXPECT_EQ(cutter()->cutsDone(), 1);
    EXPECT_LT(weight(12), 45.0f); // the first slice keeps its last weight below the cut
    // Straight away again: the second slice opens but cannot be cut through before 0.1 + 0.4 s.
    h.frames(6);
    stroke();
    EXPECT_EQ(cutter()->cutsDone(), 1);
    EXPECT_NEAR(weight(11), 45.0f - 3.0f, 1e-3f);
    h.seconds(0.6f);
    stroke();
    EXPECT_EQ(cutter()->cutsDone(), 2);
    EXPECT_NEAR(weight(11), 45.0f - 3.0f, 1e-3f);
    // The depth sum telescopes across strokes: 11.1 minus the last counted height.
    EXPECT_NEAR(cutter()->distance(), 11.1f - 2.1f, 1e-3f);
}

TEST_F(Sand, ElevenCutsStartTheSceneAgainASecondLater) {
    for (int i = 0; i < 11; ++i) {
        stroke();
        h.seconds(0.6f);
    }
    ASSERT_EQ(cutter()->cutsDone(), 11);
    h.seconds(0.2f); // 0.8 s after the last cut
    EXPECT_EQ(cutter()->cutsDone(), 11);
    h.seconds(0.35f);
    EXPECT_EQ(cutter()->cutsDone(), 0);
    EXPECT_EQ(h.w.activeSceneName(), "KineticSand");
}

TEST(SandColours, EachVisitShowsTheStoredColourAndStoresTheNext) {
    struct Case {
        int stored, shown, next;
    } cases[] = {{0, 0, 1}, {5, 5, 0}, {9, 0, 1}, {-3, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ToyHarness h;
        prefs().setInt("matVal", c.stored);
        h.load("KineticSand");
        const auto* sand = h.get("SandBlock")->get<sandCutting>();
        EXPECT_EQ(h.component<SkinnedMeshRenderer>("ani_7")->material,
                  sand->myMat[static_cast<size_t>(c.shown)]);
        EXPECT_EQ(prefs().getInt("matVal"), c.next);
    }
}

} // namespace
