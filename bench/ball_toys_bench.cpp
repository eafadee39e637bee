// The ball toys at their busiest: one headless frame of the glass holding 149 balls (poured as the toy pours
// them, and all made at once), and of the lane while the pins are falling (the ball swept as a fast body).
#include "platform/core/input.h"
#include "platform/store/prefs.h"
#include "scenes/catalogue.h"
#include "toys/motion/ball_dispensers.h"
#include "toys/motion/bowling.h"

#include <benchmark/benchmark.h>

namespace fb {
namespace {

World& fixedWorld(World& w) {
    resetPrefsInMemory();
    registerGame();
    w.setFixedFrameTime(1.0f / 60.0f);
    return w;
}

// A worst case the toy never meets: 148 balls made in one frame, overlapping, so the pile keeps churning.
void BM_BallGlassFullAllAtOnceFrame(benchmark::State& state) {
    World w;
    fixedWorld(w).loadSceneNow("BallGlass");
    auto* toy = w.findComponent<ball2D>();
    for (int i = 0; i < 40; ++i)
        w.step();
    for (int i = 0; i < ball2D::kFull - 1; ++i)
        toy->createBalls();
    for (int i = 0; i < 30; ++i)
        w.step();
    for (auto _ : state)
        w.step();
}
BENCHMARK(BM_BallGlassFullAllAtOnceFrame)->Unit(benchmark::kMicrosecond);

// The full glass as a player fills it: ten balls a second up to 149, then a frame of the settled pile.
void BM_BallGlassFullFrame(benchmark::State& state) {
    World w;
    fixedWorld(w).loadSceneNow("BallGlass");
    auto* toy = w.findComponent<ball2D>();
    for (int i = 0; i < 40; ++i)
        w.step();
    for (int i = 0; i < ball2D::kFull - 1; ++i) {
        toy->createBalls();
        for (int f = 0; f < 6; ++f)
            w.step();
    }
    for (int i = 0; i < 300; ++i)
        w.step();
    for (auto _ : state)
        w.step();
}
BENCHMARK(BM_BallGlassFullFrame)->Unit(benchmark::kMicrosecond);

// Each pass: a fresh lane, the first shot, and the ball rolled up to the head pin (untimed); then the 30
// frames in which the pins fall (timed, reported per frame).
void BM_BowlingPinsFallingFrame(benchmark::State& state) {
    World w;
    fixedWorld(w);
    for (auto _ : state) {
        state.PauseTiming();
        w.loadSceneNow("Bowling");
        for (int i = 0; i < 10; ++i)
            w.step();
        if (Object* ball = w.find("Bowling Ball"))
            if (auto* shot = ball->get<Ball>()) {
                shot->SetPower();
                shot->Shoot();
            }
        for (int i = 0; i < 18; ++i)
            w.step();
        state.ResumeTiming();
        for (int i = 0; i < 30; ++i)
            w.step();
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_BowlingPinsFallingFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fb
