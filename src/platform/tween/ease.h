// Easing curves: the classic set, each mapping time 0..1 to progress (0 at 0, 1 at 1; back and elastic
// curves leave 0..1 in between). Tweens given no curve use OutQuad.
#pragma once
#include <cstdint>

namespace fb {

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Overshoot of the back curves.
constexpr float kBackOvershoot = 1.70158f;

// Progress of the curve at time t (t is clamped to 0..1, so both ends are exact).
float evaluate(Ease ease, float t);

} // namespace fb
