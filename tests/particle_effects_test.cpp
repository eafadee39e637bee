// Particle colours by list, ramp and age, and bursts where particles die.
#include "platform/render/particles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fb {
namespace {

// Compares the four channels within 1e-4 and prints the index of the one that differs.
void expectColor(Color a, Color b) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-4f) << i;
}

TEST(ParticleEffects, GradientsHoldTheirEndsAndBlendBetweenKeys) {
    Gradient g;
    g.keys = {{0.2f, {1, 0, 0, 1}}, {0.6f, {0, 0, 1, 0.5f}}};
    expectColor(g.at(0.0f), {1, 0, 0, 1});
    // 0.4 is midway between the keys at 0.2 and 0.6, so red falls from 1 to 0.5 and alpha from 1
    // to 0.75.
    expectColor(g.at(0.4f), {0.5f, 0, 0.5f, 0.75f});
    expectColor(g.at(1.0f), {0, 0, 1, 0.5f});
    // With no keys the gradient gives opaque white, which leaves a colour it multiplies unchanged.
    expectColor(Gradient{}.at(0.5f), Color(1.0f));
}

TEST(ParticleEffects, StartColoursComeFromTheListOrTheRampAndChangeWithAge) {
    World w;
    auto* ps = w.create("Burst")->add<ParticleSystem>();
    ps->bursts = {{0.0f, 50}};
    ps->maxParticles = 50;
    ps->startLifetime = {1.0f, 1.0f};
    ps->fadeIn = ps->fadeOut = 0.0f;
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    ps->startColors = {red, blue};
    ps->colorOverLifetime.keys = {{0.0f, Color(1.0f)}, {1.0f, {0.5f, 0.5f, 0.5f, 0.0f}}};
    w.step(0.01f);
    int reds = 0;
    for (const Particle& p : ps->particles()) {
        EXPECT_TRUE(p.color == red || p.color == blue);
        reds += p.color == red;
    }
    // An even pick reds about 25 of the 50, with a deviation near 3.5, so these wide bounds allow
    // for chance in a run that sets no seed.
    EXPECT_GT(reds, 10);
    EXPECT_LT(reds, 40);
    // Colours at given ages: half way, the start colour times half the way to grey and transparent.
    Particle p = ps->particles()[0];
    // Ageing this copy leaves the system's own particle alone. Its lifetime is 1, so age 0.5 is
    // half way: white to 0.5 grey gives 0.75, and alpha 1 to 0 gives 0.5.
    p.age = 0.5f;
    const Color c = ps->colorAt(p);
    EXPECT_NEAR(c.w, 0.5f, 1e-4f);
    // The larger of red and blue is tested because the particle may have drawn either colour.
    EXPECT_NEAR(std::max(c.x, c.z), 0.75f, 1e-4f);
    // A ramp wins over the list.
    World w2;
    auto* ramp = w2.create("Ramp")->add<ParticleSystem>();
    ramp->bursts = {{0.0f, 40}};
    ramp->startColors = {red};
    ramp->startGradient.keys = {{0.0f, {0, 1, 0, 1}}, {1.0f, {0, 1, 1, 1}}};
    w2.step(0.01f);
    for (const Particle& q : ramp->particles())
        EXPECT_EQ(q.color.y, 1.0f);
}

TEST(ParticleEffects, ASubEmitterBurstsWhereParticlesDieAndSeededRunsRepeat) {
    auto run = [](uint32_t seed) {
        World w;
        w.random().seed(seed);
        Object* root = w.create("Shell");
        auto* ps = root->add<ParticleSystem>();
        ps->duration = 0.1f;
        ps->bursts = {{0.0f, 20}};
        // Equal ends give every shell particle the same life, so all twenty die in one step.
        ps->startLifetime = {0.3f, 0.3f};
        ps->startSpeed = {2.0f, 3.0f};
        ps->destroyWhenDone = true;
        auto* sub = w.create("Crackle", root)->add<ParticleSystem>();
        // The child must not start by itself, so that its particles come only from the parent's
        // deaths.
        sub->playOnAwake = false;
        sub->bursts.clear();
        sub->maxParticles = 200;
        sub->shape = ParticleSystem::Shape::Point;
        sub->startSpeed = {0.0f, 0.0f};
        sub->startLifetime = {0.5f, 0.5f};
        ps->subEmitterOnDeath = {sub, 4, 0.0f};
        // Turns false once the object is destroyed, after which ps and sub must not be touched.
        Ref<Object> alive = root;
        std::vector<Vec3> last, died, sparks;
        // Sixty frames make 1 s, enough for the 0.3 s shells and then the 0.5 s sparks.
        for (int f = 0; f < 60 && alive; ++f) {
            // Positions are taken before the step, since the dead are gone after it.
            last.clear();
            for (const Particle& p : ps->particles())
                last.push_back(p.position);
            w.step(1.0f / 60.0f);
            if (alive && sparks.empty() && sub->particleCount() > 0) {
                EXPECT_EQ(ps->particleCount(), 0) << "all twenty died together";
                for (const Particle& p : sub->particles())
                    sparks.push_back(p.position);
                died = last;
            }
        }
        EXPECT_EQ(sparks.size(), 80u) << "four a death";
        for (const Vec3& s : sparks)
            EXPECT_NE(std::find(died.begin(), died.end(), s), died.end()) << "where a particle died";
        EXPECT_FALSE(alive) << "removed once its sparks are gone too";
        return sparks;
    };
    const auto a = run(3), b = run(3), c = run(4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// A touch during a burst still gets a burst of its own: replay starts a stopped system and adds a full
// round of particles to a running one.
TEST(ParticleEffects, ReplayStartsOrAddsARound) {
    World w;
    auto* ps = w.create("Burst")->add<ParticleSystem>();
    ps->playOnAwake = false;
    ps->bursts = {{0.0f, 8}, {0.0f, 4}};
    ps->maxParticles = 100;
    ps->startLifetime = {1.0f, 1.0f};
    w.step(0.01f);
    EXPECT_FALSE(ps->isPlaying());
    ps->replay();
    w.step(0.01f);
    EXPECT_EQ(ps->particleCount(), 12);
    ps->replay();
    // The second round of 8 + 4 is there without a step, and the first still lives.
    EXPECT_EQ(ps->particleCount(), 24);
}

} // namespace
} // namespace fb
