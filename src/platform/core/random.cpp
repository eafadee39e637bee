/*
 * Maps Mersenne Twister draws onto integer and float ranges, one draw per call unless the integer
 * range is empty.
 */
#include "platform/core/random.h"

namespace fb {

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Subtracting in 64 bits avoids signed overflow: INT_MIN to INT_MAX spans 4294967295, which
    // still fits uint32_t.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(gen_() % span));
}

float Random::range(float min, float max) {
    // 24 bits of the draw over [0, 1] inclusive.
    const float u = static_cast<float>(gen_() >> 8) / static_cast<float>((1u << 24) - 1u);
    return min + (max - min) * u;
}

} // namespace fb
