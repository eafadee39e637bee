// Worlds only the benchmark draws, never in the game's scene list: the floor every frame stands on and the
// fixed comparison scene that `bench/render_bench.cpp` and `fidgetbox --bench` both time.
#pragma once
#include "platform/core/world.h"

namespace fb {

// One quad in the game's lit material filling the whole view, one directional light, no shadow caster: the
// least a lit frame of the game's renderer costs, beside the minimal shader's floor.
void buildMaterialQuadScene(World& w);

// A spinner (hub and three arms of about 1,000 triangles each) on a floor, 50 more spheres sharing one mesh
// and material, one directional light, a 60-degree camera at (0, 3, 6) looking at the origin; 52k triangles
// and one shadow map.
void buildComparisonScene(World& w);

} // namespace fb
