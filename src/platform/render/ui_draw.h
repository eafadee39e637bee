// What the UI pass draws: a list of screen-space quads the UI layer makes each frame
// (platform/ui/ui_quads.h), so the renderer needs nothing of canvases, buttons or text layout.
//
// [SECTION] rects: UiRect, TextAlign (shared with text layout and the painter)
// [SECTION] quads: UiQuad, UiDrawList
//
// Pixels have their origin at the bottom-left with y up. Quads are drawn in list order, each clipped to its
// clip rect; the list holds names and pointers into the frame's UI, valid until the world next changes.
#pragma once
#include "platform/core/math.h"
#include "platform/render/textures.h"

#include <string>
#include <vector>

namespace fb {

// [SECTION] rects
struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    UiRect intersect(const UiRect& o) const {
        UiRect r{glm::max(min, o.min), glm::min(max, o.max)};
        r.max = glm::max(r.max, r.min);
        return r;
    }
};

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// [SECTION] quads
struct UiQuad {
    // Shape: a rounded rect of `radius`. Atlas: a cell of the sprite atlas at `uv`. Text: a glyph of the font
    // atlas at `uv`, its outline at `edge`. Shadow: a soft rounded rect, `soft` pixels of blur inside the
    // quad. Picture: the registered picture `picture` at `uv`, clipped by the rounding.
    enum Kind { Shape, Atlas, Text, Shadow, Picture };
    UiRect rect;
    UiRect clip;
    Color color{1.0f};
    Kind kind = Shape;
    Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    float radius = 0.0f;
    float soft = 0.0f;
    float edge = 0.5f;
    const std::string* picture = nullptr; // Picture: its registered name
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    const Image2D* fontAtlas = nullptr; // what Text quads sample; null while no font is loaded
    void clear() {
        quads.clear();
        fontAtlas = nullptr;
    }
};

} // namespace fb
