/*
 * Breaks a convex slab into prisms and places them in the scene. shatterSlab() scatters seeds in
 * the outline, trims one copy of the outline per seed with clip(), and hands each surviving cell
 * to prism(); addFragments() then makes the objects. Counter-clockwise order runs through all of
 * it: the inside test, the sign of the area and the outward side of each edge depend on it. Cells
 * stay in slab coordinates until the mesh and hull are written about the cell's centroid.
 */
#include "platform/physics/fracture.h"

#include "platform/core/random.h"
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fb::fracture {

namespace {

float cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Needs a convex, counter-clockwise polygon: the point must not lie to the right of any edge.
// Points on an edge count as inside. In a clockwise outline every interior point fails, so no seed
// would be found.
bool inside(std::span<const Vec2> poly, Vec2 p) {
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
        if (cross2(poly[(i + 1) % n] - poly[i], p - poly[i]) < 0.0f) return false;
    return true;
}

// Keeps the part of a convex polygon where dot(p - m, normal) <= 0 (Sutherland-Hodgman, one edge).
void clip(std::vector<Vec2>& poly, Vec2 m, Vec2 normal, std::vector<Vec2>& scratch) {
    scratch.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % n];
        const float da = glm::dot(a - m, normal), db = glm::dot(b - m, normal);
        // A corner exactly on the line is kept here, and the strict signs below add no crossing
        // for it, so it is not doubled.
        if (da <= 0.0f) scratch.push_back(a);
        // With da = -1 and db = 3 the new corner lies a quarter of the way from a to b. Only the
        // ratio counts, so the normal need not be unit length.
        if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f))
            scratch.push_back(a + (b - a) * (da / (da - db)));
    }
    poly.swap(scratch);
}

// Shoelace sum, positive for counter-clockwise order. For the unit square a2 is 2 and c is (3, 3),
// giving area 1 and centroid (0.5, 0.5).
float areaOf(const std::vector<Vec2>& poly, Vec2* centroid) {
    float a2 = 0.0f;
    Vec2 c(0.0f);
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        const float k = cross2(p, q);
        a2 += k;
        c += (p + q) * k;
    }
    // A polygon of almost no area would divide by nearly zero, so its first corner stands in for
    // the centroid.
    if (centroid) *centroid = std::fabs(a2) > 1e-12f ? c / (3.0f * a2) : poly.empty() ? Vec2(0.0f) : poly[0];
    return 0.5f * a2;
}

// Appends a triangle facing `out`.
void tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 out) {
    if (glm::dot(triangleNormal(m.positions[a], m.positions[b], m.positions[c]), out) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

MeshRef prism(const std::vector<Vec2>& cell, Vec2 centre, float thickness, Vec2 lo, Vec2 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "fragment";
    const float h = thickness * 0.5f;
    const size_t n = cell.size();
    // Uses the slab's bounds, not the cell's, so the picture runs on across neighbours. With
    // bounds -1 to 1, the point (0, 0.5) maps to uv (0.5, 0.25).
    auto uvOf = [&](Vec2 p) { return Vec2((p.x - lo.x) / size.x, 1.0f - (p.y - lo.y) / size.y); };
    auto vertex = [&](Vec2 p, float z, Vec2 uv, Color col) {
        m->positions.push_back({p.x - centre.x, p.y - centre.y, z});
        m->uvs.push_back(uv);
        m->colors.push_back(col);
        return static_cast<uint32_t>(m->positions.size() - 1);
    };
    const Color white(1.0f);
    // Front (-Z) and back (+Z): fans of the convex cell.
    for (float z : {-h, h}) {
        const uint32_t first = static_cast<uint32_t>(m->positions.size());
        for (const Vec2& p : cell)
            vertex(p, z, uvOf(p), white);
        for (uint32_t i = 1; i + 1 < n; ++i)
            tri(*m, first, first + i, first + i + 1, {0.0f, 0.0f, z});
    }
    // The broken faces, flat: four corners of their own per edge.
    const Vec2 mid(0.5f, 0.5f);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = cell[i], b = cell[(i + 1) % n];
        const Vec2 e = b - a;
        // The right-hand side of a counter-clockwise edge is outside: an edge along (1, 0) gives
        // (0, -1). The tiny x term keeps a zero-length edge from normalizing a zero vector.
        const Vec3 out = glm::normalize(Vec3(e.y, -e.x, 0.0f) + Vec3(1e-9f, 0.0f, 0.0f));
        const uint32_t q0 = vertex(a, -h, mid, kInnerFace), q1 = vertex(b, -h, mid, kInnerFace);
        const uint32_t q2 = vertex(b, h, mid, kInnerFace), q3 = vertex(a, h, mid, kInnerFace);
        tri(*m, q0, q1, q2, out);
        tri(*m, q0, q2, q3, out);
    }
    m->normals.assign(m->positions.size(), Vec3(0.0f));
    for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        const uint32_t a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
        const Vec3 nrm = glm::normalize(triangleNormal(m->positions[a], m->positions[b], m->positions[c]));
        m->normals[a] = m->normals[b] = m->normals[c] = nrm; // every face has vertices of its own
    }
    m->markModified(false);
    return m;
}

} // namespace

std::vector<Vec2> circleOutline(float radius, int sides) {
    std::vector<Vec2> out;
    sides = std::max(3, sides);
    for (int i = 0; i < sides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

std::vector<Fragment> shatterSlab(std::span<const Vec2> outline, float thickness, int pieces, uint32_t seed) {
    std::vector<Fragment> out;
    // Written as a negation so that a NaN thickness is refused too.
    if (outline.size() < 3 || pieces < 1 || !(thickness > 0.0f)) return out;
    Vec2 lo = outline[0], hi = outline[0];
    for (const Vec2& p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The floor keeps the uv division in prism() away from zero.
    const Vec2 size = glm::max(hi - lo, Vec2(1e-6f));
    const std::vector<Vec2> whole(outline.begin(), outline.end());
    const float total = std::fabs(areaOf(whole, nullptr));

    // Seeds inside the outline, kept a little apart so no sliver is left (best of a few tries each).
    Random rnd(seed);
    std::vector<Vec2> seeds;
    // An area of 4 cut into 16 pieces gives a wanted gap of 0.3.
    const float spacing = 0.6f * std::sqrt(total / static_cast<float>(pieces));
    for (int i = 0; i < pieces; ++i) {
        Vec2 best(0.0f);
        float bestGap = -1.0f;
        for (int attempt = 0; attempt < 24; ++attempt) {
            const Vec2 p(rnd.range(lo.x, hi.x), rnd.range(lo.y, hi.y));
            if (!inside(outline, p)) continue;
            float gap = 1e30f;
            for (const Vec2& s : seeds)
                gap = std::min(gap, glm::length(p - s));
            // The first draw that is far enough from the others wins; if none is, the widest gap
            // found in the 24 tries is used.
            if (gap > bestGap) best = p, bestGap = gap;
            if (gap >= spacing) break;
        }
        // Two seeds on one spot would give clip() a zero normal, which cuts nothing, and their
        // cells would overlap. Skipping the seed means fewer fragments than `pieces`.
        if (bestGap < 0.0f || bestGap < 1e-5f) continue; // no room left for a distinct cell
        seeds.push_back(best);
    }

    std::vector<Vec2> cell, scratch;
    for (size_t i = 0; i < seeds.size(); ++i) {
        cell = whole;
        // Each cut runs along the bisector of two seeds and keeps the side of seed i, so what
        // remains is nearer to it than to any other. Seeds at x = 0 and x = 2 leave the first with
        // x <= 1.
        for (size_t j = 0; j < seeds.size() && cell.size() >= 3; ++j)
            if (j != i) clip(cell, (seeds[i] + seeds[j]) * 0.5f, seeds[j] - seeds[i], scratch);
        if (cell.size() < 3) continue;
        Vec2 c;
        const float a = areaOf(cell, &c);
        if (a <= 1e-9f) continue;
        Fragment f;
        // A Rigidbody's centre of mass is its object's origin, so the centroid has to be that
        // origin for a freed piece to tumble properly.
        f.center = {c.x, c.y, 0.0f};
        f.area = a;
        f.volume = a * thickness;
        f.mesh = prism(cell, c, thickness, lo, size);
        for (float z : {-thickness * 0.5f, thickness * 0.5f})
            for (const Vec2& p : cell)
                f.hull.push_back({p.x - c.x, p.y - c.y, z});
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<Object*> addFragments(World& w, Object& parent, std::span<const Fragment> fragments,
                                  const MaterialRef& look, float massEach) {
    std::vector<Object*> out;
    out.reserve(fragments.size());
    int n = 0;
    for (const Fragment& f : fragments) {
        Object* o = w.create("Shard" + std::to_string(++n), &parent);
        o->setLocalPosition(f.center);
        auto* r = o->add<MeshRenderer>();
        // The mesh is shared with the fragment, not copied, so a later edit to it shows in every
        // object made from it.
        r->mesh = f.mesh;
        r->material = look;
        auto* c = o->add<MeshCollider>();
        c->setPoints(f.hull);
        // While off, the hull takes no part in contacts or pick rays, so neighbours do not collide
        // along their shared faces.
        c->setEnabled(false);
        auto* rb = o->add<Rigidbody>();
        rb->isKinematic = true;
        // A switch separate from isKinematic: a piece made dynamic does not fall until this is
        // turned on as well.
        rb->useGravity = false;
        rb->mass = massEach;
        out.push_back(o);
    }
    return out;
}

} // namespace fb::fracture
