// The catalogue drives these: every toy loads, answers a touch on the object a player touches first, survives
// a restless player, reloads cleanly and is drawn with no display; a hidden toy is opened from its parent.
#include "platform/core/log.h"
#include "platform/render/components.h"
#include "platform/window/window.h"
#include "shell/navigation.h"
#include "tests/toy_harness.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

std::vector<std::string> toyNames() {
    std::vector<std::string> out;
    for (const ToyEntry& t : toyCatalogue())
        out.push_back(t.scene);
    return out;
}

std::vector<std::string> everySceneName() {
    registerGame();
    std::vector<std::string> out;
    for (const auto& s : SceneList::all())
        out.push_back(s.name);
    return out;
}

std::string testName(const ::testing::TestParamInfo<std::string>& i) {
    return i.param;
}

// Active flags of every object: a touch that shows or hides something (a panel, a piece) changes them.
std::vector<bool> activity(World& w) {
    std::vector<bool> out;
    w.forEachObject([&](Object& o) { out.push_back(o.activeSelf()); });
    return out;
}

// What a silent toy shows: the picture of every sprite, and the local turn of every object.
struct Looks {
    std::vector<std::string> sprites;
    std::vector<Quat> turns;
};
Looks looks(World& w) {
    Looks out;
    w.forEachObject([&](Object& o) {
        auto* s = o.get<SpriteRenderer>();
        out.sprites.push_back(s ? s->sprite : std::string());
        out.turns.push_back(o.localRotation());
    });
    return out;
}
// A picture swapped, or a part turned that was resting before the touch (`moving` marks those that turn on
// their own).
bool looksChanged(const Looks& a, const Looks& b, const std::vector<bool>& moving) {
    if (a.sprites != b.sprites) return true;
    if (a.turns.size() != b.turns.size()) return true;
    for (size_t i = 0; i < a.turns.size(); ++i)
        if (!moving[i] && std::abs(glm::dot(a.turns[i], b.turns[i])) < 0.9999f) return true;
    return false;
}

} // namespace

class EveryToy : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryToy, AnswersATouchOnItsMainObjectInTheFramesOfTheTouch) {
    const ToyEntry* toy = findToy(GetParam());
    ASSERT_NE(toy, nullptr);
    ToyHarness h(toy->scene);
    h.frames(30);
    h.clearRecords();
    Object* main = h.get(toy->touch);
    ASSERT_NE(main, nullptr) << "the catalogue names " << toy->touch;
    const std::vector<bool> before = activity(h.w);
    const Looks idle = looks(h.w);
    h.frames(1);
    const Looks looked = looks(h.w);
    std::vector<bool> moving(looked.turns.size(), true);
    if (idle.turns.size() == looked.turns.size())
        for (size_t i = 0; i < moving.size(); ++i)
            moving[i] = std::abs(glm::dot(idle.turns[i], looked.turns[i])) < 0.9999f;
    h.clearRecords();
    // Down, a short stroke (a press for the buttons, a flick or a turn for the rest), up: the answer comes
    // within these frames, a flick's in the frame of its release.
    h.drag(toy->touch, {140.0f, 90.0f}, 6);
    const bool heard = !h.soundsStarted().empty();
    const bool felt = !h.pulses().empty();
    const bool seen = activity(h.w) != before || looksChanged(looked, looks(h.w), moving);
    EXPECT_TRUE(heard || felt || seen) << "no sound, pulse or change";
}

TEST_P(EveryToy, SurvivesARestlessPlayerAndReloadsCleanly) {
    ToyHarness h(GetParam());
    h.frames(30);
    // Prod a grid of points across the screen, as a restless player would.
    const Vec2 s = h.w.screenSize();
    for (int gy = 1; gy < 6; ++gy)
        for (int gx = 1; gx < 4; ++gx)
            h.drag(Vec2(s.x * gx / 4.0f, s.y * gy / 6.0f), {40.0f, -30.0f}, 1);
    // The scene may have moved on by itself (a toy that completes, a menu button hit): that is fine.
    h.w.loadScene(GetParam());
    h.frames(1);
    EXPECT_EQ(h.w.activeSceneName(), GetParam());
    h.frames(30);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryToy, ::testing::ValuesIn(toyNames()), testName);

TEST(Catalogue, EntriesAreWholeAndUnique) {
    std::set<std::string> scenes;
    int rewarded = 0;
    for (const ToyEntry& t : toyCatalogue()) {
        SCOPED_TRACE(t.scene);
        EXPECT_TRUE(scenes.insert(t.scene).second) << "listed twice";
        EXPECT_STRNE(t.title, "");
        EXPECT_STRNE(t.touch, "");
        EXPECT_TRUE(t.build);
        rewarded += t.reach == Reach::Rewarded;
        if (t.reach == Reach::Hidden) {
            EXPECT_NE(findToy(t.parent), nullptr) << "its parent is not a toy";
        }
    }
    EXPECT_LE(rewarded, 1);
    ASSERT_NE(rewardedToy(), nullptr);
    EXPECT_TRUE(rewardedToy()->listed());
}

// A hidden toy has no card: a level-load button in its parent opens it.
TEST(Catalogue, EveryHiddenToyOpensFromItsParent) {
    for (const ToyEntry& t : toyCatalogue()) {
        if (t.reach != Reach::Hidden) continue;
        SCOPED_TRACE(t.scene);
        ToyHarness h(t.parent);
        ButtonLevelLoad* door = nullptr;
        h.w.forEachObject([&](Object& o) {
            if (auto* b = o.get<ButtonLevelLoad>(); b && b->LeveltoLoad == t.scene) door = b;
        });
        ASSERT_NE(door, nullptr);
        door->loadLevel();
        h.frames(2);
        EXPECT_EQ(h.w.activeSceneName(), t.scene);
    }
}

// Each scene drawn with no display; the pictures stay in the build folder's screenshots/.
class SceneShot : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneShot, DrawsAFullNonBlankPicture) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    ToyHarness h(GetParam());
    h.frames(44);
    std::filesystem::create_directories(FB_SCREENSHOT_DIR);
    const std::string path = std::string(FB_SCREENSHOT_DIR) + "/" + GetParam() + ".png";
    ASSERT_TRUE(renderScreenshot(h.w, path, 540, 960));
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

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneShot, ::testing::ValuesIn(everySceneName()), testName);
