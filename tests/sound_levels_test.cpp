// The library makes every clip at its kind's loudness; the scenes play them at that level. A source's clip
// loudness plus its volume (in dB) lands within 2 dB of its kind's level, unless the table below says why
// the source plays quieter.
#include "sounds/sounds.h"
#include "toy_harness.h"

#include "sound_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// Sources that play under their kind's level on purpose, by scene and object ("*": any; an entry for any
// object holds only for UI buttons), with the clip and the volume they are built with.
struct Quieter {
    const char* scene;
    const char* object;
    const char* clip;
    float volume;
    const char* why;
};
const Quieter kQuieter[] = {
    {"*", "*", "click/soft/2", 0.6f, "a UI button's tick (menus, cards, the toy bar): kept under the toys"},
    {"Selection", "Volume", "musicbox/1", 0.5f,
     "the selection's music: the player's slider sets it, from half way"},
    {"FishTank", "AirStone", "bubbles", 0.35f, "the aquarium's air stone: a bed under the fish, always on"},
    {"Breathing", "CircleTouch", "chime/breath", 0.5f, "paces the breath: it must not startle"},
    {"DragCube", "Up", "click/soft/4", 0.5f, "a key springing back: softer than its press"},
};

const Quieter* quieter(const std::string& scene, const Object& o, const AudioClip& clip) {
    for (const Quieter& e : kQuieter) {
        const bool anyObject = std::string_view(e.object) == "*";
        if ((scene == e.scene || std::string_view(e.scene) == "*") && (o.name == e.object || anyObject) &&
            clip.name == e.clip && (!anyObject || o.get<Button>()))
            return &e;
    }
    return nullptr;
}

TEST(SoundLevels, EverySceneSourcePlaysAtItsKindsLevel) {
    // Held, so that a clip of a scene gone cannot hand its address to another one's.
    std::map<const AudioClip*, std::pair<ClipRef, float>> loudness;
    std::set<std::string> used;
    registerGame();
    std::vector<std::string> scenes;
    for (const auto& s : SceneList::all())
        scenes.push_back(s.name);
    int sources = 0;
    for (const std::string& scene : scenes) {
        ToyHarness toy(scene);
        toy.w.forEachObject([&](Object& o) {
            for (const auto& c : o.components()) {
                const auto* s = dynamic_cast<const AudioSource*>(c.get());
                if (!s || !s->clip()) continue;
                const AudioClip& clip = *s->clip();
                const std::optional<sounds::Kind> kind = sounds::kindOf(clip);
                if (!kind) {
                    ADD_FAILURE() << scene << "/" << o.name << " plays " << clip.name << ", of no kind";
                    continue;
                }
                ++sources;
                auto it = loudness.find(&clip);
                if (it == loudness.end())
                    it = loudness.emplace(&clip, std::pair(s->clip(), fb::testing::sound::loudness(clip)))
                             .first;
                const float heard = it->second.second + 20.0f * std::log10(std::max(s->volume(), 1e-6f));
                const float level = sounds::levelOf(*kind).loudness;
                if (const Quieter* q = quieter(scene, o, clip)) {
                    used.insert(std::string(q->scene) + "/" + q->object);
                    EXPECT_NEAR(s->volume(), q->volume, 1e-3f) << scene << "/" << o.name << ": " << q->why;
                    continue;
                }
                EXPECT_NEAR(heard, level, 2.0f)
                    << scene << "/" << o.name << " plays " << clip.name << " at volume " << s->volume()
                    << " (" << sounds::levelOf(*kind).name << ")";
            }
        });
    }
    EXPECT_GT(sources, 100);
    for (const Quieter& e : kQuieter)
        EXPECT_TRUE(used.count(std::string(e.scene) + "/" + e.object))
            << e.scene << "/" << e.object << " is gone";
}

} // namespace
