// One headless frame of a busy scene: 2,000 objects with a behaviour each (a little work per update, a
// sequence on every tenth) and 500 running tweens.
#include "platform/core/world.h"
#include "platform/tween/tween.h"

#include <benchmark/benchmark.h>

using namespace fb;

namespace {

struct Bobber : Behaviour {
    float phase = 0.0f;
    void update() override {
        phase += world().time().deltaTime;
        Vec3 p = object()->localPosition();
        p.y = phase - static_cast<float>(static_cast<int>(phase));
        object()->setLocalPosition(p);
    }
    Seq pulse() {
        for (;;) {
            object()->setLocalScale(Vec3(1.1f));
            co_await waitSeconds(0.25f);
            object()->setLocalScale(Vec3(1.0f));
            co_await nextFrame();
        }
    }
};

void BM_HeadlessFrame(benchmark::State& state) {
    World w;
    w.setFixedFrameTime(1.0f / 60.0f);
    Tweens& tw = w.system<Tweens>();
    for (int i = 0; i < 2000; ++i) {
        Object* o = w.create("o" + std::to_string(i));
        auto* b = o->add<Bobber>();
        if (i % 10 == 0) b->startSequence(b->pulse());
        if (i < 500) tw.moveLocal(o, Vec3(0, 0, 5), 1.0f).loops(-1, LoopType::Yoyo);
    }
    for (auto _ : state)
        w.step();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace
