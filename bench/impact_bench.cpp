// The punching bag on its joint plus 40 rising balloons: one physics step and frame, headless.
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"
#include "scenes/catalogue.h"
#include "toys/impact/balloons.h"

#include <benchmark/benchmark.h>

namespace fb {
namespace {

void BM_ImpactBagAnd40RisingBalloons(benchmark::State& state) {
    resetPrefsInMemory();
    registerGame();
    World w;
    w.setFixedFrameTime(1.0f / 50.0f); // one physics step a frame
    w.loadSceneNow("RisingBalloons");
    auto* stream = w.findComponent<baloonBrust>();
    stream->cancelInvoke();
    // The bag, as its toy hangs it, punched now and then.
    Object* bag = w.create("bag");
    bag->setPosition({0.0f, -1.0f, 3.0f});
    auto* body = bag->add<Rigidbody>();
    body->mass = 30.0f;
    body->drag = 0.25f;
    bag->add<CapsuleCollider>()->radius = 0.82f;
    bag->add<BallJoint>()->anchor = {0.0f, 3.2f, 0.0f};
    auto topUp = [&] {
        while (static_cast<int>(w.findAllWithTag("baloon").size()) < 40)
            stream->createBalon();
    };
    topUp();
    w.step();
    int n = 0;
    for (auto _ : state) {
        if (++n % 50 == 0) {
            state.PauseTiming();
            topUp();
            body->addForce({0.0f, 0.0f, 100.0f}, ForceMode::Acceleration);
            state.ResumeTiming();
        }
        w.step();
    }
    state.counters["balloons"] = static_cast<double>(w.findAllWithTag("baloon").size());
}
BENCHMARK(BM_ImpactBagAnd40RisingBalloons)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fb
