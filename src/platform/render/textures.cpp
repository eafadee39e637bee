/*
 * Makes images on the CPU: a sprite atlas of icons, tiling-style surface textures and half-size
 * copies for mip levels. Icons are signed-distance functions in one ordered list; spriteAtlas()
 * turns each one's place in the list into texture coordinates, and drawAtlasImage() puts its
 * pixels at the same place. prepareSpriteAtlasImage() can draw the atlas ahead of time and hand it
 * to spriteAtlasImage() through a slot guarded by a mutex. makeTexture() picks a colour function
 * by name and runs it over a fixed square of texels, with hashed noise that gives the same image
 * on every run.
 */
#include "platform/render/textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

namespace fb {

namespace {
constexpr float kPi = 3.14159265358979f;

// [SECTION] 2D signed distances (negative inside), in cell units where the cell spans -1..1
float sdCircle(Vec2 p, float r) {
    return glm::length(p) - r;
}

// `half` is the full outer extent, and r rounds the corners inside it. With half 0.92 and r 0.3,
// the point (0.92, 0) gives q.x = 0.3, a length of 0.3, and 0.3 - 0.3 = 0: the side has not moved.
// The first term measures outside the box, the second inside it.
float sdBox(Vec2 p, Vec2 half, float r = 0.0f) {
    const Vec2 q = glm::abs(p) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// The point is projected on the segment and clamped to its ends, which makes the ends round. th is
// half the stroke's thickness, and a and b must differ, or the division is by zero.
float sdSegment(Vec2 p, Vec2 a, Vec2 b, float th) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - th;
}

float cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// The size of the result is the distance to the nearest of the three edges, and its sign comes
// from which side of each edge p lies on. s takes the winding into account, so the corners may be
// given in either order, as the shapes below do.
float sdTriangle(Vec2 p, Vec2 p0, Vec2 p1, Vec2 p2) {
    const Vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    const Vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    const Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    const float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
    const float dx = std::min({glm::dot(pq0, pq0), glm::dot(pq1, pq1), glm::dot(pq2, pq2)});
    const float dy = std::min({s * cross2(v0, e0), s * cross2(v1, e1), s * cross2(v2, e2)});
    return -std::sqrt(dx) * (dy < 0 ? -1.0f : 1.0f);
}

// An n-pointed star of outer radius r; m sets how deep the points are (2 < m < n).
float sdStar(Vec2 p, float r, int n, float m) {
    const float an = kPi / n, en = kPi / m;
    const Vec2 acs(std::cos(an), std::sin(an)), ecs(std::cos(en), std::sin(en));
    // Angles measured from +y so a point is at the top.
    const float ang = std::atan2(p.x, p.y);
    // Folds the angle into one wedge of the star, -an to an, with the tips on the wedge's borders.
    // The added four turns keep fmod's argument positive, as atan2 goes down to -pi, and they are
    // a whole number of wedges for any n.
    const float bn = std::fmod(ang + 2 * kPi * 4, 2.0f * an) - an;
    Vec2 q = glm::length(p) * Vec2(std::cos(bn), std::fabs(std::sin(bn)));
    q -= r * acs;
    q += ecs * std::clamp(-glm::dot(q, ecs), 0.0f, r * acs.y / ecs.y);
    return glm::length(q) * (q.x < 0 ? -1.0f : 1.0f);
}

// In its own space the heart stands with its tip at the origin and its notch at (0, 1), and x is
// mirrored so that one half serves for both. The first branch is the round lobe; the second takes
// the nearer of the notch and the straight diagonal side.
float sdHeart(Vec2 p) {
    p.x = std::fabs(p.x);
    auto dot2 = [](Vec2 v) { return glm::dot(v, v); };
    if (p.y + p.x > 1.0f) return std::sqrt(dot2(p - Vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    return std::sqrt(std::min(dot2(p - Vec2(0.0f, 1.0f)),
                              dot2(p - 0.5f * std::max(p.x + p.y, 0.0f) * Vec2(1.0f)))) *
           (p.x - p.y < 0 ? -1.0f : 1.0f);
}

// An arc of radius ra and half thickness rb, centred on +y, spanning `half` radians to each side.
float sdArc(Vec2 p, float half, float ra, float rb) {
    // sc points to the arc's end. Beyond that angle the distance is taken to the end point, which
    // gives a round cap; within it, to the circle of radius ra.
    const Vec2 sc(std::sin(half), std::cos(half));
    p.x = std::fabs(p.x);
    return (sc.y * p.x > sc.x * p.y ? glm::length(p - sc * ra) : std::fabs(glm::length(p) - ra)) - rb;
}

// Turns the point counter-clockwise, so a shape evaluated at the result appears turned clockwise:
// rot(p, 90) takes +x to +y, and an arc centred on +y is drawn centred on +x.
Vec2 rot(Vec2 p, float degrees) {
    const float a = degrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

float opUnion(float a, float b) {
    return std::min(a, b);
}
// Keeps what is in a and not in b, by negating b's distance so that its inside counts as outside.
float opCut(float a, float b) {
    return std::max(a, -b);
}

// The absolute value turns the filled box into its outline, and subtracting 0.07 makes that a
// stroke 0.14 wide, half of it on each side.
float phone(Vec2 p) {
    return std::fabs(sdBox(p, {0.3f, 0.58f}, 0.12f)) - 0.07f;
}

float arrowRight(Vec2 p) {
    float d = sdSegment(p, {-0.7f, 0.0f}, {0.62f, 0.0f}, 0.12f);
    d = opUnion(d, sdSegment(p, {0.66f, 0.0f}, {0.16f, 0.5f}, 0.12f));
    return opUnion(d, sdSegment(p, {0.66f, 0.0f}, {0.16f, -0.5f}, 0.12f));
}

// The cone is a four-sided shape that narrows towards the box, built from two triangles that share
// a diagonal.
float speaker(Vec2 p) {
    float d = sdBox(p - Vec2(-0.5f, 0.0f), {0.16f, 0.22f}, 0.04f);
    d = opUnion(d, sdTriangle(p, {-0.5f, 0.22f}, {-0.05f, 0.62f}, {-0.05f, -0.62f}));
    return opUnion(d, sdTriangle(p, {-0.5f, 0.22f}, {-0.05f, -0.62f}, {-0.5f, -0.22f}));
}

struct Shape {
    const char* name;
    std::function<float(Vec2)> sd; // null: a soft round spot
};

// A shape's index here is its cell in the atlas, for the coordinates and the pixels alike, so both
// follow when the list is reordered or extended. Names are what SpriteAtlas::find() matches, and
// it returns the first match, so they should be unique.
const std::vector<Shape>& atlasShapes() {
    static const std::vector<Shape> s = {
        {"circle", [](Vec2 p) { return sdCircle(p, 0.92f); }},
        {"soft", nullptr},
        {"rounded",
         [](Vec2 p) {
             return sdBox(p, {0.92f, 0.92f}, 0.3f);
         }},
        {"square",
         [](Vec2 p) {
             return sdBox(p, {0.97f, 0.97f});
         }},
        {"ring", [](Vec2 p) { return std::fabs(glm::length(p) - 0.76f) - 0.14f; }},
        {"star", [](Vec2 p) { return sdStar(p - Vec2(0, -0.06f), 0.95f, 5, 3.0f) + 0.0f; }},
        {"sparkle", [](Vec2 p) { return sdStar(p, 0.95f, 4, 2.6f); }},
        {"heart", [](Vec2 p) { return sdHeart(p / 1.5f + Vec2(0.0f, 0.55f)) * 1.5f; }},
        {"drop",
         [](Vec2 p) {
             const float c = sdCircle(p - Vec2(0, -0.28f), 0.6f);
             const float t = sdTriangle(p, {0.0f, 0.92f}, {-0.52f, -0.02f}, {0.52f, -0.02f});
             return opUnion(c, t);
         }},
        {"coin", [](Vec2 p) { return opCut(sdCircle(p, 0.92f), std::fabs(glm::length(p) - 0.68f) - 0.05f); }},
        {"gear",
         [](Vec2 p) {
             const float a = std::atan2(p.y, p.x);
             // The radius swings between 0.56 and 0.88 eight times round the circle. Multiplying
             // the cosine by 3 before the clamp flattens the tips and the gaps, which gives blocky
             // teeth, not waves.
             const float teeth = 0.72f + 0.16f * std::clamp(std::cos(8.0f * a) * 3.0f, -1.0f, 1.0f);
             return opCut(glm::length(p) - teeth, sdCircle(p, 0.3f));
         }},
        {"home",
         [](Vec2 p) {
             const float roof = sdTriangle(p, {0.0f, 0.88f}, {-0.92f, 0.05f}, {0.92f, 0.05f});
             const float body = sdBox(p - Vec2(0.0f, -0.4f), {0.62f, 0.47f});
             const float door = sdBox(p - Vec2(0.0f, -0.58f), {0.17f, 0.3f});
             return opCut(opUnion(roof, body), door);
         }},
        {"replay",
         [](Vec2 p) {
             const Vec2 q = rot(p, -35.0f);
             // The arc opens at the top; its head sits on the right-hand end, pointing on round.
             const float arc = sdArc(-q, 2.45f, 0.62f, 0.13f);
             const float a = kPi * 0.5f - 2.45f + kPi; // direction of the open end from the centre
             const Vec2 n(std::cos(a), std::sin(a));
             const Vec2 e = -n * 0.62f;
             const Vec2 t(-n.y, n.x);
             const float head =
                 sdTriangle(q, e + t * 0.34f, e - n * 0.3f - t * 0.04f, e + n * 0.3f - t * 0.04f);
             return opUnion(arc, head);
         }},
        {"vibration_on",
         [](Vec2 p) {
             float d = phone(p);
             for (float s : {-1.0f, 1.0f}) {
                 d = opUnion(d, sdSegment(p, {s * 0.56f, -0.3f}, {s * 0.56f, 0.3f}, 0.06f));
                 d = opUnion(d, sdSegment(p, {s * 0.8f, -0.16f}, {s * 0.8f, 0.16f}, 0.06f));
             }
             return d;
         }},
        {"vibration_off",
         [](Vec2 p) {
             const float slash = sdSegment(p, {-0.72f, 0.72f}, {0.72f, -0.72f}, 0.07f);
             // The same line as the slash but 0.1 thicker on each side; cutting it from the phone
             // before the slash is added leaves a clear strip along both sides of the slash.
             const float gap = sdSegment(p, {-0.72f, 0.72f}, {0.72f, -0.72f}, 0.17f);
             return opUnion(opCut(phone(p), gap), slash);
         }},
        {"sound_on",
         [](Vec2 p) {
             float d = speaker(p);
             // The quarter turn points the arcs to the right, away from the cone, and both share a
             // centre, so they read as waves spreading out.
             d = opUnion(d, sdArc(rot(p - Vec2(-0.1f, 0), 90.0f), 0.7f, 0.36f, 0.06f));
             return opUnion(d, sdArc(rot(p - Vec2(-0.1f, 0), 90.0f), 0.75f, 0.66f, 0.06f));
         }},
        {"sound_off",
         [](Vec2 p) {
             float d = speaker(p);
             d = opUnion(d, sdSegment(p, {0.22f, -0.3f}, {0.8f, 0.3f}, 0.07f));
             return opUnion(d, sdSegment(p, {0.22f, 0.3f}, {0.8f, -0.3f}, 0.07f));
         }},
        {"play",
         [](Vec2 p) {
             // Subtracting 0.08 grows the triangle by that much all round, which also rounds its
             // corners.
             return sdTriangle(p, {-0.45f, -0.66f}, {0.7f, 0.0f}, {-0.45f, 0.66f}) - 0.08f;
         }},
        {"pause",
         [](Vec2 p) {
             return opUnion(sdBox(p - Vec2(-0.32f, 0), {0.17f, 0.66f}, 0.06f),
                            sdBox(p - Vec2(0.32f, 0), {0.17f, 0.66f}, 0.06f));
         }},
        {"arrow_left", [](Vec2 p) { return arrowRight(Vec2(-p.x, p.y)); }},
        {"arrow_right", [](Vec2 p) { return arrowRight(p); }},
        {"arrow_up", [](Vec2 p) { return arrowRight(Vec2(p.y, p.x)); }},
        {"arrow_down", [](Vec2 p) { return arrowRight(Vec2(-p.y, p.x)); }},
        {"check",
         [](Vec2 p) {
             return opUnion(sdSegment(p, {-0.66f, 0.02f}, {-0.22f, -0.44f}, 0.12f),
                            sdSegment(p, {-0.22f, -0.44f}, {0.7f, 0.52f}, 0.12f));
         }},
        {"close",
         [](Vec2 p) {
             return opUnion(sdSegment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.12f),
                            sdSegment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.12f));
         }},
        {"plus",
         [](Vec2 p) {
             return opUnion(sdSegment(p, {-0.66f, 0}, {0.66f, 0}, 0.13f),
                            sdSegment(p, {0, -0.66f}, {0, 0.66f}, 0.13f));
         }},
        {"minus",
         [](Vec2 p) {
             return sdSegment(p, {-0.66f, 0}, {0.66f, 0}, 0.13f);
         }},
        {"lock",
         [](Vec2 p) {
             const float body = sdBox(p - Vec2(0, -0.32f), {0.62f, 0.48f}, 0.1f);
             // 1.5708 is a quarter turn to each side, so the shackle is a half circle. The legs
             // start at its ends, x = -0.38 and 0.38, and run down to -0.1, below the body's top
             // at 0.16, so no seam shows.
             const float shackle = sdArc(p - Vec2(0, 0.2f), 1.5708f, 0.38f, 0.1f);
             const float legs = opUnion(sdSegment(p, {-0.38f, 0.2f}, {-0.38f, -0.1f}, 0.1f),
                                        sdSegment(p, {0.38f, 0.2f}, {0.38f, -0.1f}, 0.1f));
             const float hole =
                 opUnion(sdCircle(p - Vec2(0, -0.25f), 0.12f), sdSegment(p, {0, -0.28f}, {0, -0.52f}, 0.05f));
             return opCut(opUnion(opUnion(body, shackle), legs), hole);
         }},
    };
    return s;
}

// The arithmetic is unsigned and wraps by definition, so negative coordinates are fine and equal
// inputs give equal results.
uint32_t hash2(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Uses the low 24 bits, which a float holds exactly; the result runs from 0 to 1 with both ends
// possible.
float rand01(int x, int y, uint32_t seed) {
    return (hash2(x, y, seed) & 0xffffff) / float(0xffffff);
}

// Value noise that tiles with the given period (in lattice cells).
float valueNoise(float x, float y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        // Lattice points wrap round, negative ones too: with period 4, column -1 reads column 3
        // and column 4 reads column 0. That makes the right edge meet the left one.
        return rand01(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // Smoothed weights have no slope at the lattice points, so the cells join without visible
    // creases.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Each octave doubles the frequency and halves the weight. The period grows together with the
// frequency, so each layer still repeats after one unit of u and v. Dividing by the summed
// weights, 0.875 for three octaves, keeps the result within 0 to 1.
float fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(u * period, v * period, period, seed + o);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Mip levels

namespace {
// An even side splits into pairs, a side of 1 stays as it is, and a side of 3 becomes its middle
// texel alone. Other odd sides, such as 5, are refused.
bool halvable(int side) {
    return side % 2 == 0 || side == 1 || side == 3;
}
// The texels one side's halving averages for output texel i: a pair, or one texel twice.
void pick(int side, int i, int& a, int& b) {
    if (side == 1)
        a = b = 0;
    else if (side == 3)
        a = b = 1;
    else
        a = 2 * i, b = 2 * i + 1;
}
} // namespace

// On false, dst is untouched. src and dst must be different images, as dst's size is overwritten
// before src is read.
bool halveImage(const Image2D& src, Image2D& dst) {
    if (src.width <= 0 || src.height <= 0 || !halvable(src.width) || !halvable(src.height)) return false;
    const int w = std::max(1, src.width / 2), h = std::max(1, src.height / 2), n = src.channels;
    // The texel reads below have no bounds check of their own, so the data must match the stated
    // size exactly.
    if (src.data.size() != static_cast<size_t>(src.width) * src.height * n) return false;
    dst.width = w;
    dst.height = h;
    dst.channels = n;
    dst.data.resize(static_cast<size_t>(w) * h * n);
    const auto at = [&](int x, int y, int c) -> unsigned {
        return src.data[(static_cast<size_t>(y) * src.width + x) * n + c];
    };
    for (int y = 0; y < h; ++y) {
        int y0, y1;
        pick(src.height, y, y0, y1);
        for (int x = 0; x < w; ++x) {
            int x0, x1;
            pick(src.width, x, x0, x1);
            for (int c = 0; c < n; ++c) {
                // Averages in two steps, across and then down, each rounding halves up: 0 and 1
                // above 0 and 0 gives 1, then 0, then 1. Changing the order or rounding once would
                // alter some results by one.
                const unsigned top = (at(x0, y0, c) + at(x1, y0, c) + 1) >> 1;
                const unsigned bottom = (at(x0, y1, c) + at(x1, y1, c) + 1) >> 1;
                dst.data[(static_cast<size_t>(y) * w + x) * n + c] =
                    static_cast<uint8_t>((top + bottom + 1) >> 1);
            }
        }
    }
    return true;
}

// Walks the sizes down to 1 x 1 without touching pixels: 12 goes to 6, 3 and 1 and passes, while
// 20 goes to 10 and then 5 and fails. A side that reaches 1 waits there for the other. The last
// line is needed for an empty image, which never enters the loop.
bool halvesExactly(const Image2D& img) {
    for (int w = img.width, h = img.height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2))
        if (w <= 0 || h <= 0 || !halvable(w) || !halvable(h)) return false;
    return img.width > 0 && img.height > 0;
}

// ---------------------------------------------------------------------------------------------------
// Sprite atlas

const SpriteAtlas::Cell* SpriteAtlas::find(std::string_view name) const {
    for (const Cell& c : cells)
        if (c.name == name) return &c;
    return nullptr;
}

namespace {
constexpr int kAtlasCell = 128, kAtlasCols = 8;
}

// Holds names and coordinates only, no pixels, and is built on first use. Pointers from find()
// into it stay valid while the program runs.
const SpriteAtlas& spriteAtlas() {
    static const SpriteAtlas atlas = [] {
        const auto& shapes = atlasShapes();
        // Rounds up to whole rows: 28 shapes need (28 + 7) / 8 = 4, which makes the atlas 1024 x
        // 512.
        const int rows = (static_cast<int>(shapes.size()) + kAtlasCols - 1) / kAtlasCols;
        SpriteAtlas a;
        a.width = kAtlasCell * kAtlasCols;
        a.height = kAtlasCell * rows;
        for (size_t i = 0; i < shapes.size(); ++i) {
            // Fills rows from the left and starts at the top; index 10 lands in column 2 of row 1.
            // drawAtlasImage() repeats this formula, and the two must stay the same.
            const int cx = static_cast<int>(i) % kAtlasCols, cy = static_cast<int>(i) / kAtlasCols;
            // Half a texel in, so filtering never reads the neighbour.
            const float u0 = (cx * kAtlasCell + 0.5f) / a.width,
                        u1 = ((cx + 1) * kAtlasCell - 0.5f) / a.width;
            const float v0 = (cy * kAtlasCell + 0.5f) / a.height,
                        v1 = ((cy + 1) * kAtlasCell - 0.5f) / a.height;
            a.cells.push_back({shapes[i].name, Vec4(u0, v0, u1, v1)});
        }
        return a;
    }();
    return atlas;
}

namespace {

Image2D drawAtlasImage() {
    constexpr int kCell = kAtlasCell, kCols = kAtlasCols;
    const auto& shapes = atlasShapes();
    const SpriteAtlas& layout = spriteAtlas();
    Image2D img;
    img.width = layout.width;
    img.height = layout.height;
    img.channels = 4;
    img.data.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    for (size_t i = 0; i < shapes.size(); ++i) {
        const int cx = static_cast<int>(i) % kCols, cy = static_cast<int>(i) / kCols;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                // Cell coordinates with y up; a pixel is 2/kCell wide.
                const Vec2 p((x + 0.5f) / kCell * 2 - 1, 1 - (y + 0.5f) / kCell * 2);
                float alpha;
                if (!shapes[i].sd) {
                    // The spot fades to nothing at 0.95, short of the cell's border; halfway out
                    // the alpha is 0.75 to the power 1.6, about 0.63.
                    const float r = glm::length(p) / 0.95f;
                    alpha = r >= 1 ? 0.0f : std::pow(1.0f - r * r, 1.6f);
                } else {
                    // A cell is 2 units and 128 pixels wide, so multiplying by 64 turns the
                    // distance into pixels. The edge becomes a ramp one pixel wide: alpha is 0.5
                    // on the outline, 1 from half a pixel inside and 0 from half a pixel outside.
                    alpha = std::clamp(0.5f - shapes[i].sd(p) * (kCell * 0.5f), 0.0f, 1.0f);
                }
                uint8_t* px = &img.data[((cy * kCell + y) * img.width + cx * kCell + x) * 4];
                // White even where alpha is 0, so filtering across an outline blends alpha alone
                // and does not pull in dark texels.
                px[0] = px[1] = px[2] = 255;
                px[3] = toByte(alpha);
            }
    }
    return img;
}

// Pixels drawn ahead by prepareSpriteAtlasImage(), until an upload takes them.
std::mutex preparedMutex;
Image2D prepared;
// True only while `prepared` holds an image nobody has taken; both are touched only under the
// mutex.
bool hasPrepared = false;

} // namespace

// The slow drawing happens before the lock is taken, so a thread calling spriteAtlasImage() waits
// no longer than a move. A second call replaces an image still waiting.
void prepareSpriteAtlasImage() {
    Image2D img = drawAtlasImage();
    std::lock_guard<std::mutex> lock(preparedMutex);
    prepared = std::move(img);
    hasPrepared = true;
}

// Moves the prepared image out, so it is handed over once; later calls draw it afresh with the
// same pixels. The lock's scope ends before that drawing. A call made while another thread is
// still preparing does not wait for it but draws its own.
Image2D spriteAtlasImage() {
    {
        std::lock_guard<std::mutex> lock(preparedMutex);
        if (hasPrepared) {
            hasPrepared = false;
            return std::move(prepared);
        }
    }
    return drawAtlasImage();
}

// ---------------------------------------------------------------------------------------------------
// Procedural textures

const std::vector<std::string>& textureNames() {
    // Has to list the same names as the branches of makeTexture(): a name added here alone would
    // make that return false.
    static const std::vector<std::string> names = {"sand",  "wood",    "fabric",  "zipper",
                                                   "noise", "checker", "stripes", "dots",
                                                   "grid",  "speckle", "brushed"};
    return names;
}

// The branches only choose f, and one loop at the end fills the image, so an unknown name returns
// false with `out` untouched. f gets the texel's centre as u and v in 0 to 1, and its whole
// coordinates for patterns that work per texel.
bool makeTexture(std::string_view name, Image2D& out) {
    constexpr int N = 256;
    std::function<Vec3(float, float, int, int)> f;
    if (name == "sand") {
        f = [](float u, float v, int x, int y) {
            // Per-texel grain of up to 0.08 either way and broad patches of up to 0.06 move the
            // brightness between 0.76 and 1.04; toByte() cuts off the excess.
            const float grain = rand01(x, y, 11) * 0.16f - 0.08f;
            const float low = fbm(u, v, 8, 3, 5) * 0.12f - 0.06f;
            const float g = 0.9f + grain + low;
            return Vec3(g, g * 0.97f, g * 0.92f);
        };
    } else if (name == "wood") {
        f = [](float u, float v, int, int) {
            const float warp = fbm(u, v, 4, 3, 21) * 0.9f;
            // The absolute sine touches zero twelve times over v, and those are the dark lines,
            // bent by the warp. The power of 0.6 below lifts middle values, 0.5 to about 0.66, so
            // the lines stay thin against the light wood.
            const float ring = std::fabs(std::sin((v * 6.0f + warp) * kPi * 2.0f));
            const float streak = fbm(u * 0.25f, v, 32, 2, 7) * 0.12f;
            const float t = std::pow(ring, 0.6f);
            const Vec3 light(0.95f, 0.82f, 0.64f), dark(0.76f, 0.57f, 0.39f);
            return glm::mix(dark, light, t) - Vec3(streak);
        };
    } else if (name == "fabric") {
        f = [](float u, float v, int, int) {
            const float a = std::sin(u * kPi * 2 * 64), b = std::sin(v * kPi * 2 * 64);
            // Alternates over a 64 x 64 checkerboard of cells four texels wide, choosing which of
            // the two thread directions lies on top. Each is shaded by its own sine, and that
            // gives the weave.
            const bool over = (static_cast<int>(u * 64) + static_cast<int>(v * 64)) % 2 == 0;
            const float thread = over ? 0.5f + 0.5f * std::fabs(b) : 0.5f + 0.5f * std::fabs(a);
            const float fuzz = fbm(u, v, 16, 2, 3) * 0.1f;
            const float g = 0.78f + 0.2f * thread + fuzz - 0.05f;
            return Vec3(g);
        };
    } else if (name == "zipper") {
        f = [](float u, float v, int, int) {
            // Interlocking teeth: two columns of rounded blocks offset by half a tooth, on a darker tape.
            const float rows = 8.0f;
            const float ty = std::fmod(v * rows, 1.0f);
            const bool leftTurn = std::fmod(v * rows, 2.0f) < 1.0f;
            const float cx = leftTurn ? 0.42f : 0.58f;
            // Scales the tooth so one box formula serves: it reaches 0.9 * 0.2 = 0.18 to each side
            // of its centre. The left column thus ends at 0.60 and the right one starts at 0.40,
            // so they overlap across the middle.
            const Vec2 p((u - cx) / 0.2f, (ty - 0.5f) / 0.42f);
            const float d = sdBox(p, {0.9f, 0.8f}, 0.35f);
            const float tooth = std::clamp(0.5f - d * 20.0f, 0.0f, 1.0f);
            const float shine = 0.85f + 0.15f * (1.0f - std::fabs(p.y));
            const Vec3 tape(0.55f + 0.05f * rand01(static_cast<int>(u * 256), static_cast<int>(v * 256), 9));
            return glm::mix(tape, Vec3(shine), tooth);
        };
    } else if (name == "noise") {
        f = [](float u, float v, int, int) { return Vec3(0.75f + 0.25f * fbm(u, v, 4, 5, 17)); };
    } else if (name == "checker") {
        f = [](float u, float v, int, int) {
            return Vec3(((static_cast<int>(u * 8) + static_cast<int>(v * 8)) & 1) ? 0.8f : 1.0f);
        };
    } else if (name == "stripes") {
        f = [](float u, float v, int, int) {
            // Eight whole steps along both u and v make the diagonal stripes meet at the borders.
            // The steep clamp below leaves flat bands of 0.84 and 1.0 with a narrow blend between
            // them.
            const float s = std::fmod(u * 8 + v * 8, 1.0f);
            return Vec3(std::clamp((std::fabs(s - 0.5f) - 0.25f) * 40.0f, -1.0f, 1.0f) * 0.08f + 0.92f);
        };
    } else if (name == "dots") {
        f = [](float u, float v, int, int) {
            const Vec2 c(std::fmod(u * 8, 1.0f) - 0.5f, std::fmod(v * 8, 1.0f) - 0.5f);
            // Distances are in cells of 32 texels, so the factor of 32 below gives the dot, about
            // 7 texels in radius, an edge one texel soft.
            const float d = glm::length(c) - 0.22f;
            return Vec3(1.0f - 0.2f * std::clamp(0.5f - d * 32.0f, 0.0f, 1.0f));
        };
    } else if (name == "grid") {
        f = [](float u, float v, int, int) {
            const float gx = std::fabs(std::fmod(u * 8, 1.0f) - 0.5f),
                        gy = std::fabs(std::fmod(v * 8, 1.0f) - 0.5f);
            // Only the outermost texel centre of a 32-texel cell, at 0.484 from the middle, passes
            // 0.46; the next is at 0.453. Neighbouring cells together draw a line two texels wide.
            const float line = std::max(gx, gy) > 0.46f ? 1.0f : 0.0f;
            return Vec3(1.0f - 0.18f * line);
        };
    } else if (name == "speckle") {
        f = [](float, float, int x, int y) {
            // Each block of 8 x 8 texels decides on its own whether it has a dot, roughly 18 in
            // 100 do, using separate seeds for presence, position and brightness. The centre
            // shifts by at most 1.5 from the middle and the radius is about 1.7, so a dot is never
            // cut by its block's border.
            const int cx = x / 8, cy = y / 8;
            const float r = rand01(cx, cy, 31);
            const float dx = (x % 8) - 3.5f - (rand01(cx, cy, 32) - 0.5f) * 3,
                        dy = (y % 8) - 3.5f - (rand01(cx, cy, 33) - 0.5f) * 3;
            const bool dot = r > 0.82f && dx * dx + dy * dy < 3.0f;
            return Vec3(dot ? 0.7f + 0.2f * rand01(cx, cy, 34) : 1.0f);
        };
    } else if (name == "brushed") {
        f = [](float u, float v, int, int) {
            // Squeezing u by 0.02 lets the noise cross just over one lattice cell along u but 64
            // along v, which draws it out into long streaks.
            const float streak = fbm(u * 0.02f, v, 64, 3, 41);
            return Vec3(0.82f + 0.18f * streak);
        };
    } else {
        return false;
    }
    out.width = out.height = N;
    out.channels = 4;
    out.data.resize(static_cast<size_t>(N) * N * 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const Vec3 c = f((x + 0.5f) / N, (y + 0.5f) / N, x, y);
            uint8_t* px = &out.data[(static_cast<size_t>(y) * N + x) * 4];
            px[0] = toByte(c.x);
            px[1] = toByte(c.y);
            px[2] = toByte(c.z);
            px[3] = 255;
        }
    return true;
}

} // namespace fb
