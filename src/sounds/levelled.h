// The recipes' cache: a clip is made once, brought to its kind's loudness, and kept while in use (sounds.h,
// levels).
#pragma once
#include "platform/audio/synth.h"
#include "sounds/sounds.h"

namespace fb::sounds {

// The made clip at the loudness of `kind`, else of the kind its name says (a new clip; the made one is
// dropped). A clip of no kind is left as made.
ClipRef level(ClipRef made, std::optional<Kind> kind = std::nullopt);

// The clip called `name`, made by `make(name)` on first request, levelled and kept while in use.
template <class Make> ClipRef levelled(const std::string& name, Make make) {
    return synth::cached(name, [&](const std::string& n) { return level(make(n)); });
}

} // namespace fb::sounds
