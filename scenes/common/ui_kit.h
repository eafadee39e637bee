// Small builders for the shell's screens: rect elements, images, labels and buttons with a click sound.
#pragma once
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "scenes/common/palette.h"

#include <functional>
#include <string>

namespace fb::shellui {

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

// A button on `o` with the shell's soft click (an AudioSource on `o`), running `onClick` while `owner` lives.
Button* button(Object* o, const Component& owner, std::function<void()> onClick);
template <class T> Button* button(Object* o, T& owner, void (T::*method)()) {
    return button(o, owner, [&owner, method] { (owner.*method)(); });
}

} // namespace fb::shellui
