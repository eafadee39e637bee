// Every scene of the build loads headless, runs, survives touches everywhere and reloads cleanly.
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "platform/window/window.h"
#include "scenes/catalogue.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace fb;

TEST(EveryScene, LoadsRunsTakesTouchesAndReloads) {
    registerGame();
    ASSERT_FALSE(SceneList::all().empty());
    for (const auto& def : SceneList::all()) {
        SCOPED_TRACE(def.name);
        resetPrefsInMemory();
        World w;
        w.setFixedFrameTime(1.0f / 60.0f);
        ASSERT_TRUE(w.loadSceneNow(def.name));
        for (int i = 0; i < 30; ++i)
            w.step();
        // Prod a grid of points across the screen, as a restless player would.
        const Vec2 s = w.screenSize();
        for (int gy = 1; gy < 6; ++gy)
            for (int gx = 1; gx < 4; ++gx) {
                const Vec2 p(s.x * gx / 4.0f, s.y * gy / 6.0f);
                w.input().setPointer(true, p);
                w.step();
                w.input().movePointer(p + Vec2(40, -30));
                w.step();
                w.input().setPointer(false, p + Vec2(40, -30));
                w.step();
            }
        // The scene may have moved on by itself (a toy that completes, a menu button hit): that is fine.
        w.loadScene(def.name);
        w.step();
        EXPECT_EQ(w.activeSceneName(), def.name);
        for (int i = 0; i < 30; ++i)
            w.step();
    }
}

// Each scene drawn with no display; the pictures stay in the build folder's screenshots/.
class SceneShot : public testing::TestWithParam<std::string> {};

TEST_P(SceneShot, DrawsAFullNonBlankPicture) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    resetPrefsInMemory();
    World w;
    w.setFixedFrameTime(1.0f / 60.0f);
    ASSERT_TRUE(w.loadSceneNow(GetParam()));
    for (int i = 0; i < 45; ++i)
        w.step();
    std::filesystem::create_directories(FB_SCREENSHOT_DIR);
    const std::string path = std::string(FB_SCREENSHOT_DIR) + "/" + GetParam() + ".png";
    ASSERT_TRUE(renderScreenshot(w, path, 540, 960));
    int width = 0, height = 0, channels = 0;
    unsigned char* px = stbi_load(path.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);
    // Not blank: many distinct colours, not one flat fill.
    std::set<uint32_t> colours;
    for (int i = 0; i < width * height; i += 7)
        colours.insert(static_cast<uint32_t>(px[i * 3]) << 16 | px[i * 3 + 1] << 8 | px[i * 3 + 2]);
    stbi_image_free(px);
    EXPECT_GT(colours.size(), 50u);
}

static std::vector<std::string> sceneNames() {
    registerGame();
    std::vector<std::string> out;
    for (const auto& s : SceneList::all())
        out.push_back(s.name);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneShot, testing::ValuesIn(sceneNames()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });
