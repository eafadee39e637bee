// Small builders for the shell's screens: rect elements, images, labels and buttons with a click sound.
#pragma once
#include "platform/core/world.h"
#include "platform/ui/ui.h"

#include <functional>
#include <string>

namespace fb::shellui {

// The app's palette.
namespace palette {
inline constexpr Color ink{0.17f, 0.16f, 0.29f, 1.0f};
inline constexpr Color paper{1.0f, 0.99f, 0.97f, 1.0f};
inline constexpr Color sky{0.47f, 0.78f, 1.0f, 1.0f};
inline constexpr Color mint{0.42f, 0.89f, 0.70f, 1.0f};
inline constexpr Color lemon{1.0f, 0.86f, 0.33f, 1.0f};
inline constexpr Color coral{1.0f, 0.52f, 0.47f, 1.0f};
inline constexpr Color lilac{0.69f, 0.57f, 1.0f, 1.0f};
inline constexpr Color pink{1.0f, 0.58f, 0.80f, 1.0f};
inline constexpr Color orange{1.0f, 0.62f, 0.22f, 1.0f};
inline constexpr Color night{0.20f, 0.18f, 0.36f, 1.0f};
} // namespace palette

inline Color withAlpha(Color c, float alpha) {
    return {c.x, c.y, c.z, alpha};
}

// Toy card and icon colours, cycled by position in the list.
Color cardColor(int index);

// A UI element under `parent`: anchored at `anchor` of the parent's rect, placed at `position` (canvas
// units), `size` canvas units.
Object* element(World& w, std::string name, Object* parent, Vec2 anchor, Vec2 position, Vec2 size,
                Vec2 pivot = Vec2(0.5f));
// A child that fills its parent, inset by `inset`.
Object* filler(World& w, std::string name, Object* parent, float inset = 0.0f);

Image* image(Object* o, Color color, std::string sprite = "rounded", bool shadow = false);
Text* label(World& w, Object* parent, std::string name, std::string text, float fontSize, Color color,
            TextAlign align = TextAlign::Center);

// A button on `o` running `onClick`, with the shell's soft click (an AudioSource on `o`).
Button* button(Object* o, std::function<void()> onClick);

// "PopIt" -> "Pop It", "bubble_wrap" -> "Bubble Wrap": a scene name as a player reads it.
std::string displayName(const std::string& sceneName);

} // namespace fb::shellui
