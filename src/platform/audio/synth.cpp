#include "platform/audio/synth.h"

namespace fb::synth {

std::unordered_map<std::string, ClipRef>& clipCache() {
    static std::unordered_map<std::string, ClipRef> c;
    return c;
}

} // namespace fb::synth
