// The recipes' cache: a clip is made once, brought to its kind's loudness, and kept (sounds.h, levels).
#pragma once
#include "platform/audio/synth.h"
#include "sounds/sounds.h"

namespace fb::sounds {

// The made clip at its kind's loudness (a new clip; the made one is dropped).
ClipRef level(ClipRef made);

// The clip called `name`, made by `make(name)` on first request, levelled and kept.
template <class Make> ClipRef levelled(const std::string& name, Make make) {
    return synth::cached(name, [&](const std::string& n) { return level(make(n)); });
}

} // namespace fb::sounds
