// The popcorn oven with its button held for 20 s (target: a headless frame under 1 ms): a steady stream of
// kernels dropping, popping and jumping, each gone a few seconds after its pop.
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "scenes/catalogue.h"
#include "toys/nature/popcorn.h"

#include <benchmark/benchmark.h>

namespace fb {
namespace {

void BM_PopcornOvenHeldFrame(benchmark::State& state) {
    resetPrefsInMemory();
    registerGame();
    World w;
    w.setFixedFrameTime(1.0f / 60.0f);
    w.loadSceneNow("PopcornOven");
    w.step();
    // The finger on the oven: down (one kernel), then the button's own stream, held throughout.
    w.input().setPointer(true, w.screenSize() * 0.5f);
    w.step();
    w.find("ovenScript")->get<ovenScript>()->create();
    for (int i = 0; i < 20 * 60; ++i)
        w.step();
    for (auto _ : state)
        w.step();
    state.counters["objects"] = static_cast<double>(w.objectCount());
}
BENCHMARK(BM_PopcornOvenHeldFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fb
