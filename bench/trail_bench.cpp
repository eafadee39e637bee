// A 256-point trail sampled once a frame while its object moves: the cost of keeping the ink behind a nib.
#include "platform/core/world.h"
#include "platform/render/trail.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace fb;

void BM_TrailUpdate256(benchmark::State& state) {
    World w;
    Object* o = w.create("Nib");
    auto* t = o->add<TrailRenderer>();
    t->maxPoints = 256;
    t->time = 1000.0f; // keep every point: the ring stays full
    t->minVertexDistance = 0.001f;
    float now = 0.0f;
    for (int i = 0; i < 300; ++i) {
        o->setPosition({std::cos(i * 0.1f), std::sin(i * 0.1f), 0.0f});
        t->sample(now += 0.016f);
    }
    int i = 0;
    for (auto _ : state) {
        o->setPosition({std::cos(i * 0.1f), std::sin(i * 0.1f), 0.0f});
        t->sample(now += 0.016f);
        ++i;
        benchmark::DoNotOptimize(t->pointCount());
    }
}
BENCHMARK(BM_TrailUpdate256);

} // namespace
