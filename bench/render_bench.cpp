// Frame time of the fixed comparison scene (app/bench_scenes.h, also in `fidgetbox --bench`); 300 frames at
// 540x960. With no display it runs on SDL's offscreen driver.
#include "app/bench_scenes.h"
#include "platform/window/window.h"

#include <benchmark/benchmark.h>

namespace {

using namespace fb;

void BM_ComparisonScene(benchmark::State& state) {
    for (auto _ : state) {
        World w;
        buildComparisonScene(w);
        const FrameStats s = benchWindow(w, 300, 540, 960);
        if (!s.ok) {
            state.SkipWithError("no GL context");
            return;
        }
        state.counters["median_ms"] = s.medianMs;
        state.counters["p90_ms"] = s.p90Ms;
        state.counters["p99_ms"] = s.p99Ms;
        state.counters["max_ms"] = s.maxMs;
        state.counters["startup_ms"] = s.startupMs;
        state.counters["pipelined_ms"] = s.pipelinedMs;
    }
}
BENCHMARK(BM_ComparisonScene)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same scene drawn into a screenshot, for looking at what the benchmark measures.
void BM_ComparisonScreenshot(benchmark::State& state) {
    for (auto _ : state) {
        World w;
        buildComparisonScene(w);
        w.step(1.0f / 60.0f);
        if (!renderScreenshot(w, "render_bench.png", 540, 960)) state.SkipWithError("no GL context");
    }
}
BENCHMARK(BM_ComparisonScreenshot)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
