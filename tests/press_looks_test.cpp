// How the press toys look up close: pictures drawn headless and measured. The pictures stay in the build
// folder's screenshots/.
#include "platform/core/camera.h"
#include "platform/render/particles.h"
#include "platform/render/pictures.h"
#include "platform/window/window.h"
#include "tests/toy_harness.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace fb {
namespace {

// A drawn picture read back: luminance 0..255 by pixel, rows from the top.
class Shot {
  public:
    bool take(World& w, const std::string& name, int width, int height) {
        std::filesystem::create_directories(FB_SCREENSHOT_DIR);
        const std::string path = std::string(FB_SCREENSHOT_DIR) + "/" + name + ".png";
        if (!renderScreenshot(w, path, width, height)) return false;
        int channels = 0;
        unsigned char* px = stbi_load(path.c_str(), &w_, &h_, &channels, 3);
        if (!px) return false;
        rgb_.assign(px, px + static_cast<size_t>(w_) * h_ * 3);
        stbi_image_free(px);
        screen_ = w.screenSize();
        return true;
    }
    int width() const { return w_; }
    int height() const { return h_; }
    float luma(int x, int y) const {
        const uint8_t* p = &rgb_[(static_cast<size_t>(y) * w_ + x) * 3];
        return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
    }
    // Where a world point lands in the picture.
    Vec2 pixelOf(const Camera& cam, Vec3 at) const {
        const Vec3 p = cam.worldToScreen(at);
        return {p.x * w_ / screen_.x, (screen_.y - p.y) * h_ / screen_.y};
    }

  private:
    int w_ = 0, h_ = 0;
    Vec2 screen_{1.0f};
    std::vector<uint8_t> rgb_;
};

// One of SimpleDimple's big domes close up: its shading runs smoothly across the line through its middle,
// where the dome's mesh closes on itself. A seam there shows as a row-to-row step in brightness well above
// the steps a few rows above and below it.
TEST(PressLooks, DomeShadesSmoothlyAcrossItsMiddle) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    testing::ToyHarness toy("SimpleDimple");
    Object* dome = toy.get("Bubble1");
    ASSERT_NE(dome, nullptr);
    Camera* cam = toy.w.mainCamera();
    Object* eye = cam->object();
    // Looking the same way as the scene's camera, from a third of its distance, the dome in the middle.
    const Vec3 centre = dome->position();
    eye->setPosition(centre - eye->forward() * (glm::length(eye->position() - centre) / 3.0f));
    toy.frames(1);
    Shot shot;
    ASSERT_TRUE(shot.take(toy.w, "SimpleDimple-dome-closeup", 270, 480));

    constexpr float kRadius = 0.74f; // the dome's in the scene
    float worst = 0.0f;
    for (float side : {-1.0f, 1.0f})
        for (float along = 0.2f; along <= 0.8f; along += 0.05f) {
            // A point of the middle line on the dome's shoulder (the dome stands on its local XZ plane).
            const Vec2 px = shot.pixelOf(*cam, dome->transformPoint({side * along * kRadius, 0.4f, 0.0f}));
            const int x = static_cast<int>(px.x), y = static_cast<int>(px.y);
            ASSERT_TRUE(x >= 0 && x < shot.width() && y >= 8 && y + 8 < shot.height()) << x << "," << y;
            auto step = [&](int row) { return std::abs(shot.luma(x, row + 1) - shot.luma(x, row)); };
            float across = 0.0f, around = 0.0f;
            for (int dy = -2; dy <= 1; ++dy)
                across = std::max(across, step(y + dy));
            for (int dy : {-7, -6, -5, 4, 5, 6})
                around = std::max(around, step(y + dy));
            worst = std::max(worst, across - around);
        }
    EXPECT_LT(worst, 1.5f) << "a step in brightness across the dome's middle line";
}

// A pop throws a soft burst in a pale tint of the popped bubble, drawn from painted pictures (soft edges at
// any size), and it is gone once it has faded.
TEST(PressLooks, APopBurstsInAPaleTintOfItsBubble) {
    for (const char* scene : {"PopItEndless", "PopIt"}) {
        SCOPED_TRACE(scene);
        testing::ToyHarness toy(scene);
        Object* bubble = toy.get("Bubble5");
        ASSERT_NE(bubble, nullptr);
        const Vec3 colour = Vec3(bubble->get<SkinnedMeshRenderer>()->material->color);
        toy.press("Bubble5");
        Object* burst = toy.find("Pop Burst");
        ASSERT_NE(burst, nullptr);
        std::vector<ParticleSystem*> systems{burst->get<ParticleSystem>()};
        for (Object* c : burst->children())
            systems.push_back(c->get<ParticleSystem>());
        for (ParticleSystem* ps : systems) {
            ASSERT_NE(ps, nullptr);
            EXPECT_NE(Pictures::find(ps->sprite), nullptr) << ps->sprite;
            EXPECT_GT(ps->particleCount(), 0);
            const Vec3 c = Vec3(ps->startColor);
            // Lighter than the bubble, but its hue: the strongest channel stays the strongest.
            EXPECT_GT(c.x + c.y + c.z, colour.x + colour.y + colour.z);
            EXPECT_LT(std::min({c.x, c.y, c.z}), 0.95f);
            auto strongest = [](Vec3 v) { return v.x >= v.y && v.x >= v.z ? 0 : v.y >= v.z ? 1 : 2; };
            EXPECT_EQ(strongest(c), strongest(colour));
        }
        toy.release();
        toy.seconds(0.6f);
        EXPECT_EQ(toy.find("Pop Burst"), nullptr);
    }
}

} // namespace
} // namespace fb
