/*
 * Builds the meshes, material looks and UI elements that toy scenes are assembled from. Turned
 * shapes go through lathe, to which cup and liquid only hand a profile; the prism, the nut and the
 * extrusion are put together triangle by triangle with flatTri. Outline functions return
 * counter-clockwise points meant for extrude. A finished mesh and a material meet in piece, which
 * creates and places an object and lets show attach the renderer. Nothing is kept between calls: a
 * mesh builder returns a newly made mesh after calling markModified on it.
 */
#include "scenes/cutting/workbench.h"

#include "platform/ui/ui.h"
#include "scenes/common/ui_kit.h"

#include <algorithm>
#include <cmath>

namespace fb::bench {

namespace {
constexpr float kTau = 6.2831853f;

// Appends a triangle with its own flat normal (hard edges: welded normals would round them off).
void flatTri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec2 ua = Vec2(0.0f), Vec2 ub = Vec2(0.0f),
             Vec2 uc = Vec2(0.0f)) {
    // One normal serves all three corners, and the corners are never shared with a neighbouring
    // triangle, so a mesh built this way has three vertices for each triangle.
    const Vec3 n = glm::normalize(triangleNormal(a, b, c));
    // Taken before the pushes, so it is the index of the first new vertex. With 6 vertices already
    // present the new triangle is 6, 7, 8.
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// looks

MaterialRef glass(const std::string& name, Color tint) {
    auto m = makeMaterial(name, tint, 0.97f);
    // Goes with the alpha of the tint, such as the 0.28 of the default one.
    m->transparent = true;
    return m;
}

MaterialRef metal(const std::string& name, Color color, float smoothness) {
    auto m = makeMaterial(name, color, smoothness);
    m->metallic = 0.85f;
    return m;
}

MaterialRef gloss(const std::string& name, Color color, float smoothness) {
    return makeMaterial(name, color, smoothness);
}

MaterialRef matte(const std::string& name, Color color) {
    return makeMaterial(name, color, 0.15f);
}

// The returned renderer belongs to the object; callers that need no further settings can ignore
// it.
MeshRenderer* show(Object* o, MeshRef mesh, MaterialRef material) {
    auto* r = o->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    return r;
}

Object* piece(World& w, std::string name, Object* parent, MeshRef mesh, MaterialRef material, Vec3 pos,
              Vec3 euler, Vec3 scale) {
    Object* o = w.create(std::move(name), parent);
    o->setLocalPosition(pos);
    o->setLocalEulerAngles(euler);
    o->setLocalScale(scale);
    show(o, std::move(mesh), std::move(material));
    return o;
}

// ---------------------------------------------------------------------------------------------------
// meshes

MeshRef lathe(const std::vector<Vec2>& profile, int sides, bool smooth) {
    // Every profile point becomes a ring of sides + 1 vertices and neighbouring rings are joined
    // by quads. The profile needs at least two points, since v is divided by n - 1. A point with
    // radius 0 gives a ring collapsed onto the axis, which is how a shape is closed at its ends.
    auto m = std::make_shared<Mesh>();
    m->name = "lathe";
    const int n = static_cast<int>(profile.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= sides; ++j) {
            // j runs up to and including sides, so the last vertex lies on the first one but has u
            // = 1 instead of 0. Without this extra column the last strip would run the texture
            // backwards from nearly 1 to 0.
            const float t = kTau * static_cast<float>(j) / static_cast<float>(sides);
            m->positions.push_back({profile[i].x * std::cos(t), profile[i].y, profile[i].x * std::sin(t)});
            m->uvs.push_back({static_cast<float>(j) / static_cast<float>(sides),
                              static_cast<float>(i) / static_cast<float>(n - 1)});
        }
    // Rings are stored one after the other, so a row is sides + 1 wide, not sides. With 40 sides,
    // point 3 of ring 2 is 2 * 41 + 3 = 85.
    const auto at = [sides](int i, int j) { return static_cast<uint32_t>(i * (sides + 1) + j); };
    // Two triangles for each quad. The corner order decides which way the face looks, so reversing
    // a profile turns the shape inside out.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j < sides; ++j)
            m->indices.insert(m->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j),
                                                 at(i, j + 1), at(i + 1, j + 1)});
    // Flat look: the shared vertices are unrolled into separate triangles, each with its own
    // normal, and the result replaces the mesh.
    if (!smooth) {
        Mesh flat;
        for (size_t k = 0; k < m->indices.size(); k += 3)
            flatTri(flat, m->positions[m->indices[k]], m->positions[m->indices[k + 1]],
                    m->positions[m->indices[k + 2]], m->uvs[m->indices[k]], m->uvs[m->indices[k + 1]],
                    m->uvs[m->indices[k + 2]]);
        *m = flat;
        m->markModified(false);
        return m;
    }
    // No normals were pushed on this path, whereas the flat one brings its own and passes false.
    m->markModified(true);
    return m;
}

// The profile goes out along the base, up the outside, over a bevelled lip and down the inside to
// the floor at height wall. For r0 = 1, r1 = 1.2, h = 2 and wall = 0.1 the rim peaks at radius
// 1.15, the inner side ends at radius 0.9 and the floor starts at 0.82. Keep r0 above 1.8 * wall,
// or the inner floor radius turns negative.
MeshRef cup(float r0, float r1, float h, float wall, int sides) {
    const float lip = wall * 0.5f;
    return lathe({{0.0f, 0.0f},
                  {r0 - wall, 0.0f},
                  {r0, wall * 0.6f},
                  {r1, h - lip},
                  {r1 - lip, h},
                  {r1 - wall, h - lip},
                  {r0 - wall, wall * 1.6f},
                  {r0 - wall * 1.8f, wall},
                  {0.0f, wall}},
                 sides);
}

// The mesh is turned in its full form first, then its own vertices are pressed flat to make the
// empty state. Both states therefore have the same vertices in the same order, as a blend shape
// needs.
MeshRef liquid(float r0, float r1, float h, int sides) {
    MeshRef full = lathe({{0.0f, 0.0f}, {r0, 0.0f}, {r1, h}, {r1 * 0.995f, h}, {0.0f, h}}, sides);
    // Copied before the loop below moves the vertices; taken later, the full state would be as
    // flat as the empty one.
    std::vector<Vec3> target = full->positions;
    // Empty: the top sits on the bottom, the side shrinks to the bottom ring.
    for (Vec3& p : full->positions)
        if (p.y > 0.0f) {
            const float r = std::sqrt(p.x * p.x + p.z * p.z);
            // Only shrinks, never widens: with r0 = 1 and r1 = 1.25 the top ring is scaled by 0.8
            // to radius 1, while a vessel narrowing upwards keeps its smaller top. The test on r
            // avoids dividing by zero for vertices on the axis.
            const float s = r > 1e-5f ? std::min(1.0f, r0 / r) : 1.0f;
            // A height of 0.01 rather than 0 keeps the surface from coinciding with the bottom
            // disc.
            p = {p.x * s, 0.01f, p.z * s};
        }
    full->markModified(false);
    full->addBlendShape("fill", target);
    return full;
}

namespace {
std::vector<Vec2> hexCorners(float across) {
    // Distance from centre to corner for a given width between opposite flats: 1.9 across the
    // flats gives about 1.10, so about 2.19 across the corners.
    const float r = across / std::sqrt(3.0f);
    std::vector<Vec2> out;
    for (int k = 0; k < 6; ++k) {
        // The half step puts the corners at 30, 90, 150 degrees and so on, which leaves flats
        // facing along the X axis.
        const float a = kTau * (static_cast<float>(k) + 0.5f) / 6.0f;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}
} // namespace

MeshRef hexPrism(float across, float height) {
    auto m = std::make_shared<Mesh>();
    m->name = "hexPrism";
    const std::vector<Vec2> c = hexCorners(across);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    for (int k = 0; k < 6; ++k) {
        const Vec2 a = c[k], b = c[(k + 1) % 6];
        const Vec3 a0{a.x, y0, a.y}, b0{b.x, y0, b.y}, a1{a.x, y1, a.y}, b1{b.x, y1, b.y};
        flatTri(*m, a0, b0, a1, {0, 0}, {1, 0}, {0, 1});
        flatTri(*m, a1, b0, b1, {0, 1}, {1, 0}, {1, 1});
        // The caps are fans around the axis. The bottom one takes its corners in the opposite
        // order so that it looks down.
        flatTri(*m, {0, y1, 0}, a1, b1);
        flatTri(*m, {0, y0, 0}, b0, a0);
    }
    m->markModified(false);
    return m;
}

// Here across is a full width but hole is a radius. The hole must stay below across / 2, the
// distance from the axis to a flat, or the rings of the faces turn over.
MeshRef hexNut(float across, float height, float hole) {
    auto m = std::make_shared<Mesh>();
    m->name = "hexNut";
    const std::vector<Vec2> c = hexCorners(across);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    // Six wedges on each of six sides make a bore of 36 facets.
    constexpr int kPerSide = 6;
    for (int k = 0; k < 6; ++k) {
        const Vec2 a = c[k], b = c[(k + 1) % 6];
        const Vec3 a0{a.x, y0, a.y}, b0{b.x, y0, b.y}, a1{a.x, y1, a.y}, b1{b.x, y1, b.y};
        flatTri(*m, a0, b0, a1);
        flatTri(*m, a1, b0, b1);
        // Top and bottom faces: the hexagon side down to the hole, in a few wedges.
        for (int s = 0; s < kPerSide; ++s) {
            const float t0 = static_cast<float>(s) / kPerSide, t1 = static_cast<float>(s + 1) / kPerSide;
            const Vec2 e0 = glm::mix(a, b, t0), e1 = glm::mix(a, b, t1);
            // Points on the hexagon's side are pulled towards the axis onto the hole's circle.
            // Neighbouring sides share their corner, so the last wedge of one meets the first of
            // the next.
            const Vec2 h0 = glm::normalize(e0) * hole, h1 = glm::normalize(e1) * hole;
            flatTri(*m, {h0.x, y1, h0.y}, {e0.x, y1, e0.y}, {e1.x, y1, e1.y});
            flatTri(*m, {h0.x, y1, h0.y}, {e1.x, y1, e1.y}, {h1.x, y1, h1.y});
            flatTri(*m, {h0.x, y0, h0.y}, {e1.x, y0, e1.y}, {e0.x, y0, e0.y});
            flatTri(*m, {h0.x, y0, h0.y}, {h1.x, y0, h1.y}, {e1.x, y0, e1.y});
            // The bore, facing the axis.
            flatTri(*m, {h0.x, y0, h0.y}, {h0.x, y1, h0.y}, {h1.x, y0, h1.y});
            flatTri(*m, {h1.x, y0, h1.y}, {h0.x, y1, h0.y}, {h1.x, y1, h1.y});
        }
    }
    m->markModified(false);
    return m;
}

// Expects counter-clockwise points without repeating the first at the end. Both faces are fans
// around the average of the points, so each edge must be visible from there: stars and hearts
// work, a strongly hooked outline would overlap itself.
MeshRef extrude(const std::vector<Vec2>& outline, float depth) {
    auto m = std::make_shared<Mesh>();
    m->name = "extrude";
    const float z0 = -depth * 0.5f, z1 = depth * 0.5f;
    Vec2 mid(0.0f);
    for (Vec2 p : outline)
        mid += p;
    mid /= static_cast<float>(outline.size());
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % n];
        flatTri(*m, {mid, z0}, {a, z0}, {b, z0});
        flatTri(*m, {mid, z1}, {b, z1}, {a, z1});
        flatTri(*m, {a, z0}, {b, z1}, {b, z0});
        flatTri(*m, {a, z0}, {a, z1}, {b, z1});
    }
    m->markModified(false);
    return m;
}

std::vector<Vec2> starOutline(float outer, float inner, int points) {
    std::vector<Vec2> out;
    for (int k = 0; k < points * 2; ++k) {
        // Starts at a quarter turn, so the first outer tip points straight up. Five points give
        // ten corners, 36 degrees apart, outer and inner in turn.
        const float a = kTau * 0.25f + kTau * static_cast<float>(k) / static_cast<float>(points * 2);
        const float r = k % 2 ? inner : outer;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

std::vector<Vec2> heartOutline(float size, int segments) {
    std::vector<Vec2> out;
    for (int k = 0; k < segments; ++k) {
        const float t = kTau * static_cast<float>(k) / static_cast<float>(segments);
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y =
            13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        // The raw curve spans 32 units across, and y runs from -17 at the tip to about 12; adding
        // 2 roughly centres it. A size of 3.4 scales by 0.1 and gives a heart 3.2 wide.
        out.push_back(Vec2(x, y + 2.0f) * (size / 34.0f));
    }
    // Counter-clockwise, as the other outlines.
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<Vec2> circleOutline(float radius, int segments) {
    std::vector<Vec2> out;
    for (int k = 0; k < segments; ++k) {
        const float a = kTau * static_cast<float>(k) / static_cast<float>(segments);
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// interface

Object* canvas(World& w, const std::string& name, int order) {
    Object* root = w.create(name);
    root->add<Canvas>()->sortingOrder = order;
    return root;
}

// An empty fn gives a disc without a Button, so the caller can attach one with its own press and
// release handlers. A null icon leaves the disc blank.
Object* roundButton(World& w, Object* parent, const std::string& name, Vec2 pos, float size, Color face,
                    const char* icon, const Component& owner, std::function<void()> fn) {
    using namespace shellui;
    Object* b = element(w, name, parent, {0.5f, 0.0f}, pos, {size, size});
    image(b, face, "circle", true);
    if (fn) button(b, owner, std::move(fn));
    if (icon) {
        Object* glyph = element(w, "Icon", b, {0.5f, 0.5f}, {0.0f, 0.0f}, {size * 0.56f, size * 0.56f});
        // Keeps the glyph from catching touches meant for the disc under it.
        image(glyph, {1.0f, 1.0f, 1.0f, 0.95f}, icon)->raycastTarget = false;
    }
    return b;
}

Text* counter(World& w, Object* canvasRoot, const std::string& name, Color face, Object** flip, Vec2 anchor,
              Vec2 pos) {
    using namespace shellui;
    Object* pill = element(w, name + "Pill", canvasRoot, anchor, pos, {300.0f, 150.0f});
    image(pill, face, "pill", true)->raycastTarget = false;
    Text* t = label(w, pill, name, "0", 96.0f, palette::paper);
    // The pill is handed out rather than the text, so scaling it carries the number along.
    if (flip) *flip = pill;
    return t;
}

} // namespace fb::bench
