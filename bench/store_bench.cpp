#include "platform/store/store.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One committed transaction per write: this is the cost a toy pays when it saves a value.
void BM_StoreSetIntDurable(benchmark::State& state) {
    char tmpl[] = "/tmp/fb-store-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temp dir");
        return;
    }
    {
        fb::PrefStore store(std::string(tmpl) + "/prefs.sqlite");
        int32_t i = 0;
        for (auto _ : state)
            store.setInt("counter", ++i);
    }
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_StoreSetIntDurable);

void BM_StoreGetInt(benchmark::State& state) {
    fb::PrefStore store;
    for (int i = 0; i < 64; ++i)
        store.setInt("key" + std::to_string(i), i);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getInt("key42"));
}
BENCHMARK(BM_StoreGetInt);

} // namespace
