/*
 * Draws antialiased vector shapes and text into a four-channel byte image on the CPU. Filling,
 * stroking and erasing take the same route: the path goes through the current transform and
 * becomes pixel-space polylines, those become a list of edges, and a row-by-row sweep turns the
 * edges into coverage that is blended into the image. The transform therefore counts at the moment
 * of the draw call, and gradients are mapped back through its inverse. Text is gathered into a
 * single path and filled like any other shape. The edge, polyline and coverage buffers belong to
 * the painter and are overwritten by each draw.
 */
#include "platform/render/painter.h"

#include "platform/render/text.h"

#include <stb_truetype.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace fb {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kKappa = 0.5522847498f; // a quarter circle's cubic control distance, per unit radius
constexpr float kTolerance = 0.05f;     // how far a flattened curve may stray from the true one, pixels
constexpr int kMaxCurveSteps = 512;

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
// A quarter turn from +x towards +y: (1, 0) becomes (0, 1). Stroking relies on this sign to tell
// the inner side of a turn from the outer.
Vec2 perp(Vec2 d) {
    return {-d.y, d.x};
}
Vec2 dirOf(float degrees) {
    const float a = degrees * (kPi / 180.0f);
    return {std::cos(a), std::sin(a)};
}
// Rounds to nearest after clamping, so 0.5 gives 128 and values outside 0..1 cannot wrap round in
// the byte.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
Vec4 premultiplied(Color c) {
    const Vec4 k = glm::clamp(c, Vec4(0.0f), Vec4(1.0f));
    return {k.x * k.w, k.y * k.w, k.z * k.w, k.w};
}
bool finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
// Steps of an arc of `radius` pixels so no chord strays more than the tolerance.
int arcSteps(float angle, float radius) {
    // A chord across angle a strays radius * (1 - cos(a / 2)); this solves that for a. At radius
    // 10 the step is about 0.2 rad, so a full circle takes 32 steps. Tiny radii use a quarter
    // turn, because below half the tolerance the acos argument would drop under -1.
    const float step = radius > kTolerance ? 2.0f * std::acos(1.0f - kTolerance / radius) : kPi * 0.5f;
    return std::clamp(static_cast<int>(std::ceil(std::fabs(angle) / step)), 1, kMaxCurveSteps);
}

// The game's font as outlines, loaded once for the process: the bytes stay, since stb reads them in place.
struct OutlineFont {
    // Set only once the file is read in full and stb has accepted it; the glyph methods need it
    // true, since they read through info.
    bool ok = false;
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    float ascent = 0, descent = 0, lineGap = 0; // font units
    struct Shape {
        std::vector<stbtt_vertex> vertices;
        float advance = 0; // font units
    };
    // Filled on demand by shape(). References into an unordered_map survive later insertions, so a
    // returned Shape stays valid while other glyphs are added.
    std::unordered_map<int, Shape> shapes; // by glyph index; at most the font's glyph count

    OutlineFont() {
        const std::string path = findFontFile();
        if (path.empty()) return;
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return;
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        // Also turns away ftell's -1 on failure, and anything above 64 MiB.
        if (size > 0 && size <= (64L << 20)) {
            file.resize(static_cast<size_t>(size));
            // A short read empties the buffer, so stb is not handed a truncated font.
            if (std::fread(file.data(), 1, file.size(), f) != file.size()) file.clear();
        }
        std::fclose(f);
        if (file.empty()) return;
        const int offset = stbtt_GetFontOffsetForIndex(file.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, file.data(), offset)) return;
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        ascent = float(asc);
        descent = float(desc);
        lineGap = float(gap);
        ok = true;
    }

    // The glyph drawn for a codepoint, falling back as the UI's text does: tab to space, then U+FFFD, '?'.
    int index(uint32_t cp) const {
        if (cp == '\t') cp = ' ';
        // Glyph 0 means the font has no such character, so the next candidate is tried. A space is
        // returned whatever the lookup gives, or a font without one would show a replacement mark
        // for each gap.
        for (uint32_t c : {cp, 0xFFFDu, uint32_t('?')})
            if (int g = stbtt_FindGlyphIndex(&info, static_cast<int>(c)); g != 0 || c == ' ') return g;
        return 0;
    }
    // Fetches outline and advance from stb on the first request only. A glyph with nothing to
    // draw, such as a space, keeps an empty vertex list but still gets its advance.
    const Shape& shape(int glyph) {
        auto [it, fresh] = shapes.try_emplace(glyph);
        if (fresh) {
            stbtt_vertex* v = nullptr;
            const int n = stbtt_GetGlyphShape(&info, glyph, &v);
            if (v) it->second.vertices.assign(v, v + n);
            stbtt_FreeShape(&info, v);
            int adv = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&info, glyph, &adv, &lsb);
            it->second.advance = float(adv);
        }
        return it->second;
    }
    // Adds up plain advances without kerning. text() moves its pen by the same amounts, so
    // measured and drawn widths agree.
    float lineWidth(std::string_view s, size_t begin, size_t end, float scale) {
        float w = 0;
        for (size_t i = begin; i < end;)
            w += shape(index(nextCodepoint(s, i))).advance * scale;
        return w;
    }
};

// Loaded at the first call; a failed load is kept too and not tried again.
OutlineFont& outlineFont() {
    static OutlineFont font;
    return font;
}

// Lines of s, as [begin, end) byte ranges, split at newlines.
template <typename F> void forEachLine(std::string_view s, F&& f) {
    // An empty string still yields one empty line, and a trailing newline yields one more:
    // "a\nb\n" gives [0,1), [2,3) and [4,4).
    size_t begin = 0;
    for (;;) {
        const size_t end = s.find('\n', begin);
        f(begin, end == std::string_view::npos ? s.size() : end);
        if (end == std::string_view::npos) return;
        begin = end + 1;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// [SECTION] images

Image2D makeImage(int width, int height, Color fill) {
    Image2D img;
    // A size of zero or less gives back the default image with no pixels set up.
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    img.channels = 4;
    img.data.resize(static_cast<size_t>(width) * height * 4);
    const uint8_t px[4] = {toByte(fill.x), toByte(fill.y), toByte(fill.z), toByte(fill.w)};
    // resize has already zeroed the bytes, so transparent black needs no fill loop.
    if (px[0] == 0 && px[1] == 0 && px[2] == 0 && px[3] == 0) return img;
    for (size_t i = 0; i < img.data.size(); i += 4)
        std::memcpy(&img.data[i], px, 4);
    return img;
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] paths

Path& Path::moveTo(Vec2 p) {
    // start_ is kept because close() returns the current point to it.
    verbs_.push_back(Verb::Move);
    points_.push_back(p);
    start_ = current_ = p;
    open_ = true;
    return *this;
}

Path& Path::lineTo(Vec2 p) {
    // After close() a new contour begins at the closed one's start. On an empty path the point
    // only becomes the starting position and no line is recorded. Either way a Move comes before
    // any other verb, which flatten depends on.
    if (!open_) return verbs_.empty() ? moveTo(p) : moveTo(current_).lineTo(p);
    verbs_.push_back(Verb::Line);
    points_.push_back(p);
    current_ = p;
    return *this;
}

Path& Path::quadTo(Vec2 c, Vec2 p) {
    // With nothing drawn yet, the curve starts at its own control point.
    if (!open_) moveTo(verbs_.empty() ? c : current_);
    verbs_.push_back(Verb::Quad);
    points_.push_back(c);
    points_.push_back(p);
    current_ = p;
    return *this;
}

Path& Path::cubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
    if (!open_) moveTo(verbs_.empty() ? c1 : current_);
    verbs_.push_back(Verb::Cubic);
    points_.push_back(c1);
    points_.push_back(c2);
    points_.push_back(p);
    current_ = p;
    return *this;
}

Path& Path::arc(Vec2 centre, float radius, float fromDeg, float toDeg) {
    // The sign of the sweep gives the direction, and more than one turn is cut to one full turn.
    const float sweep = std::clamp(toDeg - fromDeg, -360.0f, 360.0f);
    const Vec2 first = centre + dirOf(fromDeg) * radius;
    if (!open_)
        moveTo(first);
    else if (first != current_)
        lineTo(first);
    // Cubic pieces of at most a quarter turn each.
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90.0f - 1e-4f)));
    // The small slack in the count above keeps rounding from adding a piece: a sweep a hair over
    // 90 degrees stays one cubic.
    const float step = sweep / n;
    // Control distance for a piece of this angle. For 90 degrees it is 4/3 * tan(22.5 degrees) =
    // 0.5523 times the radius, matching kKappa. It takes the sign of step, so the handles point
    // the right way for backward arcs too.
    const float k = 4.0f / 3.0f * std::tan(step * (kPi / 180.0f) / 4.0f) * radius;
    for (int i = 0; i < n; ++i) {
        const Vec2 u0 = dirOf(fromDeg + step * i), u1 = dirOf(fromDeg + step * (i + 1));
        cubicTo(centre + u0 * radius + perp(u0) * k, centre + u1 * radius - perp(u1) * k,
                centre + u1 * radius);
    }
    return *this;
}

Path& Path::close() {
    // Closing twice, or closing before anything is drawn, does nothing.
    if (open_) {
        verbs_.push_back(Verb::Close);
        open_ = false;
        current_ = start_;
    }
    return *this;
}

Path& Path::rect(Vec2 min, Vec2 size) {
    moveTo(min);
    lineTo(min + Vec2(size.x, 0));
    lineTo(min + size);
    lineTo(min + Vec2(0, size.y));
    return close();
}

Path& Path::roundedRect(Vec2 min, Vec2 size, float radius) {
    // At most half the shorter side, so opposite corners cannot overlap: a 100 x 40 box asked for
    // radius 30 gets 20.
    const float r = std::clamp(radius, 0.0f, std::min(std::fabs(size.x), std::fabs(size.y)) * 0.5f);
    if (r <= 0.0f) return rect(min, size);
    const Vec2 max = min + size;
    // Only the corners are spelled out; arc() adds the straight line from the current point to
    // where each corner begins.
    moveTo({min.x + r, min.y});
    arc({max.x - r, min.y + r}, r, -90, 0);
    arc({max.x - r, max.y - r}, r, 0, 90);
    arc({min.x + r, max.y - r}, r, 90, 180);
    arc({min.x + r, min.y + r}, r, 180, 270);
    return close();
}

Path& Path::circle(Vec2 centre, float radius) {
    return ellipse(centre, Vec2(radius));
}

Path& Path::ellipse(Vec2 c, Vec2 r) {
    // Four quarter cubics running from +x towards +y, the same way round as rect() with a positive
    // size. A circle inside such a rect therefore makes no hole under the nonzero rule; that takes
    // the even-odd rule.
    const Vec2 k = r * kKappa;
    moveTo({c.x + r.x, c.y});
    cubicTo({c.x + r.x, c.y + k.y}, {c.x + k.x, c.y + r.y}, {c.x, c.y + r.y});
    cubicTo({c.x - k.x, c.y + r.y}, {c.x - r.x, c.y + k.y}, {c.x - r.x, c.y});
    cubicTo({c.x - r.x, c.y - k.y}, {c.x - k.x, c.y - r.y}, {c.x, c.y - r.y});
    cubicTo({c.x + k.x, c.y - r.y}, {c.x + r.x, c.y - k.y}, {c.x + r.x, c.y});
    return close();
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] paint

Paint Paint::linear(Vec2 from, Vec2 to, Color first, Color last) {
    Paint p;
    p.kind = Kind::Linear;
    p.from = from;
    p.to = to;
    p.color = last;
    return p.stop(0.0f, first).stop(1.0f, last);
}

Paint Paint::radial(Vec2 centre, float radius, Color inner, Color outer) {
    Paint p;
    p.kind = Kind::Radial;
    p.from = centre;
    p.radius = radius;
    p.color = outer;
    return p.stop(0.0f, inner).stop(1.0f, outer);
}

Paint& Paint::stop(float at, Color c) {
    // Stops beyond the fixed capacity are dropped without notice.
    if (stopCount >= kMaxStops) return *this;
    at = std::clamp(at, 0.0f, 1.0f);
    int i = stopCount++;
    // Insertion keeps the stops sorted, which the ramp in prepare() needs. Adding 0.5 between 0
    // and 1 shifts the stop at 1 up a slot. Equal positions keep the order they were added in, so
    // two stops at one place make a hard colour change.
    for (; i > 0 && stops[i - 1].at > at; --i)
        stops[i] = stops[i - 1];
    stops[i] = {at, c};
    return *this;
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] Painter: transform

Painter::Painter(Image2D& target) : image_(&target) {}

void Painter::translate(Vec2 by) {
    // The offset is measured along the current axes: after scale(2, 2), translating by (10, 0)
    // moves the origin 20 pixels.
    t_.origin += t_.x * by.x + t_.y * by.y;
}

void Painter::scale(Vec2 by) {
    t_.x *= by.x;
    t_.y *= by.y;
}

void Painter::rotate(float degrees) {
    const Vec2 cs = dirOf(degrees);
    // Both new axes are worked out from the old ones before either is stored.
    const Vec2 x = t_.x * cs.x + t_.y * cs.y, y = t_.y * cs.x - t_.x * cs.y;
    t_.x = x;
    t_.y = y;
}

void Painter::resetTransform() {
    t_ = Affine{};
}

void Painter::save() {
    saved_.push_back(t_);
}

void Painter::restore() {
    // An unmatched restore leaves the transform as it is. Only the transform is saved, not pixels
    // or paint.
    if (saved_.empty()) return;
    t_ = saved_.back();
    saved_.pop_back();
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] Painter: geometry

void Painter::flatten(const Path& path, bool forStroke) {
    // Contours lie back to back in poly_. Contour i runs from polyStarts_[i] up to polyStarts_[i +
    // 1], and closed_[i] tells whether it was closed explicitly.
    poly_.clear();
    polyStarts_.clear();
    closed_.clear();
    const auto& pts = path.points();
    size_t k = 0;
    auto push = [&](Vec2 p) {
        // Repeated points would give strokes zero-length segments with no direction.
        if (forStroke && poly_.size() > static_cast<size_t>(polyStarts_.back())) {
            const Vec2 d = p - poly_.back();
            if (glm::dot(d, d) < 1e-10f) return;
        }
        poly_.push_back(p);
    };
    for (Path::Verb v : path.verbs()) {
        switch (v) {
        case Path::Verb::Move:
            polyStarts_.push_back(static_cast<int>(poly_.size()));
            closed_.push_back(0);
            poly_.push_back(t_.apply(pts[k++]));
            break;
        case Path::Verb::Line:
            push(t_.apply(pts[k++]));
            break;
        case Path::Verb::Quad: {
            // Control points are transformed before the curve is split, so the tolerance holds in
            // pixels at any scale.
            const Vec2 p0 = poly_.back(), p1 = t_.apply(pts[k]), p2 = t_.apply(pts[k + 1]);
            k += 2;
            const float dd = glm::length(p0 - 2.0f * p1 + p2);
            // Split into n equal steps, a quadratic strays at most dd / (4 n^2) from its chords.
            // For (0,0), (50,50), (100,0), dd is 100 and sqrt(0.25 * 100 / 0.05) = 22.4, so 23
            // steps.
            const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.25f * dd / kTolerance))), 1,
                                     kMaxCurveSteps);
            for (int i = 1; i <= n; ++i) {
                const float t = float(i) / n, s = 1 - t;
                push(p0 * (s * s) + p1 * (2 * s * t) + p2 * (t * t));
            }
            break;
        }
        case Path::Verb::Cubic: {
            const Vec2 p0 = poly_.back(), p1 = t_.apply(pts[k]), p2 = t_.apply(pts[k + 1]),
                       p3 = t_.apply(pts[k + 2]);
            k += 3;
            // Wang's bound on the steps a cubic needs for the tolerance.
            const float dd = std::max(glm::length(p0 - 2.0f * p1 + p2), glm::length(p1 - 2.0f * p2 + p3));
            const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75f * dd / kTolerance))), 1,
                                     kMaxCurveSteps);
            for (int i = 1; i <= n; ++i) {
                const float t = float(i) / n, s = 1 - t;
                push(p0 * (s * s * s) + p1 * (3 * s * s * t) + p2 * (3 * s * t * t) + p3 * (t * t * t));
            }
            break;
        }
        case Path::Verb::Close:
            // Only strokes look at this flag; filling joins the last point to the first in any
            // case.
            closed_.back() = 1;
            break;
        }
    }
    // The end marker that lets the last contour be read like the others.
    polyStarts_.push_back(static_cast<int>(poly_.size()));
}

void Painter::addEdge(Vec2 a, Vec2 b) {
    // Horizontal edges cross no sample line and would divide by zero below. Edges with a point
    // that is not finite are left out.
    if (a.y == b.y || !finite(a) || !finite(b)) return;
    const int dir = b.y > a.y ? 1 : -1;
    // Edges are stored top to bottom, with the original direction kept in dir for the winding
    // count: (10,8) to (4,2) becomes x0 4, y0 2, y1 8, slope 1, dir -1.
    if (dir < 0) std::swap(a, b);
    edges_.push_back({a.x, a.y, b.y, (b.x - a.x) / (b.y - a.y), dir});
}

void Painter::addContour(const Vec2* p, int n) {
    for (int i = 0; i < n; ++i)
        addEdge(p[i], p[(i + 1) % n]);
}

// A stroke is the outline of its two offset sides, joined and capped, filled with the nonzero rule. On the
// inner side of a turn the outline passes through the vertex itself, so the loop it makes there is still
// covered and never cuts a notch.
void Painter::strokePolyline(const Vec2* p, int n, bool closed, const Stroke& s, float hw) {
    // Adds the points strictly between the two ends of the arc unless `last` is set. The callers
    // pass false because they add the end points themselves.
    auto arcTo = [&](Vec2 at, Vec2 v0, float angle, bool last) {
        const int steps = arcSteps(angle, hw);
        for (int i = 1; i < steps + (last ? 1 : 0); ++i) {
            const float t = angle * i / steps, c = std::cos(t), sn = std::sin(t);
            piece_.push_back(at + Vec2(v0.x * c - v0.y * sn, v0.x * sn + v0.y * c) * hw);
        }
    };
    // A contour that returns to its start before closing would otherwise have a final segment of
    // no length, and normalising its direction would fail.
    if (closed && n > 2 && p[n - 1] == p[0]) --n;
    // A lone point has no direction. It becomes a disc or an image-aligned square according to the
    // cap, and nothing for any other cap.
    if (n == 1) {
        piece_.clear();
        if (s.cap == Stroke::Cap::Round) {
            piece_.push_back(p[0] + Vec2(hw, 0));
            arcTo(p[0], {1, 0}, 2 * kPi, false);
        } else if (s.cap == Stroke::Cap::Square) {
            for (Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
                piece_.push_back(p[0] + c * hw);
        }
        addContour(piece_.data(), static_cast<int>(piece_.size()));
        return;
    }
    // One side of the polyline walked in the order given: its +normal offset, with the joins.
    auto side = [&](const Vec2* q, int count, auto at) {
        // A closed line has one segment more than an open one, from the last point back to the
        // first.
        const int segments = closed ? count : count - 1;
        // Neighbouring points must differ here; flatten sees to that when it runs for a stroke.
        auto dir = [&](int i) { return glm::normalize(at(q, (i + 1) % count) - at(q, i)); };
        Vec2 d0 = dir(0);
        if (!closed) piece_.push_back(at(q, 0) + perp(d0) * hw);
        for (int i = 0; i < segments; ++i) {
            const Vec2 pivot = at(q, (i + 1) % count);
            piece_.push_back(pivot + perp(d0) * hw);
            // The far end of an open line gets a cap from the caller instead of a join.
            if (!closed && i + 1 == segments) break;
            const Vec2 d1 = dir((i + 1) % count);
            const Vec2 n0 = perp(d0), n1 = perp(d1);
            if (std::fabs(cross(d0, d1)) < 1e-6f && glm::dot(d0, d1) > 0) {
            } else if (glm::dot(d1, n0) > 0) {
                piece_.push_back(pivot); // the inner side
            } else if (s.join == Stroke::Join::Round) {
                // On the outer side the normal swings away from itself, hence the minus sign. The
                // clamp keeps rounding from pushing the dot product out of acos's range.
                arcTo(pivot, n0, -std::acos(std::clamp(glm::dot(n0, n1), -1.0f, 1.0f)), false);
            } else if (s.join == Stroke::Join::Miter) {
                // Cosine of half the angle between the normals; the miter tip lies hw / cosHalf
                // from the pivot. A right-angle turn gives 0.707, a ratio of 1.414. Past the limit
                // no tip is added and the two offset points form a bevel. The 1e-4 guard covers a
                // line doubling back, where n0 + n1 vanishes.
                const float cosHalf = std::sqrt(std::max(0.0f, (1 + glm::dot(n0, n1)) * 0.5f));
                if (cosHalf > 1e-4f && 1.0f / cosHalf <= s.miterLimit)
                    piece_.push_back(pivot + glm::normalize(n0 + n1) * (hw / cosHalf));
            }
            piece_.push_back(pivot + n1 * hw);
            d0 = d1;
        }
    };
    auto cap = [&](Vec2 end, Vec2 d) { // from end + perp(d) round to end - perp(d)
        if (s.cap == Stroke::Cap::Round) {
            // Half a turn the negative way from perp(d) passes through d, so the cap bulges
            // outwards.
            arcTo(end, perp(d), -kPi, false);
        } else if (s.cap == Stroke::Cap::Square) {
            piece_.push_back(end + (perp(d) + d) * hw);
            piece_.push_back(end + (d - perp(d)) * hw);
        }
    };
    auto forward = [](const Vec2* q, int i) { return q[i]; };
    // Walking the points in reverse flips each direction, so the same +normal offset lands on the
    // other side of the line.
    const auto backward = [n](const Vec2* q, int i) { return q[n - 1 - i]; };
    piece_.clear();
    side(p, n, forward);
    if (closed) {
        // Two loops the opposite way round: the band between them is the stroke.
        addContour(piece_.data(), static_cast<int>(piece_.size()));
        piece_.clear();
        side(p, n, backward);
        addContour(piece_.data(), static_cast<int>(piece_.size()));
        return;
    }
    // Forward side, end cap, backward side, start cap: each piece begins where the one before it
    // stops, so together they make one closed outline.
    cap(p[n - 1], glm::normalize(p[n - 1] - p[n - 2]));
    side(p, n, backward);
    cap(p[0], glm::normalize(p[0] - p[1]));
    addContour(piece_.data(), static_cast<int>(piece_.size()));
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] Painter: coverage and compositing

Painter::Shade Painter::Shade::of(Vec4 pm) {
    // Keeps the colour twice: premultiplied floats for blending, and plain bytes to store
    // directly. Half-transparent red is (0.5, 0, 0, 0.5) and the bytes 255, 0, 0, 128. Zero alpha
    // gives black bytes instead of a division by zero.
    Shade s;
    s.premultiplied = pm;
    const float inv = pm.w > 0 ? 1.0f / pm.w : 0.0f;
    s.bytes = {toByte(pm.x * inv), toByte(pm.y * inv), toByte(pm.z * inv), toByte(pm.w)};
    return s;
}

void Painter::prepare(const Paint& paint) {
    kind_ = paint.kind;
    if (paint.stopCount == 0) kind_ = Paint::Kind::Solid;
    const Vec2 axis = paint.to - paint.from;
    // Gradients without length or radius become a solid fill in their last stop's colour, which
    // avoids dividing by zero further down.
    if (kind_ == Paint::Kind::Linear && glm::dot(axis, axis) < 1e-12f) kind_ = Paint::Kind::Solid;
    if (kind_ == Paint::Kind::Radial && !(paint.radius > 0.0f)) kind_ = Paint::Kind::Solid;
    if (kind_ == Paint::Kind::Solid) {
        solid_ =
            Shade::of(premultiplied(paint.stopCount ? paint.stops[paint.stopCount - 1].color : paint.color));
        return;
    }
    gFrom_ = paint.from;
    // Scaled so that a dot product with (p - from) gives 0 at `from` and 1 at `to`. For an axis of
    // (100, 0) this is (0.01, 0), and 25 along gives 0.25.
    gAxis_ = axis / glm::dot(axis, axis);
    gRadius_ = paint.radius;
    int k = 0;
    rampOpaque_ = true;
    for (int i = 0; i < 256; ++i) {
        const float t = i / 255.0f;
        // t only grows, so k moves forward through the sorted stops once for the whole ramp.
        while (k + 1 < paint.stopCount && paint.stops[k + 1].at <= t)
            ++k;
        const Paint::Stop& a = paint.stops[k];
        const Paint::Stop& b = paint.stops[std::min(k + 1, paint.stopCount - 1)];
        const float span = b.at - a.at;
        // Before the first stop the clamp holds its colour; after the last, a and b are the same
        // stop. Stops sharing a position have no span and switch at once.
        const float f = span > 0 ? std::clamp((t - a.at) / span, 0.0f, 1.0f) : (t >= b.at ? 1.0f : 0.0f);
        // Mixing premultiplied colours keeps the hidden colour of a transparent stop from tinting
        // the fade.
        ramp_[i] = Shade::of(glm::mix(premultiplied(a.color), premultiplied(b.color), f));
        rampOpaque_ = rampOpaque_ && ramp_[i].premultiplied.w >= 0.9999f;
    }
    // Pixels back to paint coordinates.
    const float det = cross(t_.x, t_.y);
    // A transform that flattens everything to a line has no inverse, so the identity stands in.
    if (std::fabs(det) < 1e-20f) {
        inverse_ = Affine{};
        return;
    }
    inverse_.x = Vec2(t_.y.y, -t_.x.y) / det;
    inverse_.y = Vec2(-t_.y.x, t_.x.x) / det;
    inverse_.origin = -(inverse_.x * t_.origin.x + inverse_.y * t_.origin.y);
}

void Painter::rasterize(const Paint& paint, FillRule rule, Blend blend) {
    Image2D& img = *image_;
    const int W = img.width, H = img.height;
    // The image is held by pointer and its size is read afresh for each draw, so the buffer is
    // checked against the stated dimensions before any write.
    if (edges_.empty() || img.channels != 4 || W <= 0 || H <= 0 ||
        img.data.size() != static_cast<size_t>(W) * H * 4)
        return;
    float minY = std::numeric_limits<float>::max(), maxY = -minY;
    for (const Edge& e : edges_) {
        minY = std::min(minY, e.y0);
        maxY = std::max(maxY, e.y1);
    }
    // Clamped while still float, so shapes far outside the image cannot overflow the conversion to
    // int.
    const int yBegin = static_cast<int>(std::max(0.0f, std::floor(minY)));
    const int yEnd = static_cast<int>(std::min(float(H), std::ceil(maxY)));
    if (yBegin >= yEnd) return;
    // In order of their tops, edges can be taken up by one forward-moving index as the sweep goes
    // down.
    std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // Two extra slots, because a span ending exactly at the right border W writes its steps to W
    // and W + 1.
    acc_.assign(static_cast<size_t>(W) + 2, 0.0f);
    touched_.assign((static_cast<size_t>(W) + 2 + 63) / 64, 0);
    float* const acc = acc_.data();
    uint64_t* const touched = touched_.data();
    auto touch = [touched](int i) { touched[i >> 6] |= uint64_t(1) << (i & 63); };
    // Erasing uses coverage alone, so no paint is set up for it.
    if (blend == Blend::Over) prepare(paint);
    const bool evenOdd = rule == FillRule::EvenOdd;
    constexpr float kWeight = 1.0f / kSubRows;

    size_t next = 0;
    active_.clear();
    for (int py = yBegin; py < yEnd; ++py) {
        const float top = float(py), bottom = float(py + 1);
        active_.erase(
            std::remove_if(active_.begin(), active_.end(), [&](int i) { return edges_[i].y1 <= top; }),
            active_.end());
        // Edges that end above the first visible row are passed over here without becoming active.
        for (; next < edges_.size() && edges_[next].y0 < bottom; ++next)
            if (edges_[next].y1 > top) active_.push_back(static_cast<int>(next));
        if (active_.empty()) continue;

        // Each edge's crossings of the sub-rows it spans, bucketed by sub-row.
        for (auto& c : crossings_)
            c.clear();
        for (int i : active_) {
            const Edge& e = edges_[i];
            // A sub-row is sampled at its middle, and an edge covers samples from y0 up to but not
            // including y1. Two edges meeting at a vertex therefore count once there, not twice or
            // not at all.
            const int s0 = std::max(0, static_cast<int>(std::ceil((e.y0 - top) * kSubRows - 0.5f)));
            const int s1 = std::min(kSubRows, static_cast<int>(std::ceil((e.y1 - top) * kSubRows - 0.5f)));
            for (int s = s0; s < s1; ++s)
                crossings_[s].push_back({e.x0 + (top + (s + 0.5f) * kWeight - e.y0) * e.dxdy, e.dir});
        }
        // Spans of every sub-row go into acc_ as coverage steps: +w where a span starts, -w where it ends,
        // each split between the two pixels it falls across; a running sum then gives each pixel's coverage.
        int lo = W + 1, hi = -1;
        for (auto& cs : crossings_) {
            if (cs.size() < 2) continue;
            for (size_t i = 1; i < cs.size(); ++i)
                for (size_t j = i; j > 0 && cs[j].x < cs[j - 1].x; --j)
                    std::swap(cs[j], cs[j - 1]);
            int winding = 0;
            float start = 0;
            for (const Crossing& c : cs) {
                const bool was = evenOdd ? (winding & 1) : winding != 0;
                winding += c.dir;
                const bool is = evenOdd ? (winding & 1) : winding != 0;
                if (!was && is) {
                    start = c.x;
                } else if (was && !is) {
                    // Clamping instead of skipping keeps the part of a span that enters from
                    // outside; a span wholly off one side shrinks to nothing.
                    const float xa = std::clamp(start, 0.0f, float(W)), xb = std::clamp(c.x, 0.0f, float(W));
                    if (xb <= xa) continue;
                    const int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
                    const float fa = xa - ia, fb = xb - ib;
                    // For a span from 2.25 to 5.5, slots 2 and 3 gain 0.75 and 0.25 of the weight,
                    // and 5 and 6 lose 0.5 each. The running sum is then 0.75 in pixel 2, 1 in
                    // pixels 3 and 4, 0.5 in pixel 5 and 0 after.
                    acc[ia] += kWeight * (1 - fa);
                    acc[ia + 1] += kWeight * fa;
                    acc[ib] -= kWeight * (1 - fb);
                    acc[ib + 1] -= kWeight * fb;
                    touch(ia);
                    touch(ia + 1);
                    touch(ib);
                    touch(ib + 1);
                    lo = std::min(lo, ia);
                    hi = std::max(hi, ib + 1);
                }
            }
        }
        if (hi < 0) continue;

        // Between the steps the coverage holds, so each run of equal coverage is composited in one go; the
        // touched bits say where the steps are.
        uint8_t* row = &img.data[static_cast<size_t>(py) * W * 4];
        float sum = 0;
        for (int x = lo; x <= hi;) {
            sum += acc[x];
            // Cleared as it is read, so the next row starts from zeros without wiping the whole
            // buffer.
            acc[x] = 0;
            int end = x + 1;
            for (int word = end >> 6; end <= hi; word = end >> 6) {
                // Masks off the bits before `end` to find the next step. A word with no bits left
                // skips straight to the following 64 pixels.
                const uint64_t bits = touched[word] & (~uint64_t(0) << (end & 63));
                if (bits) {
                    end = std::min(hi + 1, word * 64 + std::countr_zero(bits));
                    break;
                }
                end = (word + 1) * 64;
            }
            end = std::min(end, hi + 1);
            // Rounding can carry the sum slightly past 1. The small threshold below also drops the
            // residue left after a span has closed.
            const float cov = std::min(sum, 1.0f);
            if (cov >= 1e-4f && x < W) compositeRun(row, x, std::min(end, W), py, cov, blend);
            x = end;
        }
        // Only the words this row could have marked need clearing.
        std::fill(touched_.begin() + (lo >> 6), touched_.begin() + (hi >> 6) + 1, 0);
    }
}

// Byte stores may alias anything, so what the loops read is copied to locals first.
void Painter::compositeRun(uint8_t* row, int x0, int x1, int py, float cov, Blend blend) const {
    uint8_t* px = row + x0 * 4;
    uint8_t* const end = row + x1 * 4;
    if (blend == Blend::Erase) {
        // Only alpha is scaled and the colour bytes stay: alpha 200 under coverage 0.25 becomes
        // 150.
        const float keep = 1 - cov;
        for (; px < end; px += 4)
            px[3] = static_cast<uint8_t>(px[3] * keep + 0.5f);
        return;
    }
    auto over = [cov](uint8_t* px, const Shade& shade) {
        const Vec4 src = shade.premultiplied;
        const float sa = src.w * cov;
        if (sa <= 0.0f) return;
        if (sa >= 0.9999f || px[3] == 0) {
            // Nothing shows through: the source's own colour, at its own alpha.
            std::memcpy(px, shade.bytes.data(), 3);
            px[3] = cov >= 0.9999f ? shade.bytes[3] : toByte(sa);
            return;
        }
        // Source-over on an image that stores colour not multiplied by alpha, so the result is
        // divided by its own alpha. Red at half strength over opaque blue gives 128, 0, 128, 255.
        // outA is above zero because sa is.
        const float da = px[3] * (1.0f / 255.0f);
        const float outA = sa + da * (1 - sa);
        const float keep = da * (1 - sa) * (1.0f / 255.0f);
        const float inv = 1.0f / outA;
        px[0] = toByte((src.x * cov + px[0] * keep) * inv);
        px[1] = toByte((src.y * cov + px[1] * keep) * inv);
        px[2] = toByte((src.z * cov + px[2] * keep) * inv);
        px[3] = toByte(outA);
    };
    if (kind_ == Paint::Kind::Solid) {
        const Shade shade = solid_;
        // An opaque run needs no reading of what lies beneath.
        if (shade.premultiplied.w * cov >= 0.9999f) {
            for (; px < end; px += 4)
                std::memcpy(px, shade.bytes.data(), 4);
        } else {
            for (; px < end; px += 4)
                over(px, shade);
        }
        return;
    }
    const Shade* ramp = ramp_.data();
    // Samples the gradient at pixel centres in paint coordinates. du is how far those coordinates
    // move for one pixel to the right, so the loops only add.
    const Vec2 u0 = inverse_.apply(Vec2(x0 + 0.5f, py + 0.5f)), du = inverse_.x;
    // An opaque gradient fully covering its pixels just writes them.
    const bool replace = rampOpaque_ && cov >= 0.9999f;
    if (kind_ == Paint::Kind::Linear) {
        // t is affine along the row.
        float t = glm::dot(u0 - gFrom_, gAxis_) * 255.0f + 0.5f;
        const float dt = glm::dot(du, gAxis_) * 255.0f;
        if (replace) {
            for (; px < end; px += 4, t += dt)
                std::memcpy(px, ramp[static_cast<int>(std::clamp(t, 0.0f, 255.0f))].bytes.data(), 4);
        } else {
            for (; px < end; px += 4, t += dt)
                over(px, ramp[static_cast<int>(std::clamp(t, 0.0f, 255.0f))]);
        }
        return;
    }
    // Turns distance into a ramp index: with radius 50, a point 25 from the centre gives 127.5 +
    // 0.5 = 128. Beyond the radius the last entry is used.
    const float k = 255.0f / gRadius_;
    Vec2 d = u0 - gFrom_;
    for (; px < end; px += 4, d += du) {
        const Shade& shade =
            ramp[static_cast<int>(std::clamp(std::sqrt(d.x * d.x + d.y * d.y) * k + 0.5f, 0.0f, 255.0f))];
        if (replace)
            std::memcpy(px, shade.bytes.data(), 4);
        else
            over(px, shade);
    }
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] Painter: drawing

void Painter::clear(Color c) {
    // Replaces the whole image whatever the transform; images without four channels are left
    // alone.
    if (image_->channels == 4) *image_ = makeImage(image_->width, image_->height, c);
}

void Painter::fill(const Path& path, const Paint& paint, FillRule rule) {
    flatten(path, false);
    edges_.clear();
    // All contours go into one edge list, so the fill rule sees them together and inner ones can
    // cut holes.
    for (size_t s = 0; s + 1 < polyStarts_.size(); ++s) {
        const int b = polyStarts_[s], e = polyStarts_[s + 1];
        for (int i = b; i < e; ++i)
            addEdge(poly_[i], poly_[i + 1 < e ? i + 1 : b]);
    }
    rasterize(paint, rule, Blend::Over);
}

void Painter::stroke(const Path& path, const Paint& paint, const Stroke& s) {
    // The width scales by the square root of the transform's area factor, so the line stays evenly
    // wide under uneven scaling. With scale (4, 1) a width of 2 is drawn 4 pixels wide.
    const float hw = 0.5f * s.width * std::sqrt(std::fabs(cross(t_.x, t_.y)));
    // Written as a negation so that NaN is refused along with zero and negative widths.
    if (!(hw > 0.0f) || !std::isfinite(hw)) return;
    flatten(path, true);
    edges_.clear();
    for (size_t i = 0; i + 1 < polyStarts_.size(); ++i) {
        const int b = polyStarts_[i], e = polyStarts_[i + 1];
        if (e > b) strokePolyline(&poly_[b], e - b, closed_[i] != 0, s, hw);
    }
    rasterize(paint, FillRule::NonZero, Blend::Over);
}

void Painter::erase(const Path& path, FillRule rule) {
    flatten(path, false);
    edges_.clear();
    for (size_t s = 0; s + 1 < polyStarts_.size(); ++s) {
        const int b = polyStarts_[s], e = polyStarts_[s + 1];
        for (int i = b; i < e; ++i)
            addEdge(poly_[i], poly_[i + 1 < e ? i + 1 : b]);
    }
    // The default paint is only a placeholder; rasterize does not read it when erasing.
    rasterize(Paint{}, rule, Blend::Erase);
}

bool Painter::hasFont() {
    return outlineFont().ok;
}

float Painter::measureText(std::string_view s, float size) {
    OutlineFont& f = outlineFont();
    // Without a font, or with a size that is not positive, text measures 0 and text() draws
    // nothing.
    if (!f.ok || !(size > 0.0f)) return 0.0f;
    const float scale = stbtt_ScaleForPixelHeight(&f.info, size);
    float widest = 0;
    forEachLine(s, [&](size_t b, size_t e) { widest = std::max(widest, f.lineWidth(s, b, e, scale)); });
    return widest;
}

float Painter::text(std::string_view s, Vec2 at, float size, TextAlign align, const Paint& paint) {
    OutlineFont& f = outlineFont();
    if (!f.ok || !(size > 0.0f) || s.empty()) return 0.0f;
    const float scale = stbtt_ScaleForPixelHeight(&f.info, size);
    // stb reports the descent as negative for parts below the baseline, so subtracting it adds to
    // the height.
    const float lineHeight = (f.ascent - f.descent + f.lineGap) * scale;
    int lines = 0;
    float widest = 0;
    // A first pass for line count and widest line, which the block's position depends on.
    forEachLine(s, [&](size_t b, size_t e) {
        ++lines;
        widest = std::max(widest, f.lineWidth(s, b, e, scale));
    });
    // Reads the alignment as a cell in a grid of three columns, row by row. Value 5 is column 2,
    // row 1: `at` is then the right edge, halfway down. The enumerators must keep that order.
    const int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    const float left = at.x - widest * 0.5f * col;
    const float top = at.y - lines * lineHeight * 0.5f * row;
    Path path;
    float baseline = top + f.ascent * scale;
    forEachLine(s, [&](size_t b, size_t e) {
        // Shorter lines are shifted within the block by the same rule: not at all, by half, or by
        // the whole gap.
        float pen = left + (widest - f.lineWidth(s, b, e, scale)) * 0.5f * col;
        for (size_t i = b; i < e;) {
            const OutlineFont::Shape& g = f.shape(f.index(nextCodepoint(s, i)));
            // Font outlines have y pointing up while image rows run down, hence the minus.
            auto P = [&](float x, float y) { return Vec2(pen + x * scale, baseline - y * scale); };
            for (const stbtt_vertex& v : g.vertices) {
                switch (v.type) {
                case STBTT_vmove:
                    path.moveTo(P(v.x, v.y));
                    break;
                case STBTT_vline:
                    path.lineTo(P(v.x, v.y));
                    break;
                case STBTT_vcurve:
                    path.quadTo(P(v.cx, v.cy), P(v.x, v.y));
                    break;
                case STBTT_vcubic:
                    path.cubicTo(P(v.cx, v.cy), P(v.cx1, v.cy1), P(v.x, v.y));
                    break;
                }
            }
            pen += g.advance * scale;
        }
        baseline += lineHeight;
    });
    // One fill for the whole text, so glyphs that overlap are not blended twice with a translucent
    // paint.
    fill(path, paint, FillRule::NonZero);
    return widest;
}

} // namespace fb
