#include "platform/core/log.h"
#include "platform/store/store.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

// Soak, not a timing: copies of the game count "AdsCount" up and report each value once its write returned;
// each copy is killed at a random moment, often in the middle of a write. The next start must read at least
// the last acknowledged value (lost counts what it did not) and never move the file aside.
// Run: fb_bench --benchmark_filter=KillDuringWrite
void BM_StoreKillDuringWriteSoak(benchmark::State& state) {
    char tmpl[] = "/tmp/fb-store-soak-XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temp dir");
        return;
    }
    const std::string path = std::string(tmpl) + "/prefs.sqlite";
    std::mt19937 rng(25);
    long kills = 0, increments = 0, lost = 0, movedAside = 0;
    for (auto _ : state) {
        int32_t acknowledged = 0;
        for (int64_t k = 0; k < state.range(0); ++k) {
            int fds[2];
            if (pipe(fds) != 0) break;
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                fb::PrefStore s(path);
                for (;;) {
                    const int32_t n = s.getInt("AdsCount") + 1;
                    s.setInt("AdsCount", n);
                    s.setString("loadScene", "Scene" + std::to_string(n)); // a second key, a growing log
                    if (write(fds[1], &n, sizeof n) != sizeof n) _exit(1);
                }
            }
            close(fds[1]);
            usleep(std::uniform_int_distribution<useconds_t>(500, 6000)(rng));
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            kills += WIFSIGNALED(status) ? 1 : 0;
            int32_t v = 0;
            const int32_t before = acknowledged;
            while (read(fds[0], &v, sizeof v) == sizeof v)
                acknowledged = std::max(acknowledged, v);
            close(fds[0]);
            increments += acknowledged - before;

            fb::Log::clear();
            fb::PrefStore s(path);
            const int32_t stored = s.getInt("AdsCount");
            if (stored < acknowledged) lost += acknowledged - stored;
            movedAside += fb::Log::contains("kept aside") ? 1 : 0;
            acknowledged = std::max(acknowledged, stored); // a write that landed unacknowledged counts on
        }
    }
    state.counters["kills"] = static_cast<double>(kills);
    state.counters["increments"] = static_cast<double>(increments);
    state.counters["lost"] = static_cast<double>(lost);
    state.counters["moved_aside"] = static_cast<double>(movedAside);
    if (lost || movedAside) state.SkipWithError("acknowledged values were lost");
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_StoreKillDuringWriteSoak)->Arg(1200)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
