#include "platform/core/handle.h"

namespace fb {

uint32_t HandleTable::acquire(Handled* p) {
    if (!free_.empty()) {
        const uint32_t s = free_.back();
        free_.pop_back();
        slots_[s].ptr = p;
        return s;
    }
    slots_.push_back({p, 1});
    return static_cast<uint32_t>(slots_.size() - 1);
}

void HandleTable::release(uint32_t slot) {
    slots_[slot].ptr = nullptr;
    ++slots_[slot].gen; // every Ref to the old occupant now reads as none
    free_.push_back(slot);
}

} // namespace fb
