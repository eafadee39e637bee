// A small antialiased painter over an RGBA picture: the vector drawing toys make their pictures with
// (register them by name with render/pictures.h to draw them as sprites, UI images or material textures).
//
//   Image2D img = makeImage(256, 256);
//   Painter p(img);
//   p.fill(Path().circle({128, 128}, 100), Paint::radial({110, 100}, 130, {1, 0.9f, 0.4f, 1}, {1, 0.5f, 0,
//   1})); p.stroke(Path().arc({128, 140}, 50, 20, 160), Color(0.3f, 0.1f, 0, 1), {.width = 10});
//   p.text("Yum", {128, 230}, 40, TextAlign::Center, Color(1));
//
// [SECTION] images: makeImage
// [SECTION] paths: Path (move, line, quad, cubic, arc, close; rect, rounded rect, circle, ellipse)
// [SECTION] paint: Paint (solid colour, linear and radial gradients with up to eight stops)
// [SECTION] strokes: Stroke (width, join, cap)
// [SECTION] Painter: transform, fill, stroke, erase, text
//
// The rules every drawing follows:
// - Coordinates are the picture's pixels: origin at the top-left corner, y down, pixel (x, y) covers
//   [x, x+1) x [y, y+1). Angles are degrees, clockwise on the picture (from +x towards +y).
// - The picture holds straight (not premultiplied) alpha, as PNG files do; every fill is laid over what is
//   there (source over). Gradients blend premultiplied, so a fade to transparent never darkens.
// - Coverage is exact across each pixel and sampled at 8 sub-rows down it, for the nonzero or even-odd rule.
// - The same calls give the same bytes. Scratch buffers live in the Painter and are kept between calls, so
//   painting allocates nothing per pixel (a path allocates its own points once).
#pragma once
#include "platform/render/textures.h"
#include "platform/render/ui_draw.h"

#include <array>
#include <string_view>
#include <vector>

namespace fb {

// [SECTION] images
// A width x height RGBA picture filled with one straight-alpha colour (transparent by default).
Image2D makeImage(int width, int height, Color fill = Color(0.0f));

// [SECTION] paths
// Subpaths of lines and Bezier curves. Fills close every subpath; strokes close only those close() ends.
// The shape helpers each add one closed subpath, all winding the same way (clockwise on the picture):
// cut holes with FillRule::EvenOdd or Painter::erase.
class Path {
  public:
    Path& moveTo(Vec2 p);
    Path& lineTo(Vec2 p); // from the current point (a moveTo when there is none)
    Path& quadTo(Vec2 control, Vec2 p);
    Path& cubicTo(Vec2 c1, Vec2 c2, Vec2 p);
    // A circular arc from angle `fromDeg` to `toDeg` (either way round), joined to the current point by a
    // line, or starting a subpath when there is none.
    Path& arc(Vec2 centre, float radius, float fromDeg, float toDeg);
    Path& close();

    Path& rect(Vec2 min, Vec2 size);
    Path& roundedRect(Vec2 min, Vec2 size, float radius); // radius clamped to half the shorter side
    Path& circle(Vec2 centre, float radius);
    Path& ellipse(Vec2 centre, Vec2 radii);

    bool empty() const { return verbs_.empty(); }

    enum class Verb : uint8_t { Move, Line, Quad, Cubic, Close };
    const std::vector<Verb>& verbs() const { return verbs_; }
    const std::vector<Vec2>& points() const { return points_; } // 1, 1, 2, 3 and 0 points per verb

  private:
    std::vector<Verb> verbs_;
    std::vector<Vec2> points_;
    bool open_ = false; // a subpath has started and is not closed
    Vec2 start_{0.0f}, current_{0.0f};
};

// [SECTION] paint
// What a fill or stroke is painted with. A colour converts to a solid paint. Gradient positions are in the
// coordinates of the path (they follow the painter's transform); beyond the ends the end colours continue.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    struct Stop {
        float at;
        Color color;
    };
    static constexpr int kMaxStops = 8;

    Kind kind = Kind::Solid;
    Color color{1.0f}; // the solid colour
    Vec2 from{0.0f};   // linear: where the first stop is; radial: the centre
    Vec2 to{0.0f};     // linear: where the last stop is
    float radius = 0.0f;
    std::array<Stop, kMaxStops> stops{};
    int stopCount = 0;

    Paint() = default;
    Paint(Color c) : color(c) {}
    static Paint linear(Vec2 from, Vec2 to, Color first, Color last);
    static Paint radial(Vec2 centre, float radius, Color inner, Color outer);
    // Adds a stop at `at` (0..1) in order; stops past kMaxStops are ignored.
    Paint& stop(float at, Color c);
};

// [SECTION] strokes
enum class FillRule { NonZero, EvenOdd };

struct Stroke {
    enum class Join { Round, Miter, Bevel };
    enum class Cap { Round, Butt, Square };
    float width = 1.0f; // in path units, scaled by the transform's mean scale
    Join join = Join::Round;
    Cap cap = Cap::Round;
    float miterLimit = 4.0f; // longer miters are bevelled
};

// [SECTION] Painter
class Painter {
  public:
    // Paints into `target`, which must stay alive; an image that is not RGBA is painted nothing.
    explicit Painter(Image2D& target);
    Image2D& image() { return *image_; }

    // The transform from path coordinates to pixels; each call applies before what is already there.
    void translate(Vec2 by);
    void scale(Vec2 by);
    void scale(float by) { scale(Vec2(by)); }
    void rotate(float degrees);
    void resetTransform();
    void save();    // pushes the transform
    void restore(); // pops it (no-op when nothing was saved)

    // Every pixel set to one straight-alpha colour.
    void clear(Color c = Color(0.0f));
    void fill(const Path& path, const Paint& paint, FillRule rule = FillRule::NonZero);
    void stroke(const Path& path, const Paint& paint, const Stroke& stroke = {});
    // Takes the path's coverage out of the picture's alpha: bites, holes, cracks seen through.
    void erase(const Path& path, FillRule rule = FillRule::NonZero);

    // One or more lines of UTF-8 in the game's font at `size` pixels a line. The text's box (its widest
    // line by its lines) is placed at `at` by `align`: TopLeft puts its top-left corner there, Center its
    // centre. Returns the widest line's width; 0 and nothing drawn when the system has no font.
    float text(std::string_view utf8, Vec2 at, float size, TextAlign align, const Paint& paint);
    // Width of the widest line at `size`, as text() lays it out (advances as the UI's text uses).
    static float measureText(std::string_view utf8, float size);
    static bool hasFont();

  private:
    struct Affine {
        Vec2 x{1.0f, 0.0f}, y{0.0f, 1.0f}, origin{0.0f};
        Vec2 apply(Vec2 p) const { return x * p.x + y * p.y + origin; }
    };
    struct Edge {
        float x0, y0, y1, dxdy;
        int dir; // +1 where the path runs down the picture, -1 up
    };
    struct Crossing {
        float x;
        int dir;
    };
    enum class Blend { Over, Erase };

    void flatten(const Path& path, bool forStroke);
    void addEdge(Vec2 a, Vec2 b);
    void addContour(const Vec2* pts, int n); // closed, in the order given
    void strokePolyline(const Vec2* pts, int n, bool closed, const Stroke& s, float halfWidth);
    void rasterize(const Paint& paint, FillRule rule, Blend blend);
    void prepare(const Paint& paint);
    void compositeRun(uint8_t* row, int x0, int x1, int py, float coverage, Blend blend) const;

    Image2D* image_;
    Affine t_;
    std::vector<Affine> saved_;
    // Scratch, kept for its capacity.
    std::vector<Vec2> poly_;      // flattened points of the path's subpaths
    std::vector<int> polyStarts_; // where each subpath begins in poly_, and one past the end
    std::vector<uint8_t> closed_; // per subpath: ended by close()
    std::vector<Vec2> piece_;     // a stroke piece being built
    std::vector<Edge> edges_;
    std::vector<int> active_;
    static constexpr int kSubRows = 8;                      // coverage samples down each pixel row
    std::array<std::vector<Crossing>, kSubRows> crossings_; // of each sub-row of the pixel row
    std::vector<float> acc_;                                // coverage steps of one pixel row
    std::vector<uint64_t> touched_;                         // which of acc_ hold a step
    struct Shade {
        Vec4 premultiplied{0.0f};
        std::array<uint8_t, 4> bytes{}; // the straight colour and alpha
        static Shade of(Vec4 premultiplied);
    };
    std::array<Shade, 256> ramp_{}; // a gradient's colours
    bool rampOpaque_ = false;
    Shade solid_;
    Paint::Kind kind_ = Paint::Kind::Solid;
    Affine inverse_; // pixels back to paint coordinates
    Vec2 gFrom_{0.0f}, gAxis_{0.0f};
    float gRadius_ = 1.0f;
};

} // namespace fb
