/*
 * Turns the laid-out UI nodes of a world into one flat list of quads, rebuilt from scratch on
 * every build. Nodes are visited in the order the UI holds them; for each one its image, then its
 * slider, then its text go through a single function that drops whatever would be invisible. The
 * pressed and disabled states are folded into a rectangle and a tint first, so all three parts
 * share them. The list, the font and the glyph buffer live in the builder and are reused between
 * builds.
 */
#include "platform/ui/ui_quads.h"

#include "platform/core/log.h"
#include "platform/render/pictures.h"

#include <algorithm>

namespace fb {

namespace {

// A registered picture the GPU can hold (larger ones draw as if not registered).
const Picture* drawable(const std::string& name, int maxTextureSize) {
    // An empty name means a plain shape, so it skips the lookup.
    if (name.empty()) return nullptr;
    const Picture* p = Pictures::find(name);
    if (!p || p->image.width > maxTextureSize || p->image.height > maxTextureSize) return nullptr;
    return p;
}

// Half a texel in, so filtering never wraps to the far edge.
Vec4 insetUv(const Image2D& img) {
    // A picture 100 texels wide is sampled from u = 0.005 to 0.995.
    return Vec4(0.5f / img.width, 0.5f / img.height, 1 - 0.5f / img.width, 1 - 0.5f / img.height);
}

} // namespace

void UiQuadBuilder::add(const UiRect& r, const UiRect& clip, Color c, UiQuad::Kind kind, Vec4 uv,
                        float radius, float soft, float edge, const std::string* picture) {
    // Callers rely on this test: an atlas image with a fill of 0 arrives here with zero width and
    // simply adds nothing.
    if (c.w <= 0.0f || r.max.x <= r.min.x || r.max.y <= r.min.y) return;
    list_.quads.push_back({r, clip, c, kind, uv, radius, soft, edge, picture});
}

void UiQuadBuilder::text(const Text& t, const UiNode& n, const UiRect& rect, Color tint) {
    if (t.text.empty()) return;
    if (!fontTried_) {
        // Set before the attempt, so a missing font is searched for and logged once, not on every
        // text of every frame.
        fontTried_ = true;
        const std::string path = findFontFile();
        if (path.empty() || !font_.load(path))
            Log::write("No font found (DejaVuSans.ttf); text is not drawn");
    }
    if (!font_.loaded()) return;
    const float px = t.fontSize * n.scale.y;
    font_.layout(t.text, px, rect, t.alignment, t.wrap, glyphs_);
    const Color c = t.color * tint;
    // Quads reach past the glyph outline by the distance field's padding; that is what the edge value
    // expects.
    if (t.outline)
        for (const GlyphQuad& g : glyphs_)
            add({g.min, g.max}, n.clip, Color(0.1f, 0.1f, 0.15f, c.w * 0.85f), UiQuad::Text, g.uv, 0, 0,
                Font::kEdge - 0.16f);
    // Added after the outline quads so the letters follow their outlines in the list.
    for (const GlyphQuad& g : glyphs_)
        add({g.min, g.max}, n.clip, c, UiQuad::Text, g.uv, 0, 0, Font::kEdge);
}

const UiDrawList& UiQuadBuilder::build(World& w, int maxTextureSize) {
    list_.clear();
    Ui* ui = w.findSystem<Ui>();
    if (!ui) return list_;
    // Layout has to run before the nodes are read: their rectangles, scales and clips are used
    // below.
    ui->layout();
    const auto& nodes = ui->nodes();
    const Vec4 noUv(0, 0, 1, 1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const UiNode& n = nodes[i];
        // A pressed button (or one above) shrinks a little and darkens, with everything on it.
        UiRect rect = n.rect;
        Color tint(1.0f);
        // Climbs from the node itself through its parents until the index goes negative. The
        // nearest pressed button wins and ends the climb, so nested buttons don't shrink a node
        // twice.
        for (int k = static_cast<int>(i); k >= 0; k = nodes[k].parent)
            if (Button* b = nodes[k].button; b && b->pressed()) {
                const Vec2 c = nodes[k].rect.center();
                // Scaling is about the button's centre, not the node's, so children move with it:
                // with the centre at 100, an edge at 50 goes to 52.
                rect.min = c + (rect.min - c) * 0.96f;
                rect.max = c + (rect.max - c) * 0.96f;
                tint = b->pressedTint;
                break;
            }
        // Looks only at the node's own button; unlike the pressed state, this isn't inherited from
        // parents.
        if (Button* b = n.button; b && !b->interactable) tint.w *= 0.5f;
        const float s = n.scale.y;
        if (const Image* img = n.image) {
            Color c = img->color * tint;
            const SpriteAtlas::Cell* cell = nullptr;
            float radius = img->cornerRadius * s;
            const std::string& sp = img->sprite;
            const Vec2 sz = rect.size();
            const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
            auto shadow = [&](const UiRect& r, float shadowRadius) {
                if (!img->shadow) return;
                const float soft = 10.0f * s;
                UiRect sr{r.min - Vec2(soft) + Vec2(0, -8.0f * s), r.max + Vec2(soft) + Vec2(0, -8.0f * s)};
                add(sr, n.clip, Color(0.05f, 0.05f, 0.12f, 0.22f * c.w), UiQuad::Shadow, noUv, shadowRadius,
                    soft);
            };
            // Registered pictures are tried first, so one named "circle" replaces the built-in
            // shape of that name.
            if (const Picture* pic = drawable(sp, maxTextureSize)) {
                // A picture in full colour times the image's colour, clipped by its rounding; its shadow
                // follows the rounded rect, and preserveAspect keeps the picture's own proportions.
                UiRect r = rect;
                const float aspect = float(pic->image.width) / float(pic->image.height);
                if (img->preserveAspect) {
                    // A 200 x 100 picture (aspect 2) in a 100 x 100 rect fits as 100 x 50,
                    // centred.
                    const Vec2 fit =
                        sz.x > sz.y * aspect ? Vec2(sz.y * aspect, sz.y) : Vec2(sz.x, sz.x / aspect);
                    r.min = rect.center() - fit * 0.5f;
                    r.max = rect.center() + fit * 0.5f;
                }
                shadow(r, radius);
                const UiRect clip =
                    fill < 1.0f ? n.clip.intersect({r.min, Vec2(r.min.x + r.size().x * fill, r.max.y)})
                                : n.clip;
                // The quad keeps a pointer to the image's own sprite string, not a copy, so that
                // string must outlive the list.
                add(r, clip, c, UiQuad::Picture, insetUv(pic->image), radius, 0, 0.5f, &sp);
            } else {
                if (sp.empty() || sp == "rect" || sp == "square") {
                } else if (sp == "rounded") {
                    if (radius <= 0.0f) radius = std::min(sz.x, sz.y) * 0.2f;
                } else if (sp == "circle" || sp == "pill") {
                    // Half the shorter side: an 80 x 40 rect gets radius 20 and becomes a pill, a
                    // square one a circle.
                    radius = std::min(sz.x, sz.y) * 0.5f;
                } else if (!(cell = spriteAtlas().find(sp))) {
                    // A name found neither among the pictures nor in the atlas falls back to a
                    // rounded rect.
                    if (radius <= 0.0f) radius = std::min(sz.x, sz.y) * 0.2f;
                }
                UiRect r = rect;
                if (cell && img->preserveAspect) {
                    const float side = std::min(sz.x, sz.y);
                    r.min = rect.center() - Vec2(side * 0.5f);
                    r.max = rect.center() + Vec2(side * 0.5f);
                }
                shadow(r, cell ? std::min(sz.x, sz.y) * 0.5f : radius);
                if (cell) {
                    Vec4 uv = cell->uv;
                    UiRect q = r;
                    q.max.x = r.min.x + r.size().x * fill;
                    // The texture is cut in the same proportion as the quad, so a partial fill
                    // isn't squashed: u from 0.2 to 0.6 at fill 0.5 ends at 0.4.
                    uv.z = uv.x + (uv.z - uv.x) * fill;
                    add(q, n.clip, c, UiQuad::Atlas, uv, 0, 0);
                } else if (fill < 1.0f) {
                    // The shape keeps its full rounded outline; only the part up to the fill shows.
                    const UiRect clip = n.clip.intersect({r.min, Vec2(r.min.x + r.size().x * fill, r.max.y)});
                    add(r, clip, c, UiQuad::Shape, noUv, radius, 0);
                } else {
                    add(r, n.clip, c, UiQuad::Shape, noUv, radius, 0);
                }
            }
        }
        if (const Slider* sl = n.slider) {
            const Vec2 sz = rect.size();
            const float knob = sz.y * 0.45f;
            // The knob's centre travels between ends inset by its radius, so it stays inside the
            // rect at both extremes. For a height of 40 the radius is 18.
            const float x0 = rect.min.x + knob, x1 = rect.max.x - knob, cy = rect.center().y;
            const float th = sz.y * 0.16f;
            const float t = std::clamp(sl->normalizedValue(), 0.0f, 1.0f);
            const float kx = x0 + (x1 - x0) * t;
            add({{x0 - th, cy - th}, {x1 + th, cy + th}}, n.clip, sl->trackColor * tint, UiQuad::Shape, noUv,
                th, 0);
            add({{x0 - th, cy - th}, {kx, cy + th}}, n.clip, sl->fillColor * tint, UiQuad::Shape, noUv, th,
                0);
            const float soft = knob * 0.25f;
            add({{kx - knob - soft, cy - knob - soft - knob * 0.12f},
                 {kx + knob + soft, cy + knob + soft - knob * 0.12f}},
                n.clip, Color(0.05f, 0.05f, 0.12f, 0.25f * tint.w), UiQuad::Shadow, noUv, knob, soft);
            add({{kx - knob, cy - knob}, {kx + knob, cy + knob}}, n.clip, sl->knobColor * tint, UiQuad::Shape,
                noUv, knob, 0);
        }
        if (const Text* tx = n.text) text(*tx, n, rect, tint);
    }
    // Read after the loop because the first text may have loaded the font during this very build.
    list_.fontAtlas = font_.loaded() ? &font_.atlas() : nullptr;
    return list_;
}

} // namespace fb
