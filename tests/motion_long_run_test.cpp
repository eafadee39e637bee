// A long headless run of each tap-and-count and mechanism toy, tapped all over the whole time: what it makes
// is removed again, so the number of objects stays bounded.
#include "platform/tween/tween.h"
#include "tests/toy_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fb;
using fb::testing::ToyHarness;

class MotionLongRun : public ::testing::TestWithParam<const char*> {};

TEST_P(MotionLongRun, ObjectsAndTweensStayBounded) {
    ToyHarness h(GetParam());
    const Vec2 s = h.w.screenSize();
    size_t firstHalf = 0, secondHalf = 0, tweensMax = 0;
    // Two minutes, a tap every quarter second walking over the middle of the screen, where the toys are.
    for (int i = 0; i < 480; ++i) {
        const float gx = 0.3f + 0.4f * static_cast<float>((i * 7) % 11) / 10.0f;
        const float gy = 0.3f + 0.4f * static_cast<float>((i * 5) % 13) / 12.0f;
        h.tap(Vec2(s.x * gx, s.y * gy));
        h.frames(13);
        (i < 240 ? firstHalf : secondHalf) = std::max(i < 240 ? firstHalf : secondHalf, h.w.objectCount());
        tweensMax = std::max(tweensMax, tweens(h.w).count());
    }
    EXPECT_LE(secondHalf, firstHalf + 20) << "objects keep piling up";
    EXPECT_LT(secondHalf, 400u);
    EXPECT_LT(tweensMax, 400u);
}

INSTANTIATE_TEST_SUITE_P(Toys, MotionLongRun,
                         ::testing::Values("Cars", "Insects", "Bites", "HammerBox", "Padlock", "DeskFan",
                                           "TiltCube", "TapSpinner", "PopUpBoxes"),
                         [](const auto& i) { return std::string(i.param); });
