// The in-toy bar every toy scene adds, once, in its builder:
//
//   SceneList::add("PopIt", [](World& w) { ...the toy...; addToyBar(w); });
//
// A strip of three round buttons over the top of the screen: "Home" (back to "Selection"), "Replay" (the toy
// again from scratch) and "Vibrate" (the haptics switch, which every bar turns on when its scene starts). It
// also reports the toy's scene name to analytics.
#pragma once
#include "platform/core/world.h"

#include <array>
#include <string>

namespace fb {

class Home;

// Sprites of the vibration button: off, on.
inline const std::array<std::string, 2> kVibrateSprites = {"vibration_off", "vibration_on"};

struct ToyBarOptions {
    std::string homeScene = "Selection";
    bool dark = false; // light icons for toys on a dark background
};

// Returns the bar's root ("ToyBar"), which carries the Home behaviour.
Object* addToyBar(World& w, const ToyBarOptions& options = {});

} // namespace fb
