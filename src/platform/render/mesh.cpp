/*
 * Keeps triangle meshes consistent (bounds, smoothed normals, blend shapes, merging) and generates
 * procedural shapes with coarser versions for small sizes on screen. A generator fills a Builder
 * with vertices, normals and uvs; Builder::finish then settles the winding, drops degenerate
 * triangles and refreshes the bounds. withLods runs a generator again at halved counts and stores
 * the results with their chord errors, which pickLod later weighs against a pixel limit. Code that
 * edits the vertex or index arrays directly has to call markModified or markVerticesModified
 * afterwards, because bounds, coarser versions and revision counters do not follow by themselves.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace fb {

namespace {
constexpr float kPi = 3.14159265358979f;

// Vectors shorter than about 1e-10 give the fallback instead of a division by nearly zero. A NaN
// length fails the comparison too and also ends in the fallback.
Vec3 safeNormalize(Vec3 v, Vec3 fallback = kUp) {
    const float l2 = glm::dot(v, v);
    return l2 > 1e-20f ? v / std::sqrt(l2) : fallback;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Mesh

uint64_t Mesh::nextId() {
    // The atomic counter gives concurrent callers different ids. Counting starts at 1, so 0 is not
    // handed out short of a wrap of 64 bits.
    static std::atomic<uint64_t> next{1};
    return next++;
}

// The weld table travels with the copy, so its next normal pass need not search for shared
// positions again. The coarser versions, their chord error and the vertex revision are left out of
// the list and start at their defaults.
Mesh::Mesh(const Mesh& o)
    : name(o.name), positions(o.positions), normals(o.normals), uvs(o.uvs), colors(o.colors),
      indices(o.indices), blendShapes(o.blendShapes), revision_(o.revision_), bounds_(o.bounds_),
      weld_(o.weld_), weldIndexCount_(o.weldIndexCount_) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    uvs = o.uvs;
    colors = o.colors;
    indices = o.indices;
    blendShapes = o.blendShapes;
    bounds_ = o.bounds_;
    weld_ = o.weld_;
    weldIndexCount_ = o.weldIndexCount_;
    // The target's own counter advances rather than taking the source's value. If both stood at 5,
    // copying the number would leave 5 in place and hide the change from anyone comparing
    // revisions.
    ++revision_;
    return *this;
}

// For changes of any kind to the arrays. The coarser versions were built from the earlier shape,
// so they go, and pickLod then returns the mesh itself. Pass false to keep normals that were set
// by hand or by a generator.
void Mesh::markModified(bool recomputeNormals) {
    lods.clear();
    chordError = 0.0f;
    if (recomputeNormals) recalculateNormals();
    recalculateBounds();
    ++revision_;
}

// Does the same work as markModified but advances the vertex counter and leaves revision_ alone,
// so the two kinds of change can be told apart. It suits edits that move vertices and leave the
// indices as they are.
void Mesh::markVerticesModified(bool recomputeNormals) {
    lods.clear();
    chordError = 0.0f;
    if (recomputeNormals) recalculateNormals();
    recalculateBounds();
    ++vertexRevision_;
}

void Mesh::recalculateBounds() {
    if (positions.empty()) {
        bounds_ = Bounds{};
        return;
    }
    // Starting from the first point rather than from zero keeps the origin out of the box when the
    // mesh lies away from it.
    bounds_.min = bounds_.max = positions[0];
    for (const Vec3& p : positions) {
        bounds_.min = glm::min(bounds_.min, p);
        bounds_.max = glm::max(bounds_.max, p);
    }
}

// Works in two stages: find which vertices share a normal, then sum the face normals per group and
// normalise. The normals present on entry matter, since they decide which edges stay hard when the
// groups are found.
void Mesh::recalculateNormals() {
    const size_t n = positions.size();
    if (normals.size() != n) normals.resize(n, Vec3(0.0f));
    // The groups are kept while the vertex and index counts stay the same, so moving vertices does
    // not regroup them: two that were welded go on sharing a normal even if they are pulled apart.
    if (weld_.size() != n || weldIndexCount_ != indices.size()) {
        // Vertices at one position share a normal unless their current normals disagree (a hard edge of a
        // box stays hard, the seam of a sphere goes away). Found once per topology.
        std::vector<uint32_t> order(n);
        std::iota(order.begin(), order.end(), 0u);
        // Sorting by x, then y, then z puts equal positions next to each other, so each group is
        // one run of the order and no vertex has to be compared with the whole mesh.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            const Vec3 &pa = positions[a], &pb = positions[b];
            if (pa.x != pb.x) return pa.x < pb.x;
            if (pa.y != pb.y) return pa.y < pb.y;
            return pa.z < pb.z;
        });
        weld_.resize(n);
        for (size_t i = 0; i < n; ++i)
            weld_[i] = static_cast<uint32_t>(i);
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && positions[order[j]] == positions[order[i]])
                ++j;
            for (size_t a = i; a < j; ++a) {
                const uint32_t va = order[a];
                // A vertex that already joined another is skipped, so only group heads collect
                // members. The table is therefore one step deep: weld_[weld_[i]] equals weld_[i],
                // and the sums below need a single lookup.
                if (weld_[va] != va) continue;
                for (size_t b = a + 1; b < j; ++b) {
                    const uint32_t vb = order[b];
                    if (weld_[vb] != vb) continue;
                    const float agree = glm::dot(normals[va], normals[vb]);
                    // A zero normal, such as those the resize above fills in, says nothing about
                    // hardness, so it joins. Otherwise unit normals must lie within 60 degrees of
                    // the head's: the faces at a box corner have a dot product of 0 and stay
                    // apart.
                    const bool unknown = normals[va] == Vec3(0.0f) || normals[vb] == Vec3(0.0f);
                    if (unknown || agree > 0.5f) weld_[vb] = va;
                }
            }
            i = j;
        }
        weldIndexCount_ = indices.size();
    }
    // The buffer is a member so that repeated passes can reuse its storage.
    accum_.assign(n, Vec3(0.0f));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Triangles that point past the vertices are left out, as is an incomplete triple at the
        // end of the indices.
        if (a >= n || b >= n || c >= n) continue;
        const Vec3 fn = triangleNormal(positions[a], positions[b], positions[c]);
        accum_[weld_[a]] += fn;
        accum_[weld_[b]] += fn;
        accum_[weld_[c]] += fn;
    }
    // Each vertex reads the sum of its group head. A vertex without any triangle has a zero sum
    // and gets the up direction.
    for (size_t i = 0; i < n; ++i)
        normals[i] = safeNormalize(accum_[weld_[i]]);
}

// With duplicate names the first shape wins; -1 means there is none.
int Mesh::blendShapeIndex(std::string_view shapeName) const {
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

// Takes absolute target positions and stores differences from the current ones, so the base
// positions and normals must be final before the call. A target shorter than the mesh leaves the
// remaining vertices where they are, and extra entries are ignored. Returns the index of the new
// shape, which is also its slot in the weights.
int Mesh::addBlendShape(std::string shapeName, const std::vector<Vec3>& target) {
    BlendShape s;
    s.name = std::move(shapeName);
    const size_t n = positions.size();
    s.deltaPositions.resize(n, Vec3(0.0f));
    s.deltaNormals.resize(n, Vec3(0.0f));
    Mesh t;
    t.positions = positions;
    // The base normals go into the scratch mesh so that its weld search can tell hard edges from
    // smooth ones. Without them every normal would be zero and all vertices at one position would
    // be smoothed together.
    t.normals = normals;
    t.indices = indices;
    for (size_t i = 0; i < n && i < target.size(); ++i)
        t.positions[i] = target[i];
    t.recalculateNormals();
    for (size_t i = 0; i < n; ++i) {
        s.deltaPositions[i] = t.positions[i] - positions[i];
        s.deltaNormals[i] = t.normals[i] - (i < normals.size() ? normals[i] : Vec3(0.0f));
    }
    blendShapes.push_back(std::move(s));
    // The coarser versions stay in the list here, but pickLod passes over those that have fewer
    // shapes than the mesh.
    ++revision_;
    return static_cast<int>(blendShapes.size()) - 1;
}

// Bakes the transform into the added vertices and joins both meshes under one index range. Missing
// normals, uvs and colours of the added mesh are filled with up, zero and white. The blend shapes
// of this mesh are dropped, and those of the other are not taken over.
void Mesh::append(const Mesh& o, const Mat4& m) {
    // Taken before anything is pushed, since it is the offset for the added indices: with 24
    // vertices present, the other mesh's index 0 becomes 24.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
    // With a scale of (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before normalising, while
    // the plain matrix would tilt it the wrong way.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (const Vec3& p : o.positions)
        positions.push_back(Vec3(m * Vec4(p, 1.0f)));
    for (size_t i = 0; i < o.positions.size(); ++i)
        normals.push_back(safeNormalize(nm * (i < o.normals.size() ? o.normals[i] : kUp)));
    for (size_t i = 0; i < o.positions.size(); ++i)
        uvs.push_back(i < o.uvs.size() ? o.uvs[i] : Vec2(0.0f));
    if (!colors.empty() || !o.colors.empty()) {
        // If only one side has colours, the other is made white, so that the colour array still
        // lines up with the positions.
        colors.resize(base, Color(1.0f));
        for (size_t i = 0; i < o.positions.size(); ++i)
            colors.push_back(i < o.colors.size() ? o.colors[i] : Color(1.0f));
    }
    for (uint32_t i : o.indices)
        indices.push_back(base + i);
    blendShapes.clear();
    markModified(false);
}

// ---------------------------------------------------------------------------------------------------
// Blend shapes on the CPU

void evaluateBlendShapes(const Mesh& mesh, std::span<const float> weights, std::vector<Vec3>& outP,
                         std::vector<Vec3>& outN) {
    const size_t n = mesh.positions.size();
    outP.assign(mesh.positions.begin(), mesh.positions.end());
    outN.resize(n);
    for (size_t i = 0; i < n; ++i)
        outN[i] = i < mesh.normals.size() ? mesh.normals[i] : kUp;
    bool moved = false;
    for (size_t s = 0; s < mesh.blendShapes.size() && s < weights.size(); ++s) {
        const float w = weights[s] * 0.01f;
        if (w == 0.0f) continue;
        const BlendShape& b = mesh.blendShapes[s];
        const size_t m = std::min(n, b.deltaPositions.size());
        for (size_t i = 0; i < m; ++i)
            outP[i] += b.deltaPositions[i] * w;
        const size_t k = std::min(n, b.deltaNormals.size());
        for (size_t i = 0; i < k; ++i)
            outN[i] += b.deltaNormals[i] * w;
        moved = true;
    }
    // Sums of normal differences are no longer of unit length. Without an active shape the stored
    // normals pass through untouched, and where the sum cancels out the base normal stands in.
    if (moved)
        for (size_t i = 0; i < n; ++i)
            outN[i] = safeNormalize(outN[i], i < mesh.normals.size() ? mesh.normals[i] : kUp);
}

// ---------------------------------------------------------------------------------------------------
// Procedural shapes

namespace shapes {
namespace {

// Collects one mesh for a generator. Vertices are numbered in the order they are added, and the
// grids and fans rely on that order to compute their indices. Winding does not matter until
// finish.
struct Builder {
    MeshRef m = std::make_shared<Mesh>();
    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m->positions.push_back(p);
        m->normals.push_back(n);
        m->uvs.push_back(uv);
        return static_cast<uint32_t>(m->positions.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        m->indices.push_back(a);
        m->indices.push_back(b);
        m->indices.push_back(c);
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // A grid of rows x cols vertices given row by row.
    void grid(uint32_t first, int rows, int cols) {
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < cols; ++c) {
                // With 2 rows of 2 columns from vertex 0 this is quad(0, 1, 3, 2), split into the
                // triangles 0 1 3 and 0 3 2.
                const uint32_t a = first + r * cols + c;
                quad(a, a + 1, a + cols + 1, a + cols);
            }
    }
    // Turns every triangle to face the way its vertex normals point, so each generator only has to get its
    // normals right; degenerate triangles (at poles) are dropped.
    MeshRef finish(std::string name) {
        auto& idx = m->indices;
        std::vector<uint32_t> kept;
        kept.reserve(idx.size());
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
            const Vec3 fn = triangleNormal(m->positions[a], m->positions[b], m->positions[c]);
            // This removes triangles but never vertices, so vertex numbers a generator worked out
            // beforehand still hold afterwards.
            if (glm::dot(fn, fn) < 1e-14f) continue;
            const Vec3 vn = m->normals[a] + m->normals[b] + m->normals[c];
            // The summed vertex normals stand for the side the triangle should face; swapping two
            // corners reverses its winding.
            if (glm::dot(fn, vn) < 0.0f) std::swap(b, c);
            kept.push_back(a);
            kept.push_back(b);
            kept.push_back(c);
        }
        idx.swap(kept);
        m->name = std::move(name);
        // Passing false keeps the generator's normals. The call also clears the coarser versions
        // and the chord error, which is why withLods sets those only after finish has returned.
        m->markModified(false);
        return m;
    }
};

} // namespace

// Each face has its own four vertices, 24 in all, so that the edges stay hard.
MeshRef box(Vec3 size) {
    Builder b;
    const Vec3 h = size * 0.5f;
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : axes) {
        // For the top and bottom faces the cross product with up would vanish, so the x axis is
        // used there.
        const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(kUp, n);
        const Vec3 v = glm::cross(n, u);
        const uint32_t f = static_cast<uint32_t>(b.m->positions.size());
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const float su = i ? 1.0f : -1.0f, sv = j ? 1.0f : -1.0f;
                // The sum names a corner of the cube from -1 to 1, which the half size then
                // scales. For size (2, 4, 6) the first corner of the +x face is (1, -1, 1) times
                // (1, 2, 3), that is (1, -2, 3).
                b.vertex((n + u * su + v * sv) * h, n, Vec2(float(i), float(j)));
            }
        b.grid(f, 2, 2);
    }
    return b.finish("Box");
}

// Lays a grid over each cube face and pulls every point onto the rounded surface: the nearest
// point of an inner box, shrunk by the radius, plus the radius along the direction between them.
// The radius is limited to the smallest half size, so the inner box cannot turn inside out.
MeshRef roundedBox(Vec3 size, float radius, int segments) {
    Builder b;
    const Vec3 h = size * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    segments = std::max(1, segments);
    const Vec3 inner = h - Vec3(radius);
    // Coordinates along one face axis: dense over the rounded bands, one span across the flat middle.
    auto ticks = [&](float half, float in, std::vector<float>& out) {
        out.clear();
        for (int i = 0; i <= segments; ++i)
            out.push_back(-half + (half - in) * float(i) / segments);
        if (in > 0.0f)
            for (int i = 0; i <= segments; ++i)
                out.push_back(in + (half - in) * float(i) / segments);
        else
            for (int i = 1; i <= segments; ++i)
                out.push_back((half - in) * float(i) / segments);
    };
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<float> tu, tv;
    for (const Vec3& n : axes) {
        const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(kUp, n);
        const Vec3 v = glm::cross(n, u);
        // The axes point along x, y or z, so the dot product with their absolute value simply
        // picks the matching component of the half size.
        const float hu = glm::dot(glm::abs(u), h), hv = glm::dot(glm::abs(v), h);
        const float iu = glm::dot(glm::abs(u), inner), iv = glm::dot(glm::abs(v), inner);
        const float hn = glm::dot(glm::abs(n), h);
        ticks(hu, iu, tu);
        ticks(hv, iv, tv);
        const uint32_t f = static_cast<uint32_t>(b.m->positions.size());
        for (float sv : tv)
            for (float su : tu) {
                const Vec3 onCube = n * hn + u * su + v * sv;
                const Vec3 core = glm::clamp(onCube, -inner, inner);
                // At radius 0 the inner box is the whole box and the difference is zero, so the
                // face normal takes over and the result is a plain box.
                const Vec3 nn = safeNormalize(onCube - core, n);
                b.vertex(core + nn * radius, nn, Vec2((su / hu + 1) * 0.5f, (sv / hv + 1) * 0.5f));
            }
        b.grid(f, static_cast<int>(tv.size()), static_cast<int>(tu.size()));
    }
    return b.finish("RoundedBox");
}

namespace {
// Rows of a sphere from the top pole down; the upper half raised and the lower half lowered by `stretch`
// (a capsule), with the equator row doubled so the middle band is straight.
MeshRef sphereLike(float r, float stretch, int segments, int rings, const char* name) {
    Builder b;
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    int rows = 0;
    auto row = [&](float theta, float offset, float v) {
        // One vertex more than there are segments: the last column repeats the first with the
        // other end of the u range, so the texture does not run backwards across the seam.
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * float(j) / segments;
            // The poles are exact, so their vertices weld.
            const bool pole = theta <= 0.0f || theta >= kPi;
            const float st = pole ? 0.0f : std::sin(theta),
                        ct = pole ? (theta <= 0.0f ? 1.0f : -1.0f) : std::cos(theta);
            const Vec3 n(st * std::cos(phi), ct, st * std::sin(phi));
            b.vertex(n * r + Vec3(0, offset, 0), n, Vec2(1.0f - float(j) / segments, v));
        }
        ++rows;
    };
    const float total = 2.0f * r + 2.0f * stretch;
    // Maps height to v, 0 at the bottom and 1 at the top. For radius 1 and stretch 1 the total is
    // 4, so the raised equator at y = 1 gets 0.75 and the lowered one at -1 gets 0.25.
    auto vOf = [&](float y) { return total > 0 ? (y + r + stretch) / total : 0.5f; };
    if (stretch <= 0.0f) {
        for (int i = 0; i <= rings; ++i) {
            const float theta = kPi * float(i) / rings;
            row(theta, 0.0f, vOf(std::cos(theta) * r));
        }
    } else {
        const int half = std::max(1, rings / 2);
        for (int i = 0; i <= half; ++i) {
            const float theta = 0.5f * kPi * float(i) / half;
            row(theta, stretch, vOf(std::cos(theta) * r + stretch));
        }
        for (int i = 0; i <= half; ++i) {
            const float theta = 0.5f * kPi + 0.5f * kPi * float(i) / half;
            row(theta, -stretch, vOf(std::cos(theta) * r - stretch));
        }
    }
    b.grid(0, rows, segments + 1);
    return b.finish(name);
}
} // namespace

static MeshRef sphereOne(float radius, int segments, int rings) {
    return sphereLike(radius, 0.0f, segments, rings, "Sphere");
}

static MeshRef capsuleOne(float radius, float height, int segments, int rings) {
    // The height includes both round ends. If it is below two radii the stretch becomes 0 and the
    // result is a full sphere, taller than asked.
    return sphereLike(radius, std::max(0.0f, height * 0.5f - radius), segments, rings, "Capsule");
}

namespace {
// Adds a fan with its own vertices, so the rim it shares with a wall keeps a hard edge. The centre
// is followed by segments + 1 rim vertices: 8 segments make 10 vertices and 8 triangles. finish
// turns the triangles to face along n.
void cap(Builder& b, float r, float y, Vec3 n, int segments) {
    const uint32_t c = b.vertex(Vec3(0, y, 0), n, Vec2(0.5f));
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2.0f * kPi * float(j) / segments;
        const Vec3 d(std::cos(phi), 0, std::sin(phi));
        b.vertex(d * r + Vec3(0, y, 0), n, Vec2(0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f));
    }
    for (int j = 0; j < segments; ++j)
        b.tri(c, c + 1 + j, c + 2 + j);
}
} // namespace

static MeshRef cylinderOne(float radius, float height, int segments) {
    Builder b;
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * float(j) / segments;
            const Vec3 n(std::cos(phi), 0, std::sin(phi));
            b.vertex(n * radius + Vec3(0, i ? h : -h, 0), n, Vec2(float(j) / segments, float(i)));
        }
    b.grid(0, 2, segments + 1);
    cap(b, radius, h, kUp, segments);
    cap(b, radius, -h, -kUp, segments);
    return b.finish("Cylinder");
}

static MeshRef coneOne(float radius, float height, int segments) {
    Builder b;
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    // The wall's normal rises by radius over height: radius 3 and height 4 give (1, 0.75),
    // normalised (0.8, 0.6). A flat cone gets 0 instead of a division by zero.
    const float slope = height > 0 ? radius / height : 0.0f;
    for (int j = 0; j < segments; ++j) {
        const float p0 = 2.0f * kPi * float(j) / segments, p1 = 2.0f * kPi * float(j + 1) / segments;
        const float pm = 0.5f * (p0 + p1);
        auto nrm = [&](float phi) { return glm::normalize(Vec3(std::cos(phi), slope, std::sin(phi))); };
        const uint32_t a = b.vertex(Vec3(std::cos(p0) * radius, -h, std::sin(p0) * radius), nrm(p0),
                                    Vec2(float(j) / segments, 0));
        const uint32_t c = b.vertex(Vec3(std::cos(p1) * radius, -h, std::sin(p1) * radius), nrm(p1),
                                    Vec2(float(j + 1) / segments, 0));
        // The tip is repeated for each segment with the normal of that segment's middle, because a
        // single shared normal could not fit all sides.
        const uint32_t t = b.vertex(Vec3(0, h, 0), nrm(pm), Vec2((j + 0.5f) / segments, 1));
        b.tri(a, c, t);
    }
    cap(b, radius, -h, -kUp, segments);
    return b.finish("Cone");
}

static MeshRef torusOne(float R, float r, int segments, int sides) {
    Builder b;
    segments = std::max(3, segments);
    sides = std::max(3, sides);
    for (int i = 0; i <= segments; ++i) {
        const float u = 2.0f * kPi * float(i) / segments;
        for (int j = 0; j <= sides; ++j) {
            const float v = 2.0f * kPi * float(j) / sides;
            const Vec3 n(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
            // The centre of the tube's cross section at this angle; the vertex lies r away from it
            // along its normal.
            const Vec3 c(std::cos(u) * R, 0, std::sin(u) * R);
            b.vertex(c + n * r, n, Vec2(float(i) / segments, float(j) / sides));
        }
    }
    b.grid(0, segments + 1, sides + 1);
    return b.finish("Torus");
}

MeshRef plane(Vec2 size, int subdivisions) {
    Builder b;
    // Counts spans per side, so 4 subdivisions give 5 x 5 vertices; less than one is raised to
    // one.
    const int n = std::max(1, subdivisions);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = float(i) / n, v = float(j) / n;
            b.vertex(Vec3((u - 0.5f) * size.x, 0, (v - 0.5f) * size.y), kUp, Vec2(u, v));
        }
    b.grid(0, n + 1, n + 1);
    return b.finish("Plane");
}

static MeshRef discOne(float radius, int segments) {
    Builder b;
    cap(b, radius, 0.0f, kUp, std::max(3, segments));
    return b.finish("Disc");
}

MeshRef quad(Vec2 size) {
    Builder b;
    // The quad stands in the xy plane and faces -z.
    const Vec3 n(0, 0, -1);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            b.vertex(Vec3((i - 0.5f) * size.x, (j - 0.5f) * size.y, 0), n, Vec2(float(i), float(j)));
    b.grid(0, 2, 2);
    return b.finish("Quad");
}

static MeshRef bubbleOne(float radius, float height, int rings, int segments) {
    Builder b;
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    // A collar (a third of the height) rises from a flat rim on the sheet; the dome sits on it. Pressed, the
    // dome turns inside out about the collar's top, its middle stopping just above the sheet at 100, so even
    // the usual overshoot past 100 does not dip below the sheet the bubble stands on.
    const float collar = height / 3.0f, dome = height - collar;
    constexpr float kRim = 1.14f;
    auto profile = [&](float d) { return collar + dome * std::pow(std::max(0.0f, 1.0f - d * d), 0.65f); };
    struct Ring {
        float d, y;
    };
    std::vector<Ring> ring;
    // Dome rings crowd towards its foot, where it curves the most.
    for (int i = 1; i <= rings; ++i) {
        // The sine of equal steps up a quarter turn: 4 rings lie at about 0.38, 0.71, 0.92 and 1
        // of the radius. The middle is a single vertex added apart, so the loop starts at 1.
        const float d = std::sin(0.5f * kPi * float(i) / rings);
        ring.push_back({d, profile(d)});
    }
    ring.push_back({1.03f, collar * 0.85f});
    ring.push_back({1.08f, collar * 0.4f});
    ring.push_back({kRim, 0.0f});
    const uint32_t top = b.vertex(Vec3(0, height, 0), kUp, Vec2(0.5f));
    for (const Ring& r : ring)
        for (int j = 0; j <= segments; ++j) {
            // The last column closes the ring on the first at exactly its points, so the normals computed
            // below weld across the join (cos and sin of a full turn are not exactly 1 and 0 in floats).
            const float phi = 2.0f * kPi * float(j % segments) / segments;
            const Vec3 p(std::cos(phi) * r.d * radius, r.y, std::sin(phi) * r.d * radius);
            b.vertex(p, kUp, Vec2(0.5f + p.x / (2 * kRim * radius), 0.5f + p.z / (2 * kRim * radius)));
        }
    for (int j = 0; j < segments; ++j)
        b.tri(top, 1 + j, 2 + j);
    b.grid(1, static_cast<int>(ring.size()), segments + 1);
    // Winding comes from the upward placeholder normals (every face of it faces up), then the real normals.
    MeshRef m = b.finish("Bubble");
    // Has to come before the pressed shape is added, since that stores its normals as differences
    // from these. The placeholders all point up and so agree, which lets the weld join the seam.
    m->recalculateNormals();
    std::vector<Vec3> pressed = m->positions;
    // The middle vertex and the dome's rings, in the order they were added. The three collar rings
    // after them do not move.
    const size_t domeVerts = 1 + static_cast<size_t>(rings) * (segments + 1);
    // For height 3 the collar is 1 and the dome 2, so the factor is (1 - 0.36) / 2 = 0.32. The
    // middle at 3 then lands at 1 - 2 * 0.32 = 0.36, which is 0.12 of the height.
    const float mirror = (collar - 0.12f * height) / dome;
    for (size_t i = 0; i < domeVerts; ++i)
        pressed[i].y = collar - (pressed[i].y - collar) * mirror;
    m->addBlendShape("pressed", pressed);
    m->markModified(false);
    return m;
}

// ---------------------------------------------------------------------------------------------------
// Turned and swept shapes

static MeshRef latheOne(std::span<const Vec2> profile, int segments, bool capTop) {
    Builder b;
    segments = std::max(3, segments);
    const size_t n = profile.size();
    if (n < 2) return b.finish("Lathe");
    // Per profile vertex: its point and its normal in the (radius, height) plane. A repeated point splits
    // into two vertices, the first with the incoming segment's normal, the second with the outgoing one's.
    auto segNormal = [&](size_t i) { // of segment i -> i + 1, to the right of the walk
        const Vec2 d = profile[i + 1] - profile[i];
        const float l = glm::length(d);
        return l > 0.0f ? Vec2(d.y, -d.x) / l : Vec2(0.0f);
    };
    struct Ring {
        Vec2 p, n;
        float v;
    };
    std::vector<Ring> rings;
    rings.reserve(n);
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + glm::length(profile[i] - profile[i - 1]);
    const float total = along[n - 1] > 0.0f ? along[n - 1] : 1.0f;
    for (size_t i = 0; i < n; ++i) {
        // Nearest segments of non-zero length before and after.
        Vec2 in(0.0f), out(0.0f);
        for (size_t k = i; k > 0 && in == Vec2(0.0f); --k)
            in = segNormal(k - 1);
        for (size_t k = i; k + 1 < n && out == Vec2(0.0f); ++k)
            out = segNormal(k);
        const bool sharpIn = i + 1 < n && profile[i + 1] == profile[i];
        const bool sharpOut = i > 0 && profile[i - 1] == profile[i];
        // For the profile (1, 0), (1, 2), (1, 2), (0, 2) the first (1, 2) takes the wall's normal
        // (1, 0) and the second the lid's (0, 1), giving a hard rim. A point that is not repeated
        // takes the sum of both sides and is smooth.
        Vec2 nrm = sharpIn ? in : sharpOut ? out : in + out;
        // A repeated point at the very start has no segment before it, so its first copy uses the
        // outgoing normal as well.
        if (sharpIn && i == 0) nrm = out;
        if (profile[i].x <= 0.0f) nrm = Vec2(0.0f, nrm.y >= 0.0f ? 1.0f : -1.0f); // on the axis: a pole
        const float l = glm::length(nrm);
        nrm = l > 0.0f ? nrm / l : Vec2(1, 0);
        rings.push_back({Vec2(std::max(profile[i].x, 0.0f), profile[i].y), nrm, along[i] / total});
    }
    for (const Ring& r : rings)
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * float(j) / segments;
            const float c = std::cos(phi), s = std::sin(phi);
            b.vertex(Vec3(c * r.p.x, r.p.y, s * r.p.x), Vec3(c * r.n.x, r.n.y, s * r.n.x),
                     Vec2(float(j) / segments, r.v));
        }
    b.grid(0, static_cast<int>(rings.size()), segments + 1);
    // Closing discs: the base faces away from the profile's first step, the top from its last.
    const Vec2 first = profile[0], last = profile[n - 1];
    // A profile that starts on the axis is already closed and needs no disc. The base is closed
    // regardless of capTop.
    if (first.x > 0.0f) cap(b, first.x, first.y, profile[1].y >= first.y ? -kUp : kUp, segments);
    if (capTop && last.x > 0.0f) cap(b, last.x, last.y, profile[n - 2].y <= last.y ? kUp : -kUp, segments);
    return b.finish("Lathe");
}

static MeshRef tubeOne(std::span<const Vec3> path, std::span<const float> radii, int sides, bool capped) {
    Builder b;
    sides = std::max(3, sides);
    // Drop repeated points: they have no direction.
    std::vector<Vec3> pts;
    std::vector<float> rad;
    for (size_t i = 0; i < path.size(); ++i) {
        // A list shorter than the path repeats its last radius. The lookup uses the index in the
        // original path, so dropping repeated points does not shift the radii.
        const float r = radii.empty() ? 0.1f : radii[std::min(i, radii.size() - 1)];
        if (!pts.empty() && path[i] == pts.back()) continue;
        pts.push_back(path[i]);
        rad.push_back(std::max(r, 0.0f));
    }
    const size_t n = pts.size();
    if (n < 2) return b.finish("Tube");
    std::vector<Vec3> tangent(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 a = pts[i > 0 ? i - 1 : 0], c = pts[std::min(i + 1, n - 1)];
        const Vec3 in = i > 0 ? safeNormalize(pts[i] - a) : Vec3(0.0f);
        const Vec3 out = i + 1 < n ? safeNormalize(c - pts[i]) : Vec3(0.0f);
        // The tangent halves the bend between both neighbours. In an exact hairpin the two
        // directions cancel, and the outgoing one is used.
        tangent[i] = safeNormalize(in + out, out == Vec3(0.0f) ? in : out);
    }
    // The first ring's side axis: any direction across the first tangent; then carried along without twist.
    Vec3 side = glm::cross(tangent[0], std::fabs(tangent[0].y) < 0.9f ? kUp : Vec3(1, 0, 0));
    side = safeNormalize(side, Vec3(1, 0, 0));
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
    const float total = along[n - 1] > 0.0f ? along[n - 1] : 1.0f;
    std::vector<Vec3> sideAt(n);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            // Parallel transport: turn the side axis by the rotation from the last tangent to this one.
            const Vec3 t0 = tangent[i - 1], t1 = tangent[i];
            const Vec3 axis = glm::cross(t0, t1);
            const float sn = glm::length(axis), cs = glm::dot(t0, t1);
            // Nearly parallel tangents have no usable rotation axis, and dividing by their tiny
            // sine would blow up; the side axis is then kept as it is.
            if (sn > 1e-7f) side = glm::angleAxis(std::atan2(sn, cs), axis / sn) * side;
            // Removes what rounding has left along the tangent, so that the rings stay
            // perpendicular to the path over many points.
            side = safeNormalize(side - t1 * glm::dot(side, t1), side);
        }
        sideAt[i] = side;
        const Vec3 t = tangent[i];
        const Vec3 up = glm::cross(t, side);
        // The wall leans where the radius changes: its normal tilts against the growth.
        const float dr = i == 0       ? rad[1] - rad[0]
                         : i + 1 == n ? rad[n - 1] - rad[n - 2]
                                      : rad[i + 1] - rad[i - 1];
        const float ds = i == 0 || i + 1 == n ? along[std::min(i + 1, n - 1)] - along[i > 0 ? i - 1 : 0]
                                              : along[i + 1] - along[i - 1];
        const float slope = ds > 0.0f ? dr / ds : 0.0f;
        for (int j = 0; j <= sides; ++j) {
            const float phi = 2.0f * kPi * float(j) / sides;
            const Vec3 radial = side * std::cos(phi) + up * std::sin(phi);
            b.vertex(pts[i] + radial * rad[i], glm::normalize(radial - t * slope),
                     Vec2(float(j) / sides, along[i] / total));
        }
    }
    b.grid(0, static_cast<int>(n), sides + 1);
    if (capped)
        for (int end = 0; end < 2; ++end) {
            const size_t i = end ? n - 1 : 0;
            // An end of zero radius is already a point, and skipping it also avoids the division
            // by the radius below.
            if (rad[i] <= 0.0f) continue;
            const Vec3 t = tangent[i];
            const Vec3 nrm = end ? t : -t;
            // The same ring, again, with the disc's normal.
            const uint32_t first = static_cast<uint32_t>(i * (sides + 1));
            const uint32_t c = b.vertex(pts[i], nrm, Vec2(0.5f));
            for (int j = 0; j <= sides; ++j) {
                // Taken as a copy, since adding a vertex can move the array it comes from.
                const Vec3 p = b.m->positions[first + j];
                const Vec3 d = (p - pts[i]) / rad[i];
                b.vertex(p, nrm,
                         Vec2(0.5f + 0.5f * glm::dot(d, sideAt[i]),
                              0.5f + 0.5f * glm::dot(d, glm::cross(t, sideAt[i]))));
            }
            for (int j = 0; j < sides; ++j)
                b.tri(c, c + 1 + j, c + 2 + j);
        }
    return b.finish("Tube");
}

// ---------------------------------------------------------------------------------------------------
// Levels of detail

namespace {

// How far a chord cuts inside an arc of `radius` spanning `angle`.
float sagitta(float radius, float angle) {
    // For radius 1 and an eighth of a turn this is 1 - cos(22.5 degrees), about 0.076.
    return std::fabs(radius) * (1.0f - std::cos(0.5f * angle));
}

// `make(a, b)` builds a shape `a` segments around and `b` along; its coarser versions halve both (not below
// `minA`, `minB`) while either still halves, each with its chord error `error(a, b)`: the two directions'
// sagittas added, since a facet's middle sinks by both.
template <class Make, class Error>
MeshRef withLods(int a, int b, int minA, int minB, Make make, Error error) {
    MeshRef m = make(a, b);
    m->chordError = error(a, b);
    for (;;) {
        // With 32 x 16 and minimums 8 and 4 the versions are 16 x 8 and 8 x 4, then nothing
        // changes and the loop ends. Taking the smaller of count and minimum keeps a shape that
        // starts below the minimum, say at 5, from being refined to 8.
        const int na = std::max(std::min(a, minA), a / 2), nb = std::max(std::min(b, minB), b / 2);
        if (na == a && nb == b) break;
        a = na;
        b = nb;
        MeshRef lod = make(a, b);
        lod->chordError = error(a, b);
        // The list runs from fine to coarse, and pickLod depends on that order.
        m->lods.push_back(std::move(lod));
    }
    return m;
}

} // namespace

MeshRef sphere(float radius, int segments, int rings) {
    return withLods(
        std::max(3, segments), std::max(2, rings), 8, 4,
        [&](int a, int b) { return sphereOne(radius, a, b); },
        [&](int a, int b) { return sagitta(radius, 2.0f * kPi / a) + sagitta(radius, kPi / b); });
}

MeshRef capsule(float radius, float height, int segments, int rings) {
    return withLods(
        std::max(3, segments), std::max(2, rings), 8, 4,
        [&](int a, int b) { return capsuleOne(radius, height, a, b); },
        [&](int a, int b) { return sagitta(radius, 2.0f * kPi / a) + sagitta(radius, kPi / b); });
}

MeshRef cylinder(float radius, float height, int segments) {
    return withLods(
        std::max(3, segments), 1, 8, 1, [&](int a, int) { return cylinderOne(radius, height, a); },
        [&](int a, int) { return sagitta(radius, 2.0f * kPi / a); });
}

MeshRef cone(float radius, float height, int segments) {
    return withLods(
        std::max(3, segments), 1, 8, 1, [&](int a, int) { return coneOne(radius, height, a); },
        [&](int a, int) { return sagitta(radius, 2.0f * kPi / a); });
}

MeshRef torus(float R, float r, int segments, int sides) {
    return withLods(
        std::max(3, segments), std::max(3, sides), 12, 6, [&](int a, int b) { return torusOne(R, r, a, b); },
        [&](int a, int b) {
            // The outermost circle has the radius R + r, and there a chord cuts in deepest.
            return sagitta(std::fabs(R) + std::fabs(r), 2.0f * kPi / a) + sagitta(r, 2.0f * kPi / b);
        });
}

MeshRef disc(float radius, int segments) {
    return withLods(
        std::max(3, segments), 1, 8, 1, [&](int a, int) { return discOne(radius, a); },
        [&](int a, int) { return sagitta(radius, 2.0f * kPi / a); });
}

MeshRef bubble(float radius, float height, int rings, int segments) {
    // The rim reaches 1.14 radii; the dome's rings are counted up a quarter turn.
    return withLods(
        std::max(3, segments), std::max(2, rings), 8, 3,
        [&](int a, int b) { return bubbleOne(radius, height, b, a); },
        [&](int a, int b) {
            return sagitta(1.14f * radius, 2.0f * kPi / a) + sagitta(radius, 0.5f * kPi / b);
        });
}

MeshRef lathe(std::span<const Vec2> profile, int segments, bool capTop) {
    float reach = 0.0f;
    for (const Vec2& p : profile)
        reach = std::max(reach, std::fabs(p.x));
    // Only the turn is coarsened: the profile's points are the toy's own.
    return withLods(
        std::max(3, segments), 1, 8, 1, [&](int a, int) { return latheOne(profile, a, capTop); },
        [&](int a, int) { return sagitta(reach, 2.0f * kPi / a); });
}

MeshRef tube(std::span<const Vec3> path, std::span<const float> radii, int sides, bool capped) {
    // Has to match the radius tubeOne falls back to when no radii are given. The widest radius
    // gives the largest error along the tube.
    float reach = radii.empty() ? 0.1f : 0.0f;
    for (float r : radii)
        reach = std::max(reach, r);
    return withLods(
        std::max(3, sides), 1, 6, 1, [&](int a, int) { return tubeOne(path, radii, a, capped); },
        [&](int a, int) { return sagitta(reach, 2.0f * kPi / a); });
}

} // namespace shapes

// Returns the coarsest version whose error on screen stays within the limit, or the mesh itself if
// none does. At 100 pixels per unit and a limit of 1, errors of 0.002, 0.008 and 0.03 become 0.2,
// 0.8 and 3 pixels, so the second is chosen. The mesh's list owns a share in the result, so do not
// hold the reference across a call that clears that list.
Mesh& pickLod(Mesh& mesh, float pixelsPerUnit, float maxErrorPx) {
    // Written as a negation so that a NaN scale also ends here, with full detail.
    if (!(pixelsPerUnit > 0.0f)) return mesh;
    Mesh* best = &mesh;
    for (const MeshRef& lod : mesh.lods) {
        // A version that lacks some of the mesh's blend shapes could not show the same pose, so it
        // is passed over.
        if (lod->blendShapes.size() < mesh.blendShapes.size()) continue;
        if (lod->chordError * pixelsPerUnit > maxErrorPx) break; // finest first: the rest are coarser still
        best = lod.get();
    }
    return *best;
}

} // namespace fb
