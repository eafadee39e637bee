// Triangle meshes: vertex data the game may edit, blend shapes, and procedural shapes for the toys.
//
// [SECTION] Mesh: positions, normals, uvs, optional colours, indices, blend shapes, edit revision
// [SECTION] blend shapes on the CPU
// [SECTION] procedural shapes
//
// Winding: front faces are counter-clockwise as seen on screen. In the engine's left-handed world that makes
// a triangle's outward normal cross(c - a, b - a) (triangleNormal below), which every generator and
// recalculateNormals follow. All shapes are centred on the origin with +Y up unless said otherwise.
#pragma once
#include "platform/core/math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

// Outward normal (not normalised) of a counter-clockwise front face.
inline Vec3 triangleNormal(Vec3 a, Vec3 b, Vec3 c) {
    return glm::cross(c - a, b - a);
}

struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
};

// A morph target: per-vertex offsets reached at weight 100.
struct BlendShape {
    std::string name;
    std::vector<Vec3> deltaPositions;
    std::vector<Vec3> deltaNormals;
};

// [SECTION] Mesh
// Copies are independent meshes (a toy that deforms its own instance copies the shared one first); the
// renderer keeps one GPU copy per mesh and uploads it again when the revision changes.
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors; // empty: the material colour alone
    std::vector<uint32_t> indices;
    std::vector<BlendShape> blendShapes;

    Mesh() = default;
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);

    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }

    // After editing vertices: recomputes normals (unless told not to) and bounds, and tells the renderer to
    // upload again. Cheap enough to call every frame; it allocates only the first time.
    void markModified(bool recomputeNormals = true);
    // The same after moving vertices only (same count, same triangles, uvs, colours and blend shapes): the
    // renderer then rewrites just the vertex buffer in place, the per-frame path of a deforming mesh.
    void markVerticesModified(bool recomputeNormals = true);
    uint32_t revision() const { return revision_; }
    uint32_t vertexRevision() const { return vertexRevision_; }
    // Unique per mesh object, never reused: the renderer's key for the GPU copy.
    uint64_t id() const { return id_; }

    // Smooth normals, area weighted; vertices at the same position (seams) share them.
    void recalculateNormals();
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    int blendShapeIndex(std::string_view shapeName) const;
    // Adds a shape reaching `targetPositions` at 100; its normal deltas come from the target's own normals.
    int addBlendShape(std::string shapeName, const std::vector<Vec3>& targetPositions);

    // Appends another mesh's triangles (its blend shapes are dropped; both must agree on colours).
    void append(const Mesh& other, const Mat4& transform = Mat4(1.0f));

    // Coarser versions for where it is drawn small, finest first, as the shape generators make them, and how
    // far (in its own units) the facets of each stray from the true surface. Not copied and dropped on an
    // edit: they would no longer match.
    std::vector<std::shared_ptr<Mesh>> lods;
    float chordError = 0.0f;

  private:
    static uint64_t nextId();
    uint64_t id_ = nextId();
    uint32_t revision_ = 1;
    uint32_t vertexRevision_ = 0;
    Bounds bounds_;
    // Reused by recalculateNormals so per-frame edits do not allocate.
    std::vector<uint32_t> weld_;
    std::vector<Vec3> accum_;
    size_t weldIndexCount_ = 0;
};

using MeshRef = std::shared_ptr<Mesh>;

// How far facets may stray from the true outline where they show, in pixels: under this the steps of a
// silhouette do not show.
inline constexpr float kLodMaxErrorPx = 0.75f;
// The coarsest of `mesh` and its lods whose facets stray at most `maxErrorPx` at `pixelsPerUnit` screen
// pixels per unit of the mesh (0 or less: the mesh itself). A lod without the mesh's blend shapes is skipped.
Mesh& pickLod(Mesh& mesh, float pixelsPerUnit, float maxErrorPx = kLodMaxErrorPx);

// [SECTION] blend shapes on the CPU
// Positions and normals with the weights applied (percent, never clamped: 109 goes 9% past the target,
// negative goes the other way). Missing weights count as 0; outputs are resized to the vertex count.
void evaluateBlendShapes(const Mesh& mesh, std::span<const float> weights, std::vector<Vec3>& outPositions,
                         std::vector<Vec3>& outNormals);

// [SECTION] procedural shapes
namespace shapes {
MeshRef box(Vec3 size = Vec3(1.0f));
MeshRef roundedBox(Vec3 size = Vec3(1.0f), float radius = 0.1f, int segments = 4);
// The round shapes below keep coarser versions of themselves (Mesh::lods) for where they are drawn small.
// UV sphere; 32 x 16 gives 960 triangles.
MeshRef sphere(float radius = 0.5f, int segments = 32, int rings = 16);
// Height from end to end, along Y.
MeshRef capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
MeshRef cylinder(float radius = 0.5f, float height = 1.0f, int segments = 32);
MeshRef cone(float radius = 0.5f, float height = 1.0f, int segments = 32);
// A ring around the Y axis.
MeshRef torus(float majorRadius = 0.5f, float minorRadius = 0.15f, int segments = 40, int sides = 16);
// In the XZ plane facing +Y.
MeshRef plane(Vec2 size = Vec2(10.0f), int subdivisions = 1);
MeshRef disc(float radius = 0.5f, int segments = 48);
// In the XY plane facing -Z (towards a default camera).
MeshRef quad(Vec2 size = Vec2(1.0f));
// A pop-it bubble standing on the XZ plane: a collar (a third of `height`) with a narrow flat rim, and the
// dome on it. Blend shape 0 "pressed" turns the dome into a dimple whose middle is 12% of the height above
// the sheet (y 0) at 100; weights past 100 press it deeper (reaching the sheet near 113).
MeshRef bubble(float radius = 0.5f, float height = 0.3f, int rings = 10, int segments = 32);

// A profile of (radius, height) points revolved about Y (pins, glasses, bowls, bottles, bulbs, balloons).
// The outside lies to the right of the walk along the profile: bottom to top up an outer wall, back down an
// inner one. Smooth normals along the profile; a point given twice in a row is a sharp edge. An end of the
// profile off the axis is closed by a flat disc (the base always, the top when capTop).
MeshRef lathe(std::span<const Vec2> profile, int segments = 32, bool capTop = true);
// A circle swept along a path with a radius per point (stems, tentacles, tails, pipes): rings turned along
// the path without twist (parallel transport), smooth normals that follow a changing radius, both ends closed
// by flat discs when capped. `radii` may hold one radius for the whole path.
MeshRef tube(std::span<const Vec3> path, std::span<const float> radii, int sides = 16, bool capped = true);
} // namespace shapes

} // namespace fb
