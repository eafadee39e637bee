#include "platform/tween/tween.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// One animate pass over 500 running position tweens on 500 objects: the per-frame cost of a busy toy.
void BM_TweenAnimate500Moves(benchmark::State& state) {
    constexpr int kCount = 500;
    fb::World w;
    fb::Tweens& tw = fb::tweens(w);
    for (int i = 0; i < kCount; ++i) {
        fb::Object* o = w.create("o");
        tw.moveLocal(o, {1.0f, float(i), 0.0f}, 2.0f).ease(fb::Ease::OutBack).loops(-1, fb::LoopType::Yoyo);
    }
    tw.animate(1 / 60.f); // past the start: values captured
    for (auto _ : state) {
        tw.animate(1 / 60.f);
        benchmark::ClobberMemory();
    }
    state.counters["per_tween"] = benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenAnimate500Moves);

} // namespace
