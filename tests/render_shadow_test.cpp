// Shadows darken only what something hides from the light: a lit ring shows no speckles of its own shadow.
#include "platform/window/window.h"
#include "tests/toy_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace fb;

namespace {

float luminance(const uint8_t* p) {
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

// Pixels of the lower inner rim of a ring facing the camera that are clearly darker than the middle of their
// 5 x 5 neighbourhood: the dashes a caster's own shadow leaves on its lit side. The rim's smooth shading
// and the real shadows of other objects change slowly over five pixels and do not count.
int speckles(const std::vector<uint8_t>& rgb, int width, int height, Vec2 centre, float pxPerUnit,
             float inner, float outer) {
    int count = 0;
    std::array<float, 25> around{};
    const int reach = static_cast<int>(std::ceil(outer * pxPerUnit)) + 1;
    for (int y = static_cast<int>(centre.y); y <= static_cast<int>(centre.y) + reach; ++y)
        for (int x = static_cast<int>(centre.x) - reach; x <= static_cast<int>(centre.x) + reach; ++x) {
            if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) continue;
            const float d = std::hypot(float(x) - centre.x, float(y) - centre.y) / pxPerUnit;
            if (d < inner || d > outer || float(y) < centre.y + 0.2f * pxPerUnit) continue;
            for (int j = -2, k = 0; j <= 2; ++j)
                for (int i = -2; i <= 2; ++i)
                    around[k++] = luminance(&rgb[((y + j) * width + x + i) * 3]);
            std::nth_element(around.begin(), around.begin() + 12, around.end());
            if (luminance(&rgb[(y * width + x) * 3]) < around[12] - 20.0f) ++count;
        }
    return count;
}

} // namespace

TEST(ShadowLook, LitRingsShowNoSpecklesOfTheirOwnShadow) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    fb::testing::ToyHarness h("ColorRings");
    h.frames(44);
    constexpr int kW = 540, kH = 960;
    OffscreenShots shots;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(shots.draw(h.w, kW, kH, rgb));
    const Vec2 screen = h.w.screenSize();
    const float toPicture = float(kW) / screen.x;
    const Vec3 right = h.w.mainCamera()->object()->right();
    for (const char* name : {"ColorRing1", "ColorRing2", "ColorRing3"}) {
        Object* ring = h.get(name);
        ASSERT_NE(ring, nullptr) << name;
        // The rings are tori of radius 1.15 and tube 0.3, facing the camera: the inner rim is 0.85 out.
        const Vec2 at = h.screenOfPoint(ring->position());
        const Vec2 side = h.screenOfPoint(ring->position() + right);
        const float pxPerUnit = glm::length(side - at) * toPicture;
        ASSERT_GT(pxPerUnit, 20.0f) << name;
        const Vec2 centre(at.x * toPicture, (screen.y - at.y) * toPicture);
        EXPECT_LE(speckles(rgb, kW, kH, centre, pxPerUnit, 0.80f, 1.05f), 15) << name;
    }
}
