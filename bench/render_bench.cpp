// Frame time of a fixed comparison scene: a spinner (hub and three arms of about 1,000 triangles each) on a
// floor, 50 more spheres sharing one mesh and material, one directional light, a 60-degree camera at
// (0, 3, 6) looking at the origin; 300 frames at 540x960. With no display it runs on SDL's offscreen driver.
#include "platform/core/camera.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/window/window.h"

#include <benchmark/benchmark.h>
#include <glm/gtx/quaternion.hpp>

namespace {

using namespace fb;

struct Spin : Behaviour {
    float speed = 240.0f;
    void update() override { object()->rotate(Vec3(0, speed * world().time().deltaTime, 0)); }
};

void buildScene(World& w) {
    Object* cam = w.create("Camera");
    cam->add<Camera>()->fieldOfView = 60.0f;
    cam->setPosition({0, 3, 6});
    cam->setRotation(glm::quatLookAtLH(glm::normalize(-cam->position()), kUp));
    Object* sun = w.create("Sun");
    sun->add<Light>()->intensity = 1.0f;
    sun->setRotation(quatFromEuler({50, 150, 0}));

    Object* floor = w.create("Floor");
    auto* fr = floor->add<MeshRenderer>();
    fr->mesh = shapes::plane({14, 14});
    fr->material = makeMaterial("Floor", {0.94f, 0.92f, 0.9f, 1}, 0.2f);

    // Lying flat, turning about the vertical.
    Object* spinner = w.create("Spinner");
    spinner->setPosition({0, 0.32f, 0.8f});
    spinner->add<Spin>();
    Object* hub = w.create("Hub", spinner);
    auto* hr = hub->add<MeshRenderer>();
    hr->mesh = shapes::cylinder(0.35f, 0.25f, 250); // 1,000 triangles
    hr->material = makeMaterial("Hub", {0.25f, 0.6f, 1.0f, 1}, 0.85f);
    auto arm = shapes::sphere(0.3f, 32, 16); // 960 triangles
    auto armMat = makeMaterial("Arm", {1.0f, 0.4f, 0.5f, 1}, 0.9f);
    for (int i = 0; i < 3; ++i) {
        Object* a = w.create("Arm", spinner);
        const float t = i * 2.0943951f;
        a->setLocalPosition({std::cos(t) * 0.75f, 0, std::sin(t) * 0.75f});
        auto* r = a->add<MeshRenderer>();
        r->mesh = arm;
        r->material = armMat;
    }

    auto ball = shapes::sphere(0.22f, 32, 16);
    auto ballMat = makeMaterial("Ball", {1.0f, 0.8f, 0.25f, 1}, 0.8f);
    for (int i = 0; i < 50; ++i) {
        Object* b = w.create("Ball");
        b->setPosition({-2.7f + (i % 10) * 0.6f, 0.22f, -0.6f - (i / 10) * 0.7f});
        auto* r = b->add<MeshRenderer>();
        r->mesh = ball;
        r->material = ballMat;
    }
}

void BM_ComparisonScene(benchmark::State& state) {
    for (auto _ : state) {
        World w;
        buildScene(w);
        const FrameStats s = benchWindow(w, 300, 540, 960);
        if (!s.ok) {
            state.SkipWithError("no GL context");
            return;
        }
        state.counters["median_ms"] = s.medianMs;
        state.counters["p90_ms"] = s.p90Ms;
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
        buildScene(w);
        w.step(1.0f / 60.0f);
        if (!renderScreenshot(w, "render_bench.png", 540, 960)) state.SkipWithError("no GL context");
    }
}
BENCHMARK(BM_ComparisonScreenshot)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
