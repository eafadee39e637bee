/*
 * Owns the one clip table behind `cached`.
 */
#include "platform/audio/synth.h"

namespace fb::synth {

std::unordered_map<std::string, std::weak_ptr<const AudioClip>>& clipCache() {
    // Built on first call, so static initialisers elsewhere can use it.
    static std::unordered_map<std::string, std::weak_ptr<const AudioClip>> c;
    return c;
}

} // namespace fb::synth
