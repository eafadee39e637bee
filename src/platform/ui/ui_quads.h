// The UI as the renderer's UI pass draws it: every canvas laid out and turned into a list of quads
// (render/ui_draw.h) each frame: rounded, atlas and picture images with their soft shadows, sliders, and
// text laid out in the font's distance-field atlas. A pressed button (or one above) shrinks a little and
// darkens, with everything on it; a button that is not interactable draws at half alpha.
#pragma once
#include "platform/core/world.h"
#include "platform/render/text.h"
#include "platform/render/ui_draw.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

namespace fb {

class UiQuadBuilder {
  public:
    // The quads of `world`'s UI (none without one), valid until the next build or a change to the world.
    // Pictures larger than `maxTextureSize` draw as if not registered. The font is loaded on first text.
    const UiDrawList& build(World& world, int maxTextureSize);

  private:
    UiDrawList list_;
    Font font_;
    bool fontTried_ = false;
    std::vector<GlyphQuad> glyphs_;
    void add(const UiRect& r, const UiRect& clip, Color c, UiQuad::Kind kind, Vec4 uv, float radius,
             float soft, float edge = 0.5f, const std::string* picture = nullptr);
    void text(const Text& t, const UiNode& n, const UiRect& rect, Color tint);
};

} // namespace fb
