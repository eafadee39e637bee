// Text: the font found on the system at run time (DejaVu Sans), baked once into a distance-field atlas so one
// bake draws crisp at every size, and line layout inside a UI rect. With no font file there is simply no
// text: everything here still works and lays out nothing.
#pragma once
#include "platform/render/textures.h"
#include "platform/render/ui_draw.h"

#include <string>
#include <string_view>
#include <vector>

namespace fb {

struct Glyph {
    uint32_t codepoint = 0;
    Vec4 uv{0.0f};     // u0, v0 (top), u1, v1 (bottom) in the atlas
    Vec2 offset{0.0f}; // top-left of the quad from the pen, bake pixels, y down
    Vec2 size{0.0f};   // bake pixels
    float advance = 0.0f;
};

struct GlyphQuad {
    Vec2 min{0.0f}, max{0.0f}; // screen pixels, y up
    Vec4 uv{0.0f};             // u0, v0 at max.y (top), u1, v1 at min.y
};

class Font {
  public:
    static constexpr float kBakeSize = 48.0f;       // pixel height the atlas is made at
    static constexpr float kEdge = 180.0f / 255.0f; // atlas value on the outline

    // Loads and bakes a TrueType file; false (and no text) when it is missing or unreadable. With a cache
    // folder set, the bake is read from there when one of the same font file and size was kept before, and
    // kept there after baking.
    bool load(const std::string& path);
    // For every font of the process; empty (the default) bakes every time and writes nothing.
    static void setCacheFolder(std::string folder);
    bool loaded() const { return !glyphs_.empty(); }
    const Image2D& atlas() const { return atlas_; }
    const Glyph* glyph(uint32_t codepoint) const;
    // In bake pixels.
    float ascent() const { return ascent_; }
    float lineHeight() const { return lineHeight_; }
    // Width of one line at a pixel size (stops at a newline).
    float measure(std::string_view utf8, float pixelSize) const;

    // Quads of `utf8` laid out in `rect` at `pixelSize`, appended to `out` (which is cleared first).
    void layout(std::string_view utf8, float pixelSize, const UiRect& rect, TextAlign align, bool wrap,
                std::vector<GlyphQuad>& out) const;

  private:
    std::vector<Glyph> glyphs_; // sorted by codepoint
    Image2D atlas_;
    float ascent_ = 0.0f, lineHeight_ = 0.0f;
    float scale_ = 1.0f;
    std::vector<uint8_t> file_;
    struct Line {
        size_t begin, end;
        float width;
    };
    mutable std::vector<Line> lines_;
    std::string cachePath() const;
    bool readCache(const std::string& path);
    void writeCache(const std::string& path) const;
};

// The first readable font of: $FB_FONT, then the usual places of DejaVuSans.ttf. Empty when none.
std::string findFontFile();
// Decodes one UTF-8 sequence at i (advancing i); malformed bytes read as U+FFFD.
uint32_t nextCodepoint(std::string_view s, size_t& i);

} // namespace fb
