// Breaking plates (targets: 24 pieces cut in under 2 ms; six broken plates, 144 free shards, one physics step
// under 1.5 ms) and fireworks (20 at once, about 4,000 particles, simulated under 0.4 ms a frame).
#include "platform/physics/fracture.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace fb;

// Times three stages of breaking things: cutting a disc into pieces, stepping the loose pieces
// through physics, and animating particle bursts. The physics benchmark cuts its fragments once,
// builds six plates from that one list, and later puts each piece back from the same list, so list
// order and child order must agree. Scene building stays outside the timed loops.
constexpr float kStep = 0.02f;

void BM_FractureCut24Pieces(benchmark::State& state) {
    const std::vector<Vec2> outline = fracture::circleOutline(0.85f, 40);
    // The seed changes with each pass, so the timing covers many crack patterns, not one lucky or
    // costly cut.
    uint32_t seed = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(fracture::shatterSlab(outline, 0.09f, 24, seed++));
}
BENCHMARK(BM_FractureCut24Pieces)->Unit(benchmark::kMillisecond);

// Six plates thrown at a wall break there together; each iteration is one step of their 144 shards striking
// the wall, tumbling and landing on a worktop (the plates are thrown again every second).
struct Kitchen {
    World w;
    std::vector<Object*> plates;
    std::vector<fracture::Fragment> shards =
        fracture::shatterSlab(fracture::circleOutline(0.85f, 40), 0.09f, 24, 11);
    int steps = 0;

    Kitchen() {
        Object* wall = w.create("Wall");
        // The wall is 2 deep and centred at z = 1, so its near face lies at z = 0, half a unit
        // from the plates' start at z = -0.5.
        wall->setPosition({0, 0, 1});
        wall->add<BoxCollider>()->size = {12, 18, 2};
        Object* top = w.create("Worktop");
        top->setPosition({0, -6.25f, -3});
        top->add<BoxCollider>()->size = {12, 0.5f, 6};
        const MaterialRef look = makeMaterial("China", Color(1.0f));
        for (int i = 0; i < 6; ++i) {
            Object* p = w.create("Plate");
            fracture::addFragments(w, *p, shards, look);
            plates.push_back(p);
        }
        w.step(kStep);
    }

    void throwAndBreak() {
        for (size_t i = 0; i < plates.size(); ++i) {
            Object* p = plates[i];
            // Plates are 1.7 across but only 1.2 apart in x. Alternating heights of 1 and 2.5 put
            // neighbours about 1.92 apart, so they start without overlapping.
            p->setPosition({-3.0f + 1.2f * static_cast<float>(i), 1.0f + (i % 2) * 1.5f, -0.5f});
            for (size_t k = 0; k < shards.size(); ++k) {
                // Child k must be the piece made from shards[k]; other children added ahead of the
                // pieces would break this pairing.
                Object* s = p->child(static_cast<int>(k));
                s->setLocalPosition(shards[k].center);
                s->setLocalRotation(identityQuat());
                s->get<MeshCollider>()->setEnabled(true);
                auto* rb = s->get<Rigidbody>();
                // Cleared before the pushes, since forces do not move a kinematic body.
                rb->isKinematic = false;
                // The second term spreads the pieces: one lying 0.5 from the plate's centre gets
                // an extra 1.5 outward.
                rb->addForce(Vec3(0, 0, 12) + shards[k].center * 3.0f, ForceMode::VelocityChange);
                rb->addTorque({4, -6, 8}, ForceMode::VelocityChange);
            }
        }
    }
};

void BM_FractureSixPlatesOneStep(benchmark::State& state) {
    Kitchen k;
    k.throwAndBreak();
    for (auto _ : state) {
        k.w.step(kStep);
        // 50 steps of 0.02 s make one second; putting the pieces back is kept out of the timing.
        if (++k.steps % 50 == 0) {
            state.PauseTiming();
            k.throwAndBreak();
            state.ResumeTiming();
        }
    }
    state.counters["shards"] = static_cast<double>(k.plates.size() * k.shards.size());
}
BENCHMARK(BM_FractureSixPlatesOneStep)->Unit(benchmark::kMillisecond);

// Twenty fireworks bursting again and again, in colours from lists and ramps, streaking, five crackling.
void BM_FireworksTwentyAtOnce(benchmark::State& state) {
    World w;
    std::vector<ParticleSystem*> all;
    for (int i = 0; i < 20; ++i) {
        Object* o = w.create("Firework");
        o->setPosition({static_cast<float>(i % 5) * 4.0f, static_cast<float>(i / 5) * 4.0f, 10.0f});
        auto* ps = o->add<ParticleSystem>();
        ps->looping = true;
        // No shorter than the longest lifetime, so one burst can die out before the next needs the
        // 200 places.
        ps->duration = 1.3f;
        ps->bursts = {{0.0f, 200}};
        ps->maxParticles = 200;
        ps->startLifetime = {1.1f, 1.3f};
        ps->startSpeed = {5.0f, 6.5f};
        ps->drag = 1.3f;
        ps->gravityModifier = 0.12f;
        ps->streak = 0.04f;
        ps->startColors = {{1, 0.3f, 0.4f, 1}, {1, 0.85f, 0.4f, 1}};
        if (i % 4 == 1) ps->startGradient.keys = {{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 1}}};
        ps->colorOverLifetime.keys = {{0, Color(1.6f)}, {0.2f, Color(1.0f)}, {1, {0.7f, 0.35f, 0.2f, 1}}};
        // Fireworks 0, 4, 8, 12 and 16 crackle; the child has no bursts of its own and is driven
        // by its parent's dying particles.
        if (i % 4 == 0) {
            auto* sub = w.create("Crackle", o)->add<ParticleSystem>();
            sub->playOnAwake = false;
            sub->bursts.clear();
            sub->maxParticles = 1000;
            sub->startLifetime = {0.12f, 0.3f};
            ps->subEmitterOnDeath = {sub, 5, 0.2f};
        }
        all.push_back(ps);
    }
    ParticleSim& sim = w.system<ParticleSim>();
    // 90 frames are 1.5 s, past the first 1.3 s cycle, so timing starts with repeat bursts under
    // way.
    for (int i = 0; i < 90; ++i)
        w.step(1.0f / 60.0f);
    // Calls the particle system directly, leaving the rest of the world's step out of the figure.
    for (auto _ : state)
        sim.animate(1.0f / 60.0f);
    // A snapshot after the last frame, so it depends on where in the cycle the run stopped.
    int n = 0;
    for (const auto& r : sim.systems())
        if (r) n += r->particleCount();
    state.counters["particles"] = n;
}
BENCHMARK(BM_FireworksTwentyAtOnce)->Unit(benchmark::kMillisecond);

} // namespace
