// Pre-broken objects: a flat, convex outline cut into convex fragments by a seeded Voronoi split, each a
// prism of the slab with its broken inner faces. The fragments sit in place as the whole object (seamless:
// their front and back faces share one planar mapping of the outline) until something frees them.
//
//   auto pieces = fracture::shatterSlab(fracture::circleOutline(1.0f, 40), 0.08f, 24, seed);
//   fracture::addFragments(w, plate, pieces, china);   // children "Shard1".., each held still
//   // ...and when it breaks: enable each child's MeshCollider, make its Rigidbody dynamic.
#pragma once
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fb::fracture {

struct Fragment {
    MeshRef mesh;           // about its own centre
    Vec3 center{0.0f};      // in the slab's frame
    std::vector<Vec3> hull; // the prism's corners about `center`: the convex collider's points
    float area = 0.0f;      // of its face
    float volume = 0.0f;
};

// Look of the broken faces: the mesh's vertex colour there (front and back are white, so the material and
// its picture show through unchanged).
inline constexpr Color kInnerFace{0.90f, 0.88f, 0.84f, 1.0f};

// A regular polygon of `sides` corners, counter-clockwise in XY.
std::vector<Vec2> circleOutline(float radius, int sides = 40);

// Cuts a convex outline (counter-clockwise in XY) into `pieces` Voronoi cells of seeds drawn in it from
// `seed`, and makes each a prism from z = -thickness/2 (the front, facing -Z) to +thickness/2. The front
// and back faces map the outline's bounds to uv 0..1 (v down); the inner faces map to the middle of it.
// The same outline, pieces and seed give the same fragments.
std::vector<Fragment> shatterSlab(std::span<const Vec2> outline, float thickness, int pieces, uint32_t seed);

// One child of `parent` per fragment ("Shard1".."ShardN"), at its centre, drawn with `look`, with a convex
// MeshCollider that is off and a kinematic Rigidbody without gravity of mass `massEach`: held still inside
// the whole object until freed. Returns the children in fragment order.
std::vector<Object*> addFragments(World& w, Object& parent, std::span<const Fragment> fragments,
                                  const MaterialRef& look, float massEach = 0.05f);

} // namespace fb::fracture
