// The horizontal swipe several toys read from a press and its release: it counts only when its horizontal
// part is larger than its vertical part (so a tap, a vertical or a diagonal swipe is none).
#pragma once
#include "platform/core/math.h"

#include <cmath>

namespace fb {

enum class Swipe { None, Left, Right };

inline Swipe horizontalSwipe(Vec2 start, Vec2 end) {
    const float dx = start.x - end.x;
    const float dy = start.y - end.y;
    if (std::abs(dx) <= std::abs(dy)) return Swipe::None;
    return end.x < start.x ? Swipe::Left : Swipe::Right;
}

} // namespace fb
