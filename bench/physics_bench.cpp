// Physics frame cost, each frame one 0.02 s step plus 10 pick rays (target: under 1 ms on one core):
// 200 dynamic bodies in a bin kept tumbling by a kinematic stirrer, the same pile left alone (awake, balls
// rolling), and a pile of boxes asleep. Also one ray alone, and a 2D pile; the pile with 20 fast bodies
// (continuous collision), and five hanging click balls (target: one step under 0.2 ms).
#include "platform/physics/physics.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace fb;

constexpr float kStep = 0.02f;

struct Bin {
    World w;
    Object* stirrer = nullptr;
    float angle = 0.0f;

    std::vector<Rigidbody*> fast;

    Bin(bool stir, bool balls, int fastBodies = 0) {
        auto solid = [&](const char* name, Vec3 pos, Vec3 size) {
            Object* o = w.create(name);
            o->setPosition(pos);
            o->add<BoxCollider>()->size = size;
            return o;
        };
        solid("floor", {0, -0.5f, 0}, {12, 1, 12});
        solid("wallN", {0, 3, 6.5f}, {14, 8, 1});
        solid("wallS", {0, 3, -6.5f}, {14, 8, 1});
        solid("wallE", {6.5f, 3, 0}, {1, 8, 12});
        solid("wallW", {-6.5f, 3, 0}, {1, 8, 12});
        if (stir) {
            stirrer = solid("stirrer", {0, 0.6f, 0}, {10, 1.2f, 0.4f});
            stirrer->add<Rigidbody>()->isKinematic = true;
        }
        // 200 boxes and balls in loose layers over the floor.
        for (int i = 0; i < 200; ++i) {
            Object* o = w.create("piece" + std::to_string(i));
            o->setPosition({-4.5f + (i % 10) * 1.0f, 1.5f + (i / 100) * 1.2f, -4.5f + (i / 10 % 10) * 1.0f});
            if (balls && i % 2)
                o->add<SphereCollider>()->radius = 0.4f;
            else
                o->add<BoxCollider>()->size = Vec3(0.7f);
            auto* rb = o->add<Rigidbody>();
            rb->maxAngularVelocity = 50.0f;
            if (i < fastBodies) {
                rb->continuousCollision = true;
                fast.push_back(rb);
            }
        }
    }

    int awake() const {
        int n = 0;
        w.forEachObject([&](Object& o) {
            if (auto* rb = o.get<Rigidbody>()) n += rb->isSleeping() || rb->isKinematic ? 0 : 1;
        });
        return n;
    }

    void frame(int rays) {
        if (stirrer) {
            angle += 90.0f * kStep; // a quarter turn per second
            stirrer->setRotation(angleAxis(angle, kUp));
        }
        w.step(kStep);
        for (int r = 0; r < rays; ++r) {
            const Ray ray{{-4.5f + r, 20, -4.0f + 0.8f * r}, {0, -1, 0}};
            benchmark::DoNotOptimize(w.raycast(ray, 100.0f));
        }
    }
};

// One frame: the physics step with its contacts and callbacks, then 10 rays.
void BM_Physics200BodiesStirred10Rays(benchmark::State& state) {
    Bin bin(true, true);
    for (int i = 0; i < 100; ++i)
        bin.frame(0); // piled up and tumbling
    for (auto _ : state)
        bin.frame(10);
    state.counters["awake"] = bin.awake();
}
BENCHMARK(BM_Physics200BodiesStirred10Rays)->Unit(benchmark::kMillisecond);

// The same bin without the stirrer: the pile has landed, its balls roll on, every body stays awake.
void BM_Physics200BodiesPile10Rays(benchmark::State& state) {
    Bin bin(false, true);
    for (int i = 0; i < 100; ++i)
        bin.frame(0);
    for (auto _ : state)
        bin.frame(10);
    state.counters["awake"] = bin.awake();
}
BENCHMARK(BM_Physics200BodiesPile10Rays)->Unit(benchmark::kMillisecond);

// The same pile with 20 of its bodies swept (continuousCollision), at rest in it (target: within 15% of the
// pile above)...
void BM_Physics200BodiesPile20Swept10Rays(benchmark::State& state) {
    Bin bin(false, true, 20);
    for (int i = 0; i < 100; ++i)
        bin.frame(0);
    for (auto _ : state)
        bin.frame(10);
    state.counters["awake"] = bin.awake();
}
BENCHMARK(BM_Physics200BodiesPile20Swept10Rays)->Unit(benchmark::kMillisecond);

// ... and shot through it: every 5 frames one of them is fired across the bin at 20 m/s (0.4 m a step).
void BM_Physics200BodiesPile20Shot10Rays(benchmark::State& state) {
    Bin bin(false, true, 20);
    for (int i = 0; i < 100; ++i)
        bin.frame(0);
    int n = 0;
    for (auto _ : state) {
        if (++n % 5 == 0) {
            Rigidbody* rb = bin.fast[(n / 5) % bin.fast.size()];
            rb->object()->setPosition({-5.5f, 0.6f, -4.5f + float(n / 5 % 10)});
            rb->setVelocity({20, 0, 0});
        }
        bin.frame(10);
    }
    state.counters["awake"] = bin.awake();
}
BENCHMARK(BM_Physics200BodiesPile20Shot10Rays)->Unit(benchmark::kMillisecond);

// Five steel balls hanging in contact from hinges, the first swung into the others and swung again when the
// clicks have died down: one 0.02 s step.
void BM_PhysicsCradle5Hanging(benchmark::State& state) {
    World w;
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 5; ++i) {
        Object* o = w.create("ball" + std::to_string(i));
        o->setPosition({0.1f * float(i), 0, 0});
        auto* c = o->add<SphereCollider>();
        c->radius = 0.05f;
        c->material = PhysicsMaterial::steel();
        auto* rb = o->add<Rigidbody>();
        rb->mass = 0.2f;
        auto* h = o->add<HingeJoint>();
        h->anchor = {0, 0.5f, 0};
        h->axis = {0, 0, 1};
        balls.push_back(rb);
    }
    w.step(kStep);
    int n = 0;
    for (auto _ : state) {
        if (n++ % 150 == 0) balls[0]->setVelocity({-1.0f, 0, 0}); // up and back into the row
        w.step(kStep);
    }
    state.counters["joints"] = w.system<Physics>().jointCount();
    state.counters["farBallSpeed"] = glm::length(balls[4]->velocity());
}
BENCHMARK(BM_PhysicsCradle5Hanging)->Unit(benchmark::kMicrosecond);

// A pile of boxes after it came to rest (balls would roll on for long): the bodies are asleep.
void BM_Physics200BoxesAsleep10Rays(benchmark::State& state) {
    Bin bin(false, false);
    for (int i = 0; i < 600; ++i)
        bin.frame(0);
    for (auto _ : state)
        bin.frame(10);
    state.counters["awake"] = bin.awake();
}
BENCHMARK(BM_Physics200BoxesAsleep10Rays)->Unit(benchmark::kMillisecond);

// One pick ray alone, with its sync of 200 bodies and 6 static colliders.
void BM_PhysicsRay(benchmark::State& state) {
    Bin bin(true, true);
    for (int i = 0; i < 100; ++i)
        bin.frame(0);
    const Ray ray{{0.3f, 20, 0.2f}, {0, -1, 0}};
    for (auto _ : state)
        benchmark::DoNotOptimize(bin.w.raycast(ray, 100.0f));
}
BENCHMARK(BM_PhysicsRay)->Unit(benchmark::kMicrosecond);

// 2D: 200 circles and boxes falling onto a floor, with a sensor zone.
void BM_Physics2D200Bodies(benchmark::State& state) {
    World w;
    Object* floor = w.create("floor");
    floor->setPosition({0, -0.5f, 0});
    floor->add<BoxCollider2D>()->size = {40, 1};
    Object* zone = w.create("zone");
    zone->setPosition({0, 1, 0});
    auto* z = zone->add<BoxCollider2D>();
    z->size = {10, 2};
    z->isTrigger = true;
    for (int i = 0; i < 200; ++i) {
        Object* o = w.create("p");
        o->setPosition({-10.0f + (i % 20) * 1.0f, 1.0f + (i / 20) * 1.1f, 0});
        if (i % 2)
            o->add<CircleCollider2D>()->radius = 0.4f;
        else
            o->add<BoxCollider2D>()->size = {0.7f, 0.7f};
        o->add<Rigidbody2D>();
    }
    for (auto _ : state)
        w.step(kStep);
}
BENCHMARK(BM_Physics2D200Bodies)->Unit(benchmark::kMillisecond);

} // namespace
