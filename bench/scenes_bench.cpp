// Every toy of the catalogue: how long its scene takes to load (build plus first frame) and what one headless
// frame of it costs once it is running.
#include "platform/store/prefs.h"
#include "scenes/catalogue.h"

#include <benchmark/benchmark.h>

#include <string>

namespace fb {
namespace {

void loadToy(benchmark::State& state, const char* scene) {
    resetPrefsInMemory();
    World w;
    w.setFixedFrameTime(1.0f / 60.0f);
    for (auto _ : state) {
        w.loadSceneNow(scene);
        w.step();
    }
}

void toyFrame(benchmark::State& state, const char* scene) {
    resetPrefsInMemory();
    World w;
    w.setFixedFrameTime(1.0f / 60.0f);
    w.loadSceneNow(scene);
    for (int i = 0; i < 30; ++i)
        w.step();
    for (auto _ : state)
        w.step();
}

const bool registered = [] {
    registerGame();
    for (const ToyEntry& t : toyCatalogue()) {
        const std::string family = familyName(t.family);
        benchmark::RegisterBenchmark(("ToyLoad/" + family + "/" + t.scene).c_str(), loadToy, t.scene)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ToyFrame/" + family + "/" + t.scene).c_str(), toyFrame, t.scene)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
} // namespace fb
