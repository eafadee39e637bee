// A deforming mesh's frame: the slime's springs over every vertex, then normals and bounds, as a squished
// blob runs each frame (the upload that follows is the vertex buffer alone).
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "toys/cutting/slime.h"

#include <benchmark/benchmark.h>

namespace fb {
namespace {

void BM_SlimeSpringsAndNormals2500(benchmark::State& state) {
    World w;
    w.setFixedFrameTime(1.0f / 60.0f);
    Object* blob = w.create("Slime");
    auto* r = blob->add<MeshRenderer>();
    r->mesh = shapes::sphere(1.0f, 70, 35); // 71 x 36 = 2,556 vertices
    auto* deformer = blob->add<MeshDeformer>();
    w.step();
    state.counters["vertices"] = static_cast<double>(deformer->mesh()->vertexCount());
    for (auto _ : state) {
        // A finger keeps pressing, so the springs never come to rest.
        deformer->AddDeformingForce(Vec3(0.0f, 0.0f, -1.2f), 10.0f);
        w.step();
    }
}
BENCHMARK(BM_SlimeSpringsAndNormals2500)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fb
