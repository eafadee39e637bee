/*
 * Builds numbered unlock keys and reads small integers from the preference store, with only the
 * cycling step writing back.
 */
#include "shell/stored_values.h"

#include "platform/store/prefs.h"

namespace fb {

std::string spinnerUnlockedKey(int index) {
    return std::string(keys::SPINNERUNLOCKED) + std::to_string(index);
}

CycleStep advanceCyclingIndex(std::string_view key, int length) {
    const int n = prefs().getInt(key);
    // With length 3, stored values run 0, 1, 2, 0.
    const int next = nextCyclingIndex(n, length);
    prefs().setInt(key, next);
    return {n, next};
}

int levelWithFloor(std::string_view key) {
    const int level = prefs().getInt(key);
    return level == 0 ? 1 : level;
}

} // namespace fb
