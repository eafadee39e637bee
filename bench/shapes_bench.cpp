// Turned and swept meshes, 2,000 triangles each (target: under 0.5 ms): a bowling pin's lathe and a
// tentacle's tube.
#include "platform/render/mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace fb;

// A pin: 21 profile points x 50 segments = 2,000 triangles (and a base disc).
void BM_ShapesLathe2000Triangles(benchmark::State& state) {
    std::vector<Vec2> profile;
    for (int i = 0; i <= 20; ++i) {
        const float t = float(i) / 20;
        profile.push_back(
            {0.03f + 0.03f * std::sin(3.0f * t + 0.4f) * (1.0f - t * t) + 0.01f * (1 - t), 0.38f * t});
    }
    profile.back().x = 0.0f; // a rounded head closing on the axis
    int tris = 0;
    for (auto _ : state) {
        MeshRef m = shapes::lathe(profile, 50);
        tris = m->triangleCount();
        benchmark::DoNotOptimize(m);
    }
    state.counters["triangles"] = tris;
}
BENCHMARK(BM_ShapesLathe2000Triangles)->Unit(benchmark::kMicrosecond);

// A tentacle: 21 path points along a curl, 50 sides = 2,000 triangles (and two end discs).
void BM_ShapesTube2000Triangles(benchmark::State& state) {
    std::vector<Vec3> path;
    std::vector<float> radii;
    for (int i = 0; i <= 20; ++i) {
        const float t = float(i) / 20;
        path.push_back({0.3f * std::sin(4.0f * t), t, 0.3f * (1.0f - std::cos(4.0f * t))});
        radii.push_back(0.08f * (1.0f - 0.7f * t));
    }
    int tris = 0;
    for (auto _ : state) {
        MeshRef m = shapes::tube(path, radii, 50);
        tris = m->triangleCount();
        benchmark::DoNotOptimize(m);
    }
    state.counters["triangles"] = tris;
}
BENCHMARK(BM_ShapesTube2000Triangles)->Unit(benchmark::kMicrosecond);

} // namespace
