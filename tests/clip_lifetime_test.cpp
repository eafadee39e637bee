// Sounds live as long as a scene uses them: what a toy made goes with it, what the next scene shares stays,
// and a later visit makes the same samples again.
#include "platform/audio/audio.h"
#include "toy_harness.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fb {
namespace {

using testing::ToyHarness;

std::map<std::string, std::weak_ptr<const AudioClip>> sceneClips(World& w) {
    std::map<std::string, std::weak_ptr<const AudioClip>> out;
    w.forEachObject([&](Object& o) {
        for (const auto& c : o.components())
            if (const auto* s = dynamic_cast<const AudioSource*>(c.get()); s && s->clip())
                out[s->clip()->name] = s->clip();
    });
    return out;
}

TEST(ClipLifetime, AScenesSoundsGoWithItAndComeBackTheSame) {
    ToyHarness toy("Selection");
    const auto selection = sceneClips(toy.w);
    ASSERT_TRUE(selection.count("musicbox/1"));
    const std::vector<float> tune = selection.at("musicbox/1").lock()->samples;

    toy.load("MainMenu");
    const auto menu = sceneClips(toy.w);
    int gone = 0;
    for (const auto& [name, clip] : selection) {
        if (menu.count(name)) {
            // Shared by both scenes: the very same clip, not made again.
            EXPECT_FALSE(clip.expired()) << name;
            EXPECT_EQ(clip.lock(), menu.at(name).lock()) << name;
        } else {
            EXPECT_TRUE(clip.expired()) << name << " outlived its scene";
            gone += clip.expired();
        }
    }
    EXPECT_GT(gone, 0);

    toy.load("Selection");
    const auto again = sceneClips(toy.w);
    ASSERT_TRUE(again.count("musicbox/1"));
    EXPECT_EQ(again.at("musicbox/1").lock()->samples, tune);
}

} // namespace
} // namespace fb
