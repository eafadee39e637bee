// The game's one palette: bright, saturated toy colours over soft pastel backdrops. Scenes and the shell's
// screens both pick from it, so every toy looks like part of one box.
#pragma once
#include "platform/core/math.h"

namespace fb::palette {

// [SECTION] interface and shared toy colours
inline constexpr Color ink{0.17f, 0.16f, 0.29f, 1.0f};   // text, dark plastic, frames
inline constexpr Color paper{1.0f, 0.99f, 0.97f, 1.0f};  // light text, white plastic
inline constexpr Color night{0.20f, 0.18f, 0.36f, 1.0f}; // dark panels
inline constexpr Color sky{0.47f, 0.78f, 1.0f, 1.0f};
inline constexpr Color mint{0.42f, 0.89f, 0.70f, 1.0f};
inline constexpr Color lemon{1.0f, 0.86f, 0.33f, 1.0f};
inline constexpr Color coral{1.0f, 0.52f, 0.47f, 1.0f};
inline constexpr Color lilac{0.69f, 0.57f, 1.0f, 1.0f};
inline constexpr Color pink{1.0f, 0.58f, 0.80f, 1.0f};
inline constexpr Color orange{1.0f, 0.62f, 0.22f, 1.0f};
inline constexpr Color steel{0.78f, 0.80f, 0.86f, 1.0f};
inline constexpr Color white{0.98f, 0.98f, 1.0f, 1.0f};

// [SECTION] silicone: the deep rainbow of pop-it boards and squeeze toys
inline constexpr Color red{0.94f, 0.12f, 0.20f, 1.0f};
inline constexpr Color tangerine{1.00f, 0.52f, 0.12f, 1.0f};
inline constexpr Color yellow{1.00f, 0.86f, 0.16f, 1.0f};
inline constexpr Color green{0.30f, 0.85f, 0.38f, 1.0f};
inline constexpr Color teal{0.10f, 0.80f, 0.78f, 1.0f};
inline constexpr Color blue{0.22f, 0.52f, 1.00f, 1.0f};
inline constexpr Color purple{0.62f, 0.34f, 0.98f, 1.0f};
inline constexpr Color rose{1.00f, 0.42f, 0.72f, 1.0f};
inline constexpr Color cream{0.99f, 0.96f, 0.90f, 1.0f};
inline constexpr Color charcoal{0.20f, 0.20f, 0.24f, 1.0f};

// [SECTION] backdrops: pale washes behind a toy
inline constexpr Color lavenderWash{0.95f, 0.92f, 1.0f, 1.0f};
inline constexpr Color skyWash{0.90f, 0.96f, 1.0f, 1.0f};
inline constexpr Color peachWash{1.0f, 0.94f, 0.90f, 1.0f};
inline constexpr Color mintWash{0.92f, 1.0f, 0.95f, 1.0f};
inline constexpr Color sandWash{0.96f, 0.94f, 0.88f, 1.0f};
inline constexpr Color greyWash{0.93f, 0.93f, 1.0f, 1.0f};

} // namespace fb::palette

namespace fb {
inline constexpr Color withAlpha(Color c, float alpha) {
    return {c.x, c.y, c.z, alpha};
}
} // namespace fb
