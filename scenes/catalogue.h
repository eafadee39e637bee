// The catalogue: every toy of the game, its family, the title on its card and how it is reached. The
// selection grid, the rewarded toy, `--list-scenes`, the scene tests and the benchmarks all read it.
//
// Adding a toy: its behaviour in src/toys/<family>/, its scene builder in scenes/<family>/, and one line in
// scenes/toys.inc. Nothing else (the build picks up new files by itself).
#pragma once
#include "platform/core/world.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

// [SECTION] families: one folder each under src/toys/ and scenes/
enum class Family { press, cutting, music, motion, nature, impact, kit };
const char* familyName(Family f); // "press", "cutting", ...

// [SECTION] entries
enum class Reach {
    Listed,   // a card in the selection
    Rewarded, // a card in the selection, locked until the player has watched a rewarded video
    Hidden,   // no card: opened from another scene (its `parent`)
};

struct ToyEntry {
    const char* scene; // the scene name, as buttons and links load it
    Family family;
    const char* title; // shown on the toy's card
    Reach reach;
    const char* parent; // Hidden only: the scene that opens it
    const char* touch;  // the object a player touches first
    SceneBuilder build;
    bool listed() const { return reach != Reach::Hidden; }
};

// Every toy in selection order (hidden ones too, after their listed neighbours).
std::span<const ToyEntry> toyCatalogue();
// Null for a scene that is not a toy.
const ToyEntry* findToy(std::string_view scene);
// The toys with a card, in order.
std::vector<const ToyEntry*> listedToys();
// The toy with the rewarded lock; null when none is marked.
const ToyEntry* rewardedToy();

// [SECTION] the build list
// Fills the engine's build list (main menu, "Selection", then every toy) and the named resources. Safe to
// call more than once: a scene already in the list (a test's own) is left as it is.
void registerGame();

} // namespace fb
