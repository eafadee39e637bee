// "Fireworks": a night skyline over a harbour; wherever the finger lands in the sky a firework blooms there
// with a deep bang: peonies in two colours, streaking golden willows, crackling stars and rainbow rings.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/pictures.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/impact/smash_kit.h"
#include "toys/impact/surprise.h"

#include <cmath>
#include <string>

namespace fb {

using namespace smashkit;

namespace {

// Builds a night harbour scene and fills a toy component with ready-made fireworks and bangs. Four
// builders return prefabs, lambdas that each dress a root object: stars() lays down the common
// burst, the lambda then overrides what differs, and flash() adds a child for the first glare. Two
// painters draw the sky and the skyline from fixed seeds, so both pictures come out the same on
// every run. buildFireworks() registers the pictures, places sky, city and water by depth, and
// hands the prefabs and sounds to the toy.
constexpr float kSkyZ = 10.0f;

// The shell's burst: `count` stars thrown out evenly, slowed by the air, falling a little, each fading from
// white-hot through its colour to ember.
ParticleSystem* stars(Object& o, int count, Vec2 speed, Vec2 life) {
    // The system goes on the object itself, not on a child, and the pointer is returned so that
    // callers can change these defaults. Their changes have to come after this call, or the values
    // below would overwrite them.
    auto* ps = o.add<ParticleSystem>();
    ps->duration = 0.1f;
    ps->bursts = {{0.0f, count}};
    // The cap equals the burst, so every star of the single burst at time 0 has room. A caller
    // that adds a second burst has to raise it too.
    ps->maxParticles = count;
    ps->shape = ParticleSystem::Shape::Sphere;
    ps->radius = 0.1f;
    ps->startSpeed = speed;
    ps->startLifetime = life;
    ps->startSize = {0.16f, 0.24f};
    ps->drag = 1.3f;
    ps->gravityModifier = 0.12f;
    ps->sizeAtEnd = 0.5f;
    ps->fadeIn = 0.0f;
    ps->fadeOut = 0.45f;
    ps->additive = true;
    ps->destroyWhenDone = true;
    // The first key is brighter than white, the second is plain white and lets the star's own
    // colour through a fifth of the way into its life, and the last dims it to a dull orange.
    ps->colorOverLifetime.keys = {
        {0.0f, {1.6f, 1.6f, 1.6f, 1.0f}}, {0.2f, Color(1.0f)}, {1.0f, {0.7f, 0.35f, 0.2f, 1.0f}}};
    return ps;
}

// A flash at the heart of the burst.
void flash(World& w, Object& root, Color c) {
    // One motionless particle on a child object, so it needs no share of the stars' own settings.
    // It lives 0.18 s, while the shortest-lived star lasts 0.9 s, so it is gone well before the
    // burst thins out.
    Object* f = w.create("Flash", &root);
    auto* ps = f->add<ParticleSystem>();
    ps->duration = 0.1f;
    ps->bursts = {{0.0f, 1}};
    ps->maxParticles = 1;
    ps->startSpeed = {0.0f, 0.0f};
    ps->startLifetime = {0.18f, 0.18f};
    ps->startSize = {4.0f, 4.0f};
    ps->startColor = c;
    ps->fadeIn = 0.0f;
    ps->fadeOut = 0.95f;
    ps->additive = true;
}

Prefab peony(Color a, Color b) {
    // The colours are captured by value because the lambda runs after peony() has returned and its
    // parameters are gone.
    return [a, b](Object& root) {
        root.name = "Peony";
        auto* ps = stars(root, 220, {5.0f, 6.5f}, {1.3f, 1.9f});
        ps->startColors = {a, b};
        ps->streak = 0.03f;
        flash(root.world(), root, withAlpha(a, 0.8f));
    };
}

Prefab willow() {
    return [](Object& root) {
        root.name = "Willow";
        auto* ps = stars(root, 160, {4.5f, 6.0f}, {2.4f, 3.2f});
        ps->startColors = {{1.0f, 0.80f, 0.40f, 1.0f}, {1.0f, 0.70f, 0.30f, 1.0f}};
        // Nearly three times the common gravity of 0.12, with more drag, so the stars soon lose
        // their outward speed and droop. The longer life of 2.4 to 3.2 s gives the trails time to
        // hang.
        ps->gravityModifier = 0.35f;
        ps->drag = 1.6f;
        ps->streak = 0.16f;
        ps->startSize = {0.09f, 0.13f};
        ps->sizeAtEnd = 0.8f;
        ps->colorOverLifetime.keys = {
            {0.0f, {1.6f, 1.5f, 1.2f, 1.0f}}, {0.4f, Color(1.0f)}, {1.0f, {0.6f, 0.3f, 0.1f, 1.0f}}};
        flash(root.world(), root, {1.0f, 0.85f, 0.5f, 0.8f});
    };
}

// Stars that burst again as they die into white crackling sparks.
Prefab crackle(Color c) {
    return [c](Object& root) {
        World& w = root.world();
        root.name = "Crackle";
        auto* ps = stars(root, 90, {4.0f, 5.5f}, {0.9f, 1.3f});
        ps->startColor = c;
        ps->streak = 0.04f;
        Object* sparks = w.create("CrackleSparks", &root);
        auto* sp = sparks->add<ParticleSystem>();
        // This system must emit nothing by itself: it does not start on its own and its burst list
        // is emptied. Its sparks come only through the sub-emitter link set below.
        sp->playOnAwake = false;
        sp->bursts.clear();
        // Room for the worst case, all 90 stars dying at once with 5 sparks each, which is 450. It
        // has to follow both the star count above and the 5 in the sub-emitter.
        sp->maxParticles = 90 * 5;
        sp->startSpeed = {0.6f, 1.6f};
        sp->startLifetime = {0.12f, 0.3f};
        sp->startSize = {0.08f, 0.14f};
        sp->startColors = {{1.0f, 1.0f, 0.95f, 1.0f}, {1.0f, 0.95f, 0.7f, 1.0f}};
        sp->drag = 2.0f;
        sp->fadeIn = 0.0f;
        sp->fadeOut = 0.6f;
        sp->additive = true;
        ps->subEmitterOnDeath = {sp, 5, 0.2f};
        flash(w, root, withAlpha(c, 0.8f));
    };
}

Prefab ring() {
    return [](Object& root) {
        root.name = "Ring";
        // Speeds within half a unit of each other keep the stars at nearly the same distance from
        // the centre, so the burst reads as a thin shell. The peony's wider range of 5.0 to 6.5
        // fills in more depth.
        auto* ps = stars(root, 180, {5.5f, 6.0f}, {1.2f, 1.6f});
        ps->startGradient.keys = {{0.0f, {1.0f, 0.3f, 0.35f, 1.0f}},
                                  {0.25f, {1.0f, 0.85f, 0.3f, 1.0f}},
                                  {0.5f, {0.3f, 1.0f, 0.5f, 1.0f}},
                                  {0.75f, {0.35f, 0.6f, 1.0f, 1.0f}},
                                  {1.0f, {0.85f, 0.4f, 1.0f, 1.0f}}};
        ps->streak = 0.05f;
        flash(root.world(), root, {1.0f, 1.0f, 1.0f, 0.7f});
    };
}

// The sky, deep blue to a violet glow over the city, with stars.
void paintSky(Painter& p) {
    p.fill(Path().rect({0, 0}, {256, 512}),
           Paint::linear({0, 0}, {0, 512}, Color(0.02f, 0.03f, 0.10f, 1), Color(0.20f, 0.12f, 0.32f, 1)));
    uint32_t s = 0x9E3779B9u;
    for (int i = 0; i < 90; ++i) {
        // The generator is stepped once for x and once for y. The shift binds tighter than the
        // mask, so x is 0 to 255, the picture's width, and y is 0 to 511 scaled by 0.8, which
        // keeps the stars above about 409 of 512, clear of the lowest part.
        s = s * 1664525u + 1013904223u;
        const float x = static_cast<float>(s >> 8 & 255);
        s = s * 1664525u + 1013904223u;
        const float y = static_cast<float>(s >> 8 & 511) * 0.8f;
        p.fill(Path().circle({x, y}, (s & 3) == 0 ? 1.3f : 0.7f),
               Color(1, 1, 1, 0.5f + 0.1f * static_cast<float>(s & 3)));
    }
}

// The city's silhouette with lit windows, over its reflection in the harbour.
void paintSkyline(Painter& p) {
    uint32_t s = 0x1234567u;
    // Returns 0 to 1, both ends included. Every call moves the shared state on, so adding,
    // removing or reordering a call changes all the buildings after it.
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8 & 0xffff) / 65535.0f;
    };
    const Color building(0.05f, 0.05f, 0.12f, 1.0f);
    float x = 0.0f;
    while (x < 512.0f) {
        // Widths run from 26 to 66 and heights from 60 to 210. As y grows downwards, a height of
        // 100 puts the roof at 156 and the foot at the bottom edge, 256. Even the tallest roof, at
        // 46, leaves room for the 18-high mast.
        const float wdt = 26.0f + next() * 40.0f, hgt = 60.0f + next() * 150.0f;
        p.fill(Path().rect({x, 256.0f - hgt}, {wdt, hgt}), building);
        if (next() < 0.3f)
            p.fill(Path().rect({x + wdt * 0.45f, 256.0f - hgt - 18.0f}, {3.0f, 18.0f}), building);
        // Windows start 8 below the roof and repeat every 12 down and 9 across. A building 26 wide
        // and 60 high has rows at 204, 216, 228 and 240 and two columns, and about a third of the
        // windows are lit.
        for (float wy = 256.0f - hgt + 8.0f; wy < 248.0f; wy += 12.0f)
            for (float wx = x + 5.0f; wx < x + wdt - 6.0f; wx += 9.0f)
                if (next() < 0.35f)
                    p.fill(Path().rect({wx, wy}, {4.0f, 5.0f}), Color(1.0f, 0.85f, 0.5f, 0.9f));
        // Leaves a gap of 2 between buildings. The last one may run past 512, which fills the
        // right edge instead of leaving a hole there.
        x += wdt + 2.0f;
    }
}

} // namespace

void buildFireworks(World& w) {
    stage(w, {.camera = {0.0f, 2.0f, -20.0f},
              .fov = 50.0f,
              .background = {0.02f, 0.03f, 0.10f, 1.0f},
              .keyIntensity = 0.3f,
              .fillIntensity = 0.2f});
    w.system<RenderSettings>().ambientSky = {0.15f, 0.15f, 0.25f, 1.0f};
    w.system<RenderSettings>().ambientGround = {0.05f, 0.05f, 0.1f, 1.0f};
    Pictures::paint("night/sky", 256, 512, paintSky);
    Pictures::paint("night/skyline", 512, 256, paintSkyline);

    // The sky takes the taps: above the roofs only.
    Object* sky = picture(w, "Sky", nullptr, "night/sky", {0.0f, 6.0f, kSkyZ}, {40.0f, 50.0f}, 0);
    auto* taps = sky->add<BoxCollider>();
    // Shorter than the 50-high picture and shifted up by 10, the box reaches from 8 below the
    // sky's origin to 28 above it in the sky's own space. Moving or resizing the skyline means
    // adjusting both numbers.
    taps->size = {40.0f, 36.0f, 0.2f};
    taps->center = {0.0f, 10.0f, 0.0f}; // above the roofs only
    // At z 9 the city is one unit nearer the camera than the sky, so it covers the sky's lower
    // part instead of sharing its plane.
    Object* city =
        picture(w, "Skyline", nullptr, "night/skyline", {0.0f, -6.4f, kSkyZ - 1.0f}, {34.0f, 17.0f}, 1);
    (void)city;
    auto water = gloss("Harbour", {0.04f, 0.05f, 0.14f, 1.0f}, 0.95f);
    meshPart(w, "Harbour", nullptr, shapes::plane({60.0f, 30.0f}), water, {0.0f, -9.8f, 0.0f});

    Object* game = w.create("Fireworks");
    auto* toy = game->add<particleScript>();
    toy->mypart = {peony({1.0f, 0.3f, 0.4f, 1.0f}, {1.0f, 0.85f, 0.4f, 1.0f}),
                   peony({0.35f, 0.6f, 1.0f, 1.0f}, {0.8f, 0.5f, 1.0f, 1.0f}), willow(),
                   crackle({0.4f, 1.0f, 0.55f, 1.0f}), ring()};
    // The names run from firework/1 to firework/4. Each temporary string lives until the end of
    // the full statement, so the pointer from c_str() is good for the call but must not be kept.
    for (int i = 1; i <= 4; ++i)
        toy->fireworks.emplace_back(
            soundChild(w, game, "Bang" + std::to_string(i), ("firework/" + std::to_string(i)).c_str(), 0.9f));
    addToyBar(w, {.dark = true});
}

} // namespace fb
