/*
 * Builds the meshes, materials and scene objects that the slicing toys are assembled from. block()
 * and tube() append vertices surface by surface with hand-set normals, let grid() join them into
 * triangles, and finish with orient(), which reads those normals to settle the winding. addLean()
 * and addBend() store a moved copy of a mesh's positions as a blend shape, so they come after the
 * mesh has its final form. piece() then hangs a finished mesh and material on a new object.
 * Nothing is kept between calls.
 */
#include "scenes/cutting/slicing_parts.h"

#include "platform/audio/audio.h"
#include "scenes/common/stage.h"
#include "sounds/sounds.h"

#include <cmath>
#include <memory>

namespace fb::slicing {

namespace {

constexpr float kPi = 3.14159265f;

// Triangles turned to face the way their vertex normals point, so generators only get normals right.
void orient(Mesh& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        // References into the index list, so the swap below reverses the triangle in place.
        uint32_t& b = m.indices[t + 1];
        uint32_t& c = m.indices[t + 2];
        const uint32_t a = m.indices[t];
        const Vec3 fn = triangleNormal(m.positions[a], m.positions[b], m.positions[c]);
        // The sum stands in for the average: only its sign against the face normal matters, so it
        // needs no normalizing.
        const Vec3 vn = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::dot(fn, vn) < 0.0f) std::swap(b, c);
    }
}

// A grid of (nu + 1) x (nv + 1) vertices, quads between them.
void grid(Mesh& m, uint32_t first, int nu, int nv) {
    // Expects the vertices row by row from `first`, the nu direction running fastest. With nu = 2
    // and first = 0, cell r = 1, c = 0 gets a = 3, b = 4, d = 6, e = 7.
    const int cols = nu + 1;
    for (int r = 0; r < nv; ++r)
        for (int c = 0; c < nu; ++c) {
            const uint32_t a = first + static_cast<uint32_t>(r * cols + c);
            const uint32_t b = a + 1, d = a + static_cast<uint32_t>(cols), e = d + 1;
            m.indices.insert(m.indices.end(), {a, b, e, a, e, d});
        }
}

float hash(Vec3 p, uint32_t seed) {
    // Positions rounded so that the copies of one corner on different faces jitter alike.
    const int32_t x = static_cast<int32_t>(std::lround(p.x * 1000.0f));
    const int32_t y = static_cast<int32_t>(std::lround(p.y * 1000.0f));
    const int32_t z = static_cast<int32_t>(std::lround(p.z * 1000.0f));
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
                 static_cast<uint32_t>(y) * 0xC2B2AE35u ^ static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    // The result is taken from the low 16 bits, so the shifts fold the high bits down into them
    // first.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // Maps 0..65535 onto -1..1, both ends included.
    return static_cast<float>(h & 0xFFFFu) / 65535.0f * 2.0f - 1.0f;
}

} // namespace

// `from` and `to` must differ, as a zero direction cannot be normalized. From (0, 7.5, -6.2) to
// the origin, the pitch is about +50.4 (looking down) and the yaw 0. Roll stays 0.
Vec3 lookEuler(Vec3 from, Vec3 to) {
    const Vec3 d = glm::normalize(to - from);
    // Rounding can leave d.y a hair beyond 1, where asin gives NaN; hence the clamp.
    const float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 57.29578f;
    const float yaw = std::atan2(d.x, d.z) * 57.29578f;
    return {pitch, yaw, 0.0f};
}

MaterialRef matte(const std::string& name, Color color, const std::string& texture, float scale) {
    auto m = makeMaterial(name, color, 0.08f);
    m->texture = texture;
    m->textureScale = Vec2(scale);
    return m;
}

MaterialRef glossy(const std::string& name, Color color, float smoothness) {
    return makeMaterial(name, color, smoothness);
}

MaterialRef steel(const std::string& name, bool brushed) {
    auto m = makeMaterial(name, glm::mix(palette::steel, palette::white, 0.35f), brushed ? 0.78f : 0.92f);
    m->metallic = 0.35f;
    if (brushed) m->texture = "brushed";
    return m;
}

MaterialRef jelly(const std::string& name, Color color, float alpha, float smoothness) {
    auto m = makeMaterial(name, withAlpha(color, alpha), smoothness);
    // At alpha 1 or above the material stays opaque.
    m->transparent = alpha < 1.0f;
    return m;
}

MeshRef block(Vec3 lo, Vec3 size, glm::ivec3 cells, float grain, uint32_t seed) {
    auto m = std::make_shared<Mesh>();
    m->name = "Block";
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Vec3 hi = lo + size;
    for (const Vec3& n : axes) {
        // The two axes across this face and their cell counts.
        const int a = std::fabs(n.x) > 0.5f ? 1 : 0;
        const int b = std::fabs(n.z) > 0.5f ? 1 : 2;
        // A count of 0 or less becomes one cell, which also keeps the divisions below from
        // dividing by zero.
        const int nu = std::max(1, cells[a]), nv = std::max(1, cells[b]);
        // The axis the face looks along; a, b and k together cover x, y and z once each.
        const int k = std::fabs(n.x) > 0.5f ? 0 : std::fabs(n.y) > 0.5f ? 1 : 2;
        const uint32_t first = static_cast<uint32_t>(m->positions.size());
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) {
                Vec3 p;
                p[k] = n[k] > 0 ? hi[k] : lo[k];
                p[a] = lo[a] + size[a] * static_cast<float>(i) / static_cast<float>(nu);
                p[b] = lo[b] + size[b] * static_cast<float>(j) / static_cast<float>(nv);
                if (grain > 0.0f) {
                    // Chosen by height, not by face, so the top edge vertices of the side faces
                    // move exactly as far as their twins on the top face and no gap opens. A grain
                    // of 0.05 gives up to 0.1 here.
                    const float g = p.y > hi.y - 1e-4f ? 2.0f * grain : grain;
                    // All three hashes see the unmoved p, since the addition happens after they
                    // are computed.
                    p += g * Vec3(hash(p, seed), hash(p, seed + 1), hash(p, seed + 2));
                }
                m->positions.push_back(p);
                m->normals.push_back(n);
                m->uvs.push_back({p[a] * 0.25f, p[b] * 0.25f});
            }
        grid(*m, first, nu, nv);
    }
    // Must precede recalculateNormals(): it relies on the flat face normals written above.
    orient(*m);
    m->recalculateNormals();
    m->markModified(false);
    return m;
}

// The pivot's x holds a y coordinate and its y holds a z. At 90 degrees a point 1 above the pivot
// lands 1 in front of it, at -z.
void addLean(Mesh& m, Vec2 pivot, float degrees) {
    const float t = degrees * kPi / 180.0f;
    const float c = std::cos(t), s = std::sin(t);
    std::vector<Vec3> target(m.positions);
    for (Vec3& p : target) {
        const float y = p.y - pivot.x, z = p.z - pivot.y;
        p.y = pivot.x + y * c + z * s;
        p.z = pivot.y - y * s + z * c;
    }
    m.addBlendShape("lean", target);
}

MeshRef tube(float outer, float inner, float length, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Tube";
    // addBend() can only curve the walls where there are vertex rows, so a tube meant to bend
    // needs several rings.
    rings = std::max(1, rings);
    const float h = length * 0.5f;
    auto wall = [&](float r, float sign) {
        const uint32_t first = static_cast<uint32_t>(m->positions.size());
        for (int j = 0; j <= rings; ++j)
            for (int i = 0; i <= segments; ++i) {
                const float phi = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
                const Vec3 n(0.0f, std::cos(phi), std::sin(phi));
                const float x = -h + length * static_cast<float>(j) / static_cast<float>(rings);
                m->positions.push_back(Vec3(x, 0.0f, 0.0f) + n * r);
                m->normals.push_back(n * sign);
                m->uvs.push_back({static_cast<float>(i) / static_cast<float>(segments), x / length});
            }
        grid(*m, first, segments, rings);
    };
    wall(outer, 1.0f);
    wall(inner, -1.0f);
    for (float end : {-h, h}) {
        // The rims get vertices of their own because their normals point along x, giving a hard
        // edge against the walls.
        const uint32_t first = static_cast<uint32_t>(m->positions.size());
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= segments; ++i) {
                const float phi = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
                const float r = j ? outer : inner;
                m->positions.push_back({end, std::cos(phi) * r, std::sin(phi) * r});
                m->normals.push_back({end < 0 ? -1.0f : 1.0f, 0.0f, 0.0f});
                m->uvs.push_back(
                    {static_cast<float>(i) / static_cast<float>(segments), static_cast<float>(j)});
            }
        grid(*m, first, segments, 1);
    }
    orient(*m);
    m->markModified(false);
    return m;
}

// `length` should be the mesh's extent along x, so each end turns by half of `degrees`. For length
// 3.1416 and 90 degrees the radius is 2, and the axis end at x = 1.571 moves to about (1.414,
// 0.586). Negative degrees bend towards -y.
void addBend(Mesh& m, float length, float degrees) {
    const float theta = degrees * kPi / 180.0f;
    // A nearly straight bend would need an endless radius; the mesh then gets no "bend" shape at
    // all.
    if (std::fabs(theta) < 1e-5f) return;
    const float radius = length / theta; // the axis keeps its length
    std::vector<Vec3> target(m.positions);
    for (Vec3& p : target) {
        const float a = p.x / radius; // angle along the arc
        const float r = radius - p.y; // the inside of the bend is +y
        p = Vec3(r * std::sin(a), radius - r * std::cos(a), p.z);
    }
    m.addBlendShape("bend", target);
}

// Radius 3 with height 0.28 reaches only 0.84 above and below the centre. Squashing alters the
// slopes, so the sphere's normals must be computed anew.
MeshRef blob(float radius, float height, int segments, int rings) {
    MeshRef m = shapes::sphere(radius, segments, rings);
    for (Vec3& p : m->positions)
        p.y *= height;
    m->recalculateNormals();
    m->markModified(false);
    return m;
}

void toolPickup::onPointerDown() {
    if (AudioSource* s = clink.get()) s->play();
}

void clinkOnTouch(World& w, Object* tool) {
    tool->add<toolPickup>()->clink = soundChild(w, tool, "Clink", sounds::click(sounds::ClickKind::Hard, 3));
}

MeshRenderer* show(Object* o, MeshRef mesh, MaterialRef mat) {
    auto* r = o->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(mat);
    return r;
}

// Position and angles are relative to the parent, so tilting a parent carries its pieces along.
Object* piece(World& w, std::string name, Object* parent, MeshRef mesh, MaterialRef mat, Vec3 pos,
              Vec3 euler) {
    Object* o = w.create(std::move(name), parent);
    o->setLocalPosition(pos);
    o->setLocalEulerAngles(euler);
    show(o, std::move(mesh), std::move(mat));
    return o;
}

} // namespace fb::slicing
