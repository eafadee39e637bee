/*
 * Makes silicone pop-it boards out of flat outlines, along with their materials, burst effect and
 * flip sound. An outline is a closed ring of 2D points that does not repeat its first point; its y
 * becomes z on the board. The outline builders shape a ring, slab turns it into a solid with
 * rounded edges, hexFill finds spots for bubbles inside it, and board puts slab and bubbles
 * together on a front and an optional back. Much of the geometry relies on counter-clockwise
 * order, which counterClockwise restores. Bubble meshes, burst pictures and the flip clip are kept
 * by size or name and shared.
 */
#include "scenes/press/silicone.h"

#include "interaction/changemat.h"
#include "platform/core/camera.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/render/pictures.h"

#include <algorithm>
#include <cmath>

namespace fb::silicone {

namespace {

constexpr float kPi = 3.14159265f;

// Positive when b points to the left of a, which is the test for a left turn in the code below.
float cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// The shoelace sum: positive for counter-clockwise rings, negative for clockwise ones. The unit
// square walked counter-clockwise sums to 2 and returns 1.
float signedArea(const Outline& o) {
    float a = 0.0f;
    for (size_t i = 0; i < o.size(); ++i)
        a += cross2(o[i], o[(i + 1) % o.size()]);
    return a * 0.5f;
}

// Counter-clockwise, without repeated points (where two corner arcs meet, say).
Outline counterClockwise(const Outline& in) {
    Outline o;
    o.reserve(in.size());
    for (Vec2 p : in)
        if (o.empty() || glm::length(p - o.back()) > 1e-4f) o.push_back(p);
    // The ring is closed, so the last point is also a neighbour of the first. A repeat left here
    // would give a side of zero length, which slab and roundedPolygon cannot normalize.
    while (o.size() > 1 && glm::length(o.front() - o.back()) <= 1e-4f)
        o.pop_back();
    if (signedArea(o) < 0.0f) std::reverse(o.begin(), o.end());
    return o;
}

// Corner cutting: every pass rounds each corner a little more.
Outline chaikin(const Outline& o, int passes) {
    Outline cur = o;
    for (int p = 0; p < passes; ++p) {
        Outline next;
        next.reserve(cur.size() * 2);
        for (size_t i = 0; i < cur.size(); ++i) {
            const Vec2 a = cur[i], b = cur[(i + 1) % cur.size()];
            // Each side keeps its middle half and each corner is replaced by a short cut. The
            // point count doubles per pass, so 10 points become 160 after four, and the shape
            // draws in slightly at its outward corners.
            next.push_back(a * 0.75f + b * 0.25f);
            next.push_back(a * 0.25f + b * 0.75f);
        }
        cur = std::move(next);
    }
    return cur;
}

struct Disc {
    Vec2 c;
    float r;
};

// The far edge of a union of discs seen from the origin, ray by ray: a blob that is star-shaped by make.
Outline radialUnion(const std::vector<Disc>& discs, int segments) {
    Outline o;
    o.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec2 u{std::cos(a), std::sin(a)};
        // Stays 0 when the ray meets no disc, which puts the point on the origin. Callers
        // therefore include a disc around the origin.
        float best = 0.0f;
        for (const Disc& d : discs) {
            const float uc = glm::dot(u, d.c);
            // From |t * u - c| = r, the distances along the ray are uc ± sqrt(disc), and a
            // negative value means a miss. A disc of radius 1 at (3, 0) seen along +x has uc = 3
            // and disc = 1, so its far edge is at 4. Keeping only the farthest hit fills any gap
            // between discs on the same ray.
            const float disc = uc * uc - glm::dot(d.c, d.c) + d.r * d.r;
            if (disc < 0.0f) continue;
            best = std::max(best, uc + std::sqrt(disc));
        }
        o.push_back(u * best);
    }
    return o;
}

// Expects a counter-clockwise triangle. Points exactly on an edge count as inside.
bool pointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float d1 = cross2(b - a, p - a), d2 = cross2(c - b, p - b), d3 = cross2(a - c, p - c);
    return d1 >= 0.0f && d2 >= 0.0f && d3 >= 0.0f;
}

// Ear clipping of a simple counter-clockwise polygon; triangles as index triples into it.
std::vector<uint32_t> triangulate(const Outline& poly) {
    std::vector<uint32_t> out;
    std::vector<uint32_t> idx(poly.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = static_cast<uint32_t>(i);
    // Every round that goes on removes one corner, so the loop ends by itself; the guard is a
    // second bound on the rounds.
    size_t guard = 0;
    while (idx.size() > 3 && guard < poly.size() * poly.size()) {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const size_t ip = (i + idx.size() - 1) % idx.size(), in = (i + 1) % idx.size();
            const Vec2 a = poly[idx[ip]], b = poly[idx[i]], c = poly[idx[in]];
            if (cross2(b - a, c - b) <= 1e-9f) continue; // reflex or flat: not an ear
            bool empty = true;
            for (size_t j = 0; j < idx.size() && empty; ++j) {
                // The ear's own corners lie on its edges and would count as inside, so they are
                // left out of the test.
                if (j == ip || j == i || j == in) continue;
                if (pointInTriangle(poly[idx[j]], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.insert(out.end(), {idx[ip], idx[i], idx[in]});
            // Erasing keeps the remaining corners in ring order, so the neighbours found in the
            // next round are right. The search then starts again from the first corner.
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // degenerate input: keep what was clipped
    }
    // The last three corners form the final triangle, so a simple polygon of n corners yields n -
    // 2. Fewer than three corners yield none.
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// Makes every triangle face the way its vertex normals say.
void orientTriangles(Mesh& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const Vec3 n = triangleNormal(m.positions[a], m.positions[b], m.positions[c]);
        const Vec3 want = m.normals[a] + m.normals[b] + m.normals[c];
        // Swapping two corners reverses the winding without moving a vertex. Mesh builders can
        // thus add triangles in either order, as long as the normals are already right.
        if (glm::dot(n, want) < 0.0f) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

MeshRef bubbleMesh(float radius, float height) {
    struct Cached {
        float r, h;
        MeshRef mesh;
    };
    // Kept for the life of the process and matched by exact float equality, so sizes must be given
    // as identical values to share. Bubbles of one size use the same mesh, and editing it would
    // change them all.
    static std::vector<Cached> cache;
    for (const Cached& c : cache)
        if (c.r == radius && c.h == height) return c.mesh;
    // 28 sides keep the largest dome's outline within a pixel of round; the rings follow the curve.
    MeshRef m = shapes::bubble(radius, height, 8, 28);
    cache.push_back({radius, height, m});
    return m;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// colours and materials

Color rainbow(int i) {
    static constexpr Color kBands[] = {palette::red,   palette::tangerine, palette::yellow,
                                       palette::green, palette::blue,      palette::purple};
    // The remainder of a negative number is negative in C++, hence the added 6: -1 becomes 5,
    // purple, and 7 becomes 1, tangerine.
    return kBands[((i % 6) + 6) % 6];
}

MaterialRef material(const std::string& name, Color color) {
    auto m = makeMaterial(name, color, 0.82f);
    m->emission = Color(Vec3(color) * 0.06f, 1.0f);
    return m;
}

// The pressed look darkens the colour to 86% and leaves its alpha alone. The emission is taken
// from the original colour, not the darkened one.
MaterialRef pressedMaterial(const std::string& name, Color color) {
    auto m = makeMaterial(name, Color(Vec3(color) * 0.86f, color.w), 0.92f);
    m->emission = Color(Vec3(color) * 0.04f, 1.0f);
    return m;
}

// ---------------------------------------------------------------------------------------------------
// outlines

Outline roundedRect(Vec2 size, float radius, int cornerSegments) {
    const Vec2 h = size * 0.5f;
    // A radius beyond half the shorter side would make the corner centres cross. A 2 by 1
    // rectangle asked for 0.8 gets 0.5, which turns its short ends into half circles.
    radius = std::min({radius, h.x, h.y});
    // Ordered bottom right, top right, top left, bottom left, to match the arcs below, which start
    // at -90, 0, 90 and 180 degrees. Reordering one without the other twists the outline.
    const Vec2 centres[4] = {{h.x - radius, -h.y + radius},
                             {h.x - radius, h.y - radius},
                             {-h.x + radius, h.y - radius},
                             {-h.x + radius, -h.y + radius}};
    Outline o;
    for (int c = 0; c < 4; ++c) {
        const float a0 = -0.5f * kPi + 0.5f * kPi * static_cast<float>(c);
        // Both ends of each arc are included, so a corner has cornerSegments + 1 points and the
        // straight sides appear between corners. cornerSegments must be at least 1, since it is
        // the divisor.
        for (int s = 0; s <= cornerSegments; ++s) {
            const float a = a0 + 0.5f * kPi * static_cast<float>(s) / static_cast<float>(cornerSegments);
            o.push_back(centres[c] + radius * Vec2(std::cos(a), std::sin(a)));
        }
    }
    return o;
}

Outline circle(float radius, int segments) {
    Outline o;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        o.push_back(radius * Vec2(std::cos(a), std::sin(a)));
    }
    return o;
}

Outline heart(float width, int segments) {
    // The curve's x runs from -16 to 16, so dividing by 32 makes it `width` wide before the
    // corners are cut.
    const float s = width / 32.0f;
    Outline dense;
    for (int i = 0; i < segments * 8; ++i) {
        const float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments * 8);
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y =
            13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        // The curve's y reaches from -17 at the tip to about 12 at the lobes; adding 2.5 centres
        // that span on the origin.
        dense.push_back({x * s, (y + 2.5f) * s});
    }
    // Even spacing along the curve, so the tip and the notch get rounded like the rest.
    float length = 0.0f;
    for (size_t i = 0; i < dense.size(); ++i)
        length += glm::length(dense[(i + 1) % dense.size()] - dense[i]);
    Outline o;
    const float step = length / static_cast<float>(segments);
    float travelled = 0.0f, next = 0.0f;
    for (size_t i = 0; i < dense.size() && static_cast<int>(o.size()) < segments; ++i) {
        const Vec2 a = dense[i], b = dense[(i + 1) % dense.size()];
        const float l = glm::length(b - a);
        // Walks the dense curve and drops a point each time the travelled length passes the next
        // multiple of step, placed between a and b by proportion. It is a while because one dense
        // piece may hold several such points. The size check keeps rounding from adding one too
        // many.
        while (next <= travelled + l && static_cast<int>(o.size()) < segments) {
            o.push_back(glm::mix(a, b, l > 0.0f ? (next - travelled) / l : 0.0f));
            next += step;
        }
        travelled += l;
    }
    // The formula runs clockwise, from the notch towards +x, so the ring is reversed here. Four
    // passes leave 16 points for each one asked for.
    return counterClockwise(chaikin(o, 4));
}

Outline star(float outerRadius, float innerRadius, int points, float cornerRadius) {
    Outline o;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate, starting with a tip pointing straight up. Five points give
        // ten corners, 36 degrees apart.
        const float a = 0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? outerRadius : innerRadius;
        o.push_back(r * Vec2(std::cos(a), std::sin(a)));
    }
    // Enough passes to round the tips to about the corner radius.
    const int passes = cornerRadius > 0.0f ? 4 : 0;
    return counterClockwise(chaikin(o, passes));
}

Outline lobes(int count, float distance, float lobeRadius, float hubRadius, int segments) {
    // The hub sits on the origin, so with a positive hubRadius rays that pass between the lobes
    // still find an edge.
    std::vector<Disc> discs{{Vec2(0.0f), hubRadius}};
    for (int i = 0; i < count; ++i) {
        const float a = 0.5f * kPi + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
        discs.push_back({distance * Vec2(std::cos(a), std::sin(a)), lobeRadius});
    }
    return counterClockwise(chaikin(radialUnion(discs, segments), 2));
}

Outline butterfly(float width, int segments) {
    // Every size is a share of w, so the shape scales as a whole. The upper wings reach 0.27 +
    // 0.24 = 0.51 of w to each side before smoothing, and the first disc covers the origin, as
    // radialUnion needs.
    const float w = width;
    // Tall wings for a portrait screen: broad upper wings, long lower ones, a body down the middle.
    const std::vector<Disc> discs{{{0.0f, 0.0f}, 0.13f * w},
                                  {{0.27f * w, 0.17f * w}, 0.24f * w},
                                  {{-0.27f * w, 0.17f * w}, 0.24f * w},
                                  {{0.2f * w, -0.25f * w}, 0.2f * w},
                                  {{-0.2f * w, -0.25f * w}, 0.2f * w},
                                  {{0.0f, -0.3f * w}, 0.1f * w}};
    return counterClockwise(chaikin(radialUnion(discs, segments), 2));
}

Outline soften(const Outline& o, int passes) {
    return counterClockwise(chaikin(o, passes));
}

// The given corners are the centres of the arcs, so the outline lies `radius` outside them: a unit
// square with radius 0.2 comes out 1.4 wide. Corners should be convex, because each arc sweeps
// counter-clockwise from one side's normal to the next.
Outline roundedPolygon(const std::vector<Vec2>& cornersIn, float radius, int cornerSegments) {
    const Outline corners = counterClockwise(cornersIn);
    const size_t n = corners.size();
    Outline o;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 prev = corners[(i + n - 1) % n], cur = corners[i], next = corners[(i + 1) % n];
        const Vec2 e0 = glm::normalize(cur - prev), e1 = glm::normalize(next - cur);
        float a0 = std::atan2(-e0.x, e0.y), a1 = std::atan2(-e1.x, e1.y); // outward normals of both sides
        // atan2 jumps from 180 to -180 degrees, so the end angle is lifted past the start: 170 to
        // -100 becomes 170 to 260, a sweep of 90.
        while (a1 < a0)
            a1 += 2.0f * kPi;
        for (int s = 0; s <= cornerSegments; ++s) {
            const float a = a0 + (a1 - a0) * static_cast<float>(s) / static_cast<float>(cornerSegments);
            o.push_back(cur + radius * Vec2(std::cos(a), std::sin(a)));
        }
    }
    return o;
}

bool inside(const Outline& o, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        const Vec2 a = o[i], b = o[j];
        // Counts the sides crossed by a ray towards +x; an odd count means inside, whichever way
        // the ring runs. Comparing with > on both ends counts a shared corner once and skips level
        // sides, so the division never meets a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

float distanceToEdge(const Outline& o, Vec2 p) {
    float best = INFINITY;
    for (size_t i = 0; i < o.size(); ++i) {
        const Vec2 a = o[i], b = o[(i + 1) % o.size()];
        const Vec2 ab = b - a;
        // The clamp holds the nearest point on the side itself, not on its extension. The small
        // floor avoids dividing by zero on a side with no length. The result carries no sign, so
        // it does not tell inside from outside.
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

// ---------------------------------------------------------------------------------------------------
// meshes

MeshRef slab(const Outline& outlineIn, float thickness, float bevel) {
    const Outline outline = counterClockwise(outlineIn);
    const size_t n = outline.size();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "silicone slab";
    // Fewer than three distinct points return an empty mesh rather than a null one.
    if (n < 3) return mesh;

    // Outward normal and mitre offset at each corner of the outline.
    std::vector<Vec2> normal(n), mitre(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 prev = outline[(i + n - 1) % n], cur = outline[i], next = outline[(i + 1) % n];
        const Vec2 e0 = glm::normalize(cur - prev), e1 = glm::normalize(next - cur);
        // Walking counter-clockwise, the outside is on the right, so each side's normal is its
        // direction turned clockwise.
        const Vec2 n0{e0.y, -e0.x}, n1{e1.y, -e1.x};
        Vec2 nv = n0 + n1;
        // At a needle tip the two normals cancel out, and the normal of the following side is used
        // instead.
        nv = glm::length(nv) > 1e-6f ? glm::normalize(nv) : n1;
        normal[i] = nv;
        // Moving a corner along its mitre shifts both of its sides by the same distance. For a
        // square corner the dot product is 0.707, so the mitre is 1.414 long. The floor of 0.5
        // limits it to 2.
        const float c = std::max(glm::dot(nv, n1), 0.5f); // caps the mitre on sharp tips
        mitre[i] = nv / c;
    }

    constexpr int kRound = 4; // quarter-round segments of the edge
    const float h2 = thickness * 0.5f;
    // Leaves some upright wall between the two rounded edges: with thickness 0.4 a bevel of 0.3
    // becomes 0.18, and the wall is 0.04 high.
    bevel = std::min(bevel, h2 * 0.9f);
    // Rings from the top face round the edge to the bottom face.
    std::vector<float> ringOffset, ringY, ringUp, ringOut;
    // The first ring lies on the top face, inset by the full bevel with its normal up. The last
    // has no inset, lies one bevel lower and faces outwards.
    for (int j = 0; j <= kRound; ++j) {
        const float th = 0.5f * kPi * static_cast<float>(j) / kRound;
        ringOffset.push_back(-bevel * (1.0f - std::sin(th)));
        ringY.push_back(h2 - bevel + bevel * std::cos(th));
        ringUp.push_back(std::cos(th));
        ringOut.push_back(std::sin(th));
    }
    // Mirrors the upper rings in reverse. The widest ring is thus present twice, at +y and -y, and
    // the strip between the two is the upright wall. That makes ten rings.
    for (int j = kRound; j >= 0; --j) {
        ringOffset.push_back(ringOffset[j]);
        ringY.push_back(-ringY[j]);
        ringUp.push_back(-ringUp[j]);
        ringOut.push_back(ringOut[j]);
    }
    const size_t rings = ringY.size();
    for (size_t r = 0; r < rings; ++r)
        for (size_t i = 0; i < n; ++i) {
            const Vec2 p = outline[i] + mitre[i] * ringOffset[r];
            mesh->positions.push_back({p.x, ringY[r], p.y});
            mesh->normals.push_back(
                glm::normalize(Vec3(normal[i].x * ringOut[r], ringUp[r], normal[i].y * ringOut[r])));
            mesh->uvs.push_back({p.x * 0.25f + 0.5f, p.y * 0.25f + 0.5f});
        }
    for (size_t r = 0; r + 1 < rings; ++r)
        for (size_t i = 0; i < n; ++i) {
            // a and b are neighbours on one ring, c and d the points below them on the next. The
            // remainder joins the last point to the first and closes the wall.
            const auto a = static_cast<uint32_t>(r * n + i), b = static_cast<uint32_t>(r * n + (i + 1) % n);
            const auto c = static_cast<uint32_t>(a + n), d = static_cast<uint32_t>(b + n);
            mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
        }
    // Flat faces: the inset outline of the first and last rings.
    Outline inset(n);
    for (size_t i = 0; i < n; ++i)
        inset[i] = outline[i] - mitre[i] * bevel;
    // The faces reuse the vertices of the first and last rings, whose normals point straight up
    // and down, so no extra vertices are added.
    const std::vector<uint32_t> tris = triangulate(counterClockwise(inset));
    const bool flipped = signedArea(inset) < 0.0f; // indices then count from the end
    const auto bottom = static_cast<uint32_t>((rings - 1) * n);
    for (uint32_t v : tris) {
        // A reversed ring is numbered backwards: with 40 points, index 0 in the triangulation is
        // vertex 39 of the ring.
        const uint32_t k = flipped ? static_cast<uint32_t>(n - 1 - v) : v;
        mesh->indices.push_back(k);
    }
    for (uint32_t v : tris) {
        const uint32_t k = flipped ? static_cast<uint32_t>(n - 1 - v) : v;
        mesh->indices.push_back(bottom + k);
    }
    // Top and bottom received their triangles in the same order although they face opposite ways,
    // so this step must come after the last index is added.
    orientTriangles(*mesh);
    mesh->markModified(false);
    return mesh;
}

std::vector<Vec2> hexFill(const Outline& outline, float spacing, float clearance) {
    Vec2 lo(INFINITY), hi(-INFINITY);
    for (Vec2 p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Rows are sqrt(3)/2 of the spacing apart and every other row is shifted by half, which puts
    // the six neighbours of a point all at exactly `spacing`.
    const float rowStep = spacing * 0.8660254f;
    std::vector<Vec2> pts;
    // Counted from the origin to the farther side, so the grid stays centred on the origin even
    // when the outline is not. The outline must have points, since the bounds start out infinite,
    // and spacing must be above zero.
    const int rowsUp = static_cast<int>(std::ceil(std::max(hi.y, -lo.y) / rowStep));
    const int cols = static_cast<int>(std::ceil(std::max(hi.x, -lo.x) / spacing)) + 1;
    // Rows run from the highest y down and each from left to right, which fixes the order of the
    // returned points.
    for (int row = rowsUp; row >= -rowsUp; --row) {
        const float z = static_cast<float>(row) * rowStep;
        // abs is needed because -1 % 2 is -1 in C++, and odd rows below the centre would otherwise
        // miss their shift.
        const float shift = (std::abs(row) % 2 == 1) ? spacing * 0.5f : 0.0f;
        for (int c = -cols; c <= cols; ++c) {
            const Vec2 p{static_cast<float>(c) * spacing + shift, z};
            // Both tests are needed: the distance alone would also accept points well outside the
            // outline.
            if (inside(outline, p) && distanceToEdge(outline, p) >= clearance) pts.push_back(p);
        }
    }
    return pts;
}

// ---------------------------------------------------------------------------------------------------
// boards and bubbles

Object* bubble(World& w, Object* side, Vec2 at, const BubbleLook& look, const std::string& name) {
    Object* b = w.create(name, side);
    b->tag = look.tag;
    b->setLocalPosition({at.x, 0.0f, at.y});
    auto* mesh = b->add<SkinnedMeshRenderer>();
    mesh->mesh = bubbleMesh(look.radius, look.height);
    mesh->material = look.look;
    auto* box = b->add<BoxCollider>();
    box->size = {2.0f * look.radius, look.height, 2.0f * look.radius};
    // The dome stands on the side's surface, so the box is raised by half its height to start at y
    // = 0 as well.
    box->center = {0.0f, 0.5f * look.height, 0.0f};
    box->isTrigger = look.trigger;
    box->setEnabled(look.armed);
    // Only a bubble with a pressed look gets the component holding both materials; others keep
    // their one material.
    if (look.pressed) {
        auto* two = b->add<changemat>();
        two->mat = look.look;
        two->mat1 = look.pressed;
    }
    return b;
}

Board board(World& w, Object* parent, const BoardDef& def) {
    Board out;
    out.root = w.create(def.name, parent);
    auto* r = out.root->add<MeshRenderer>();
    // A ready slabMesh takes the place of the outline. The bubbles are still placed by
    // def.thickness, so the two must agree.
    r->mesh = def.slabMesh ? def.slabMesh : slab(def.outline, def.thickness);
    r->material = def.slabLook;
    // Without looks the board is just its slab, and front and back keep their defaults.
    if (def.looks.empty()) return out;

    auto lookFor = [&](size_t i) -> const BubbleLook& {
        // lookOf is a repeating pattern of look numbers; without it the looks are taken in turn.
        // With {0, 2}, the bubble at index 3 uses look 2. The second remainder wraps numbers past
        // the end of looks.
        const size_t k = def.lookOf.empty() ? i : static_cast<size_t>(def.lookOf[i % def.lookOf.size()]);
        return def.looks[k % def.looks.size()];
    };
    const float h2 = def.thickness * 0.5f;
    out.front = w.create("Front", out.root);
    out.front->setLocalPosition({0.0f, h2, 0.0f});
    for (size_t i = 0; i < def.bubbles.size(); ++i)
        bubble(w, out.front, def.bubbles[i], lookFor(i), "Bubble" + std::to_string(i + 1));
    if (!def.backSide) return out;
    out.back = w.create("Back", out.root);
    out.back->setLocalPosition({0.0f, -h2, 0.0f});
    // Half a turn about z points the back's up direction downwards and reverses x, while z stays
    // as it was.
    out.back->setLocalEulerAngles({0.0f, 0.0f, 180.0f});
    for (size_t i = 0; i < def.bubbles.size(); ++i) {
        BubbleLook look = lookFor(i);
        // The copy lets the back start with its boxes disabled whatever the shared look says,
        // without changing the front.
        look.armed = false;
        // x is negated to undo the reversal from the turn: a front bubble at x = 0.3 is placed at
        // -0.3 here and ends up directly beneath it. Both sides use the same names for matching
        // bubbles.
        bubble(w, out.back, {-def.bubbles[i].x, def.bubbles[i].y}, look, "Bubble" + std::to_string(i + 1));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// effects

namespace {

constexpr const char* kRingPicture = "silicone/pop ring";
constexpr const char* kSpeckPicture = "silicone/pop speck";

// Painted once: big enough that the mipmaps keep the edges soft at any size the burst is drawn.
void paintBurstPictures() {
    Pictures::paint(kRingPicture, 128, 128, [](Painter& p) {
        const Color clear(1.0f, 1.0f, 1.0f, 0.0f);
        Paint ring = Paint::radial({64.0f, 64.0f}, 62.0f, Color(1.0f, 1.0f, 1.0f, 0.12f), clear);
        ring.stop(0.55f, Color(1.0f, 1.0f, 1.0f, 0.2f))
            .stop(0.76f, Color(1.0f, 1.0f, 1.0f, 0.9f))
            .stop(0.88f, Color(1.0f, 1.0f, 1.0f, 0.35f));
        p.fill(Path().circle({64.0f, 64.0f}, 63.0f), ring);
    });
    Pictures::paint(kSpeckPicture, 64, 64, [](Painter& p) {
        Paint dot = Paint::radial({32.0f, 32.0f}, 30.0f, Color(1.0f), Color(1.0f, 1.0f, 1.0f, 0.0f));
        dot.stop(0.4f, Color(1.0f, 1.0f, 1.0f, 0.85f));
        p.fill(Path().circle({32.0f, 32.0f}, 31.0f), dot);
    });
}

// Takes the colour of the bubble the burst starts on, before its first particles are made.
class burstTint : public Behaviour {
  public:
    // Used when no bubble with a material lies within one unit of the burst.
    Color fallback{1.0f};

  protected:
    void start() override {
        const Vec3 at = object()->position();
        Color found = fallback;
        float best = 1.0f; // squared reach: a bubble's own dome, not its neighbour's
        world().forEachObject([&](Object& o) {
            // Bubbles are recognised by their skinned renderer, so any other active object with
            // one and a material would count too. The burst has none and cannot find itself.
            const auto* r = o.get<SkinnedMeshRenderer>();
            if (!r || !r->material || !o.activeInHierarchy()) return;
            const Vec3 d = o.position() - at;
            // Shrinking best as it goes leaves the nearest bubble's colour. On equal distances the
            // first one visited wins.
            if (const float d2 = glm::dot(d, d); d2 < best) {
                best = d2;
                found = r->material->color;
            }
        });
        // Pale, as light catching the silicone's wet skin.
        const Vec3 tint = glm::mix(Vec3(found), Vec3(1.0f), 0.5f);
        auto paint = [&](Object& o) {
            // Only the colour is replaced; each system keeps its own alpha.
            if (auto* ps = o.get<ParticleSystem>()) ps->startColor = Color(tint, ps->startColor.w);
        };
        paint(*object());
        // Reaches direct children only, which is where popBurst puts the ring.
        for (Object* child : object()->children())
            paint(*child);
    }
};

} // namespace

Prefab popBurst(Color fallback) {
    // Done when the prefab is made, so the pictures are ready before a burst refers to them by
    // name.
    paintBurstPictures();
    return [fallback](Object& root) {
        root.name = "Pop Burst";
        // The specks: a handful of soft drops flung out, slowing and shrinking as they fade. They live
        // longest, so the burst goes with them.
        auto* specks = root.add<ParticleSystem>();
        // Slightly more than the longest speck life of 0.4, and also longer than the ring's 0.3,
        // since the root takes its child with it when it is destroyed.
        specks->duration = 0.45f;
        specks->bursts = {{0.0f, 9}};
        specks->startLifetime = {0.24f, 0.4f};
        specks->startSpeed = {1.5f, 2.6f};
        specks->startSize = {0.07f, 0.13f};
        specks->sizeAtEnd = 0.35f;
        specks->drag = 4.0f;
        specks->fadeIn = 0.0f;
        specks->fadeOut = 0.6f;
        specks->startColor = Color(1.0f, 1.0f, 1.0f, 0.95f);
        specks->shape = ParticleSystem::Shape::Sphere;
        specks->radius = 0.06f;
        specks->sprite = kSpeckPicture;
        specks->destroyWhenDone = true;
        // The ring: one soft circle that swells to about a bubble's width while it fades.
        auto* ring = root.world().create("Ring", &root)->add<ParticleSystem>();
        ring->duration = 0.3f;
        ring->bursts = {{0.0f, 1}};
        ring->startLifetime = {0.26f, 0.26f};
        ring->startSpeed = {0.0f, 0.0f};
        ring->startSize = {0.22f, 0.22f};
        // A multiple of the starting size: 0.22 grows to about 0.70.
        ring->sizeAtEnd = 3.2f;
        ring->fadeIn = 0.0f;
        ring->fadeOut = 0.75f;
        ring->startColor = Color(1.0f, 1.0f, 1.0f, 0.85f);
        ring->shape = ParticleSystem::Shape::Point;
        ring->sprite = kRingPicture;
        root.add<burstTint>()->fallback = fallback;
    };
}

// ---------------------------------------------------------------------------------------------------
// sounds

ClipRef flipSound() {
    constexpr const char* kName = "press/flip";
    // The clip is made once and then found by name, so later calls skip the synthesis.
    if (Clips::has(kName)) return Clips::get(kName);
    constexpr int kRate = AudioClip::kSampleRate;
    constexpr float kSwish = 0.42f, kLength = 0.56f;
    auto clip = std::make_shared<AudioClip>();
    clip->name = kName;
    clip->samples.resize(static_cast<size_t>(kLength * kRate));
    uint32_t seed = 0x5eed1234u; // the same swish every run
    float low = 0.0f, band = 0.0f, peak = 0.0f;
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        seed = seed * 1664525u + 1013904223u;
        // Uses the upper 24 bits, as the low bits of such a generator repeat quickly. Dividing by
        // 2^23 and taking off 1 gives a value from -1 up to just under 1.
        const float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        float v = 0.0f;
        if (t < kSwish) {
            // Air past the turning board: a band of noise that rises and falls with the swing.
            const float swing = std::sin(kPi * t / kSwish);
            // The tuning of a state-variable filter: its centre climbs from 350 Hz to 1850 Hz in
            // mid-swing and falls back.
            const float f = 2.0f * std::sin(kPi * (350.0f + 1500.0f * swing) / kRate);
            // low and band carry over from sample to sample. This order matters: low uses the
            // previous band, high the new low, and band is updated last.
            low += f * band;
            const float high = noise - low - 0.9f * band;
            band += f * high;
            // The squared swing is zero at both ends of the swish, so the noise comes and goes
            // without a step.
            v += band * swing * swing * 0.6f;
        }
        // The thump begins at 0.40 s, overlapping the last 20 ms of the swish. Its sine starts
        // from zero, so it enters without a click.
        if (t >= kSwish - 0.02f) {
            // The board lands: a low, soft thump.
            const float u = t - (kSwish - 0.02f);
            v += std::sin(2.0f * kPi * 95.0f * u) * std::exp(-u / 0.05f) * 0.9f;
        }
        clip->samples[i] = v;
        peak = std::max(peak, std::abs(v));
    }
    const float fadeFrames = 0.01f * kRate;
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        const float edge = std::min(static_cast<float>(i), static_cast<float>(clip->samples.size() - 1 - i));
        // Scales the loudest sample to 0.8, or leaves silence as it is, and fades 10 ms at each
        // end. The first and last samples become exactly zero.
        clip->samples[i] *= (peak > 0.0f ? 0.8f / peak : 1.0f) * std::min(1.0f, edge / fadeFrames);
    }
    Clips::add(kName, clip);
    return clip;
}

} // namespace fb::silicone
