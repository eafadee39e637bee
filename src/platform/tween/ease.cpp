/*
 * Maps normalized time to progress through one switch of closed-form curves, with the bounce
 * family sharing a helper. The range checks run before the switch, so the formulas see only times
 * strictly between 0 and 1, and neither end depends on rounding.
 */
#include "platform/tween/ease.h"

#include <cmath>

namespace fb {

namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas that meet at height 1. Since 7.5625 is 2.75 squared, the first reaches 1 at t =
// 1/2.75. Each later one is centred by its subtraction, and the added constant is how low it dips:
// the second gives 0.25 + 0.75 = 1 at both of its ends.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

} // namespace

float evaluate(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f; // also catches NaN
    // The elastic formulas miss their ends slightly: OutElastic at t = 1 would give about 1.0005
    // without this return.
    if (t >= 1.0f) return 1.0f;
    constexpr float c1 = kBackOvershoot;
    // InOutBack fits each half into half the time and height, so it uses a larger constant than
    // the one-sided curves.
    constexpr float c2 = c1 * 1.525f;
    constexpr float c3 = c1 + 1.0f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        const float u = 2.0f - 2.0f * t;
        return 1.0f - u * u * u * 0.5f;
    }
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
        return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InBack:
        return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return u * u * ((c2 + 1.0f) * u - c2) * 0.5f;
        }
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) * 0.5f;
    }
    case Ease::InElastic: {
        constexpr float c4 = 2.0f * kPi / 3.0f;
        return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
    }
    case Ease::OutElastic: {
        constexpr float c4 = 2.0f * kPi / 3.0f;
        return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
    }
    case Ease::InOutElastic: {
        constexpr float c5 = 2.0f * kPi / 4.5f;
        if (t < 0.5f) return -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) * 0.5f;
        return std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5) * 0.5f + 1.0f;
    }
    case Ease::InBounce:
        return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) * 0.5f
                        : (1.0f + outBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value outside the enumerators, which then behaves as Linear.
    return t;
}

} // namespace fb
