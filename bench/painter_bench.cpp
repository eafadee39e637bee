// Painting pictures on the CPU: 32 different 256 x 256 pictures of the kind toys make (a gradient card, a
// shaded face with eyes and a stroked smile, a caption), and registering them again once they are made.
#include "platform/render/pictures.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace fb;

void paintCard(Painter& p, int i) {
    const float hue = i / 32.0f;
    const Color a(0.5f + 0.5f * hue, 0.8f, 1.0f - 0.5f * hue, 1), b(0.3f, 0.4f + 0.4f * hue, 0.9f, 1);
    p.fill(Path().roundedRect({4, 4}, {248, 248}, 36), Paint::linear({0, 0}, {0, 256}, a, b));
    p.fill(Path().circle({128, 112}, 80 + i % 5),
           Paint::radial({104, 84}, 110, {1, 0.95f, 0.5f, 1}, {1, 0.55f, 0.1f, 1}));
    for (float x : {98.0f, 158.0f})
        p.fill(Path().ellipse({x, 96}, {9, 13}), Color(0.15f, 0.08f, 0.05f, 1));
    p.stroke(Path().arc({128, 112}, 46, 25.0f + i, 155.0f - i), Color(0.45f, 0.12f, 0.05f, 1), {.width = 8});
    p.stroke(Path().roundedRect({4, 4}, {248, 248}, 36), Color(1, 1, 1, 0.8f), {.width = 4});
    p.text("Toy " + std::to_string(i), {128, 236}, 30, TextAlign::Bottom, Color(0.1f, 0.1f, 0.25f, 1));
}

void BM_Paint32Pictures256(benchmark::State& state) {
    std::vector<Image2D> images(32);
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i) {
            images[i] = makeImage(256, 256);
            Painter p(images[i]);
            paintCard(p, i);
        }
        benchmark::DoNotOptimize(images.back().data.data());
    }
}
BENCHMARK(BM_Paint32Pictures256)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A scene builder run again asks for the 32 pictures by name: they are found, not painted.
void BM_Paint32PicturesAgainCached(benchmark::State& state) {
    Pictures::clear();
    auto all = [] {
        for (int i = 0; i < 32; ++i)
            Pictures::paint("card" + std::to_string(i), 256, 256, [i](Painter& p) { paintCard(p, i); });
    };
    all();
    for (auto _ : state)
        all();
    Pictures::clear();
}
BENCHMARK(BM_Paint32PicturesAgainCached)->Unit(benchmark::kMicrosecond);

} // namespace
