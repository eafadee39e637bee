#include "scenes/catalogue.h"

#include "platform/audio/clip.h"
#include "scenes/shell/shell_scenes.h"
#include "shell/navigation.h"
#include "sounds/sounds.h"

#include <array>

namespace fb {

// Each line of toys.inc declares its builder here, then becomes an entry below.
#define FB_TOY(family, scene, title, builder, touch) void builder(World&);
#define FB_REWARDED_TOY(family, scene, title, builder, touch) void builder(World&);
#define FB_HIDDEN_TOY(family, scene, title, builder, touch, parent) void builder(World&);
#include "scenes/toys.inc"
#undef FB_TOY
#undef FB_REWARDED_TOY
#undef FB_HIDDEN_TOY

namespace {

// Made on first use: tests list the toys while their own statics are being made.
std::span<const ToyEntry> toys() {
    // clang-format off
    static const ToyEntry kToys[] = {
#define FB_TOY(family, scene, title, builder, touch) {scene, Family::family, title, Reach::Listed, "", touch, builder},
#define FB_REWARDED_TOY(family, scene, title, builder, touch) {scene, Family::family, title, Reach::Rewarded, "", touch, builder},
#define FB_HIDDEN_TOY(family, scene, title, builder, touch, parent) {scene, Family::family, title, Reach::Hidden, parent, touch, builder},
#include "scenes/toys.inc"
#undef FB_TOY
#undef FB_REWARDED_TOY
#undef FB_HIDDEN_TOY
    };
    // clang-format on
    return kToys;
}

} // namespace

const char* familyName(Family f) {
    static constexpr std::array<const char*, 7> names = {"press",  "cutting", "music", "motion",
                                                         "nature", "impact",  "kit"};
    return names[static_cast<size_t>(f)];
}

std::span<const ToyEntry> toyCatalogue() {
    return toys();
}

const ToyEntry* findToy(std::string_view scene) {
    for (const ToyEntry& t : toys())
        if (scene == t.scene) return &t;
    return nullptr;
}

std::vector<const ToyEntry*> listedToys() {
    std::vector<const ToyEntry*> out;
    for (const ToyEntry& t : toys())
        if (t.listed()) out.push_back(&t);
    return out;
}

const ToyEntry* rewardedToy() {
    for (const ToyEntry& t : toys())
        if (t.reach == Reach::Rewarded) return &t;
    return nullptr;
}

void registerGame() {
    // Clip names in scene data ("pop/soft/3") are made by the sound library.
    Clips::setLibrary(sounds::byName);
    registerLoadingOverlay();
    auto addOnce = [](const char* name, SceneBuilder build) {
        if (SceneList::indexOf(name) < 0) SceneList::add(name, std::move(build));
    };
    addOnce(kMainMenuScene, buildMainMenu);
    addOnce(kSelectionSceneName, buildSelection);
    for (const ToyEntry& t : toys())
        addOnce(t.scene, t.build);
}

} // namespace fb
