// "CrackedScreen": a phone lying on a wooden desk, its screen lit; every tap on it leaves a spider-web
// crack and a spray of sparks, with the crack and the fizz of the current.
#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/render/pictures.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/impact/smash_kit.h"
#include "toys/impact/smash.h"

#include <cmath>

namespace fb {

using namespace smashkit;

namespace {

constexpr Vec2 kPhone{3.6f, 7.4f};
constexpr float kDepth = 0.36f;

// A spider-web crack: jagged rays from the point of the blow that fork as they run, rings of short cracks
// between them, and a crushed middle. White glints over dark hairlines, on transparent.
void paintCrack(Painter& p) {
    const Vec2 c(256, 256);
    uint32_t s = 0x2545F491u;
    auto rnd = [&s](float lo, float hi) {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return lo + (hi - lo) * static_cast<float>(s & 0xffffff) / 16777216.0f;
    };
    constexpr int kRays = 11;
    std::vector<std::vector<Vec2>> rays(kRays);
    for (int i = 0; i < kRays; ++i) {
        float a = 6.2831853f * (static_cast<float>(i) + rnd(-0.3f, 0.3f)) / kRays;
        Vec2 at = c;
        rays[i].push_back(at);
        const float reach = rnd(150.0f, 250.0f);
        for (float r = 0.0f; r < reach;) {
            const float stepLen = rnd(18.0f, 34.0f);
            r += stepLen;
            a += rnd(-0.22f, 0.22f);
            at += Vec2(std::cos(a), std::sin(a)) * stepLen;
            rays[i].push_back(at);
        }
    }
    auto line = [&](const std::vector<Vec2>& pts, float width) {
        Path path;
        path.moveTo(pts[0]);
        for (size_t k = 1; k < pts.size(); ++k)
            path.lineTo(pts[k]);
        p.stroke(path, Color(0.05f, 0.06f, 0.1f, 0.55f), {.width = width + 1.5f});
        p.stroke(path, Color(1.0f, 1.0f, 1.0f, 0.9f), {.width = width});
    };
    for (int i = 0; i < kRays; ++i) {
        line(rays[i], 2.2f);
        // A fork or two off each ray.
        for (size_t k = 2; k + 1 < rays[i].size(); k += 3) {
            const Vec2 from = rays[i][k];
            const Vec2 d = glm::normalize(rays[i][k + 1] - from);
            const float turn = rnd(0.4f, 0.8f) * (rnd(0, 1) < 0.5f ? -1.0f : 1.0f);
            const Vec2 dir(d.x * std::cos(turn) - d.y * std::sin(turn),
                           d.x * std::sin(turn) + d.y * std::cos(turn));
            line({from, from + dir * rnd(18.0f, 40.0f), from + dir * rnd(40.0f, 60.0f) + d * 10.0f}, 1.3f);
        }
    }
    // Rings: short cracks from each ray across to the next, at a few distances out.
    for (int ring = 1; ring <= 3; ++ring)
        for (int i = 0; i < kRays; ++i) {
            const auto& a = rays[i];
            const auto& b = rays[(i + 1) % kRays];
            const size_t k = static_cast<size_t>(ring * 2);
            if (k >= a.size() || k >= b.size() || rnd(0, 1) < 0.25f) continue;
            const Vec2 mid = (a[k] + b[k]) * 0.5f + (c - (a[k] + b[k]) * 0.5f) * rnd(0.05f, 0.15f);
            line({a[k], mid, b[k]}, 1.2f);
        }
    // The crushed middle.
    p.fill(Path().circle(c, 16.0f), Color(1.0f, 1.0f, 1.0f, 0.55f));
    for (int k = 0; k < 8; ++k) {
        const float a = 6.2831853f * k / 8.0f + 0.3f;
        line({c + Vec2(std::cos(a), std::sin(a)) * 6.0f,
              c + Vec2(std::cos(a + 0.5f), std::sin(a + 0.5f)) * 22.0f},
             1.5f);
    }
}

// The lock screen: a dusk gradient with soft hills, the time and a few notifications.
void paintScreen(Painter& p) {
    p.fill(Path().rect({0, 0}, {256, 512}),
           Paint::linear({0, 0}, {0, 512}, Color(0.23f, 0.30f, 0.72f, 1), Color(0.95f, 0.55f, 0.62f, 1)));
    p.fill(Path()
               .moveTo({0, 400})
               .quadTo({90, 330}, {170, 390})
               .quadTo({220, 420}, {256, 380})
               .lineTo({256, 512})
               .lineTo({0, 512})
               .close(),
           Color(0.36f, 0.22f, 0.50f, 0.9f));
    p.fill(Path().moveTo({0, 450}).quadTo({120, 400}, {256, 460}).lineTo({256, 512}).lineTo({0, 512}).close(),
           Color(0.22f, 0.14f, 0.36f, 1));
    p.text("9:41", {128, 110}, 64, TextAlign::Center, Color(1, 1, 1, 0.95f));
    p.text("Tuesday 14 May", {128, 160}, 18, TextAlign::Center, Color(1, 1, 1, 0.85f));
    for (int i = 0; i < 2; ++i) {
        const Vec2 at(22.0f, 210.0f + i * 62.0f);
        p.fill(Path().roundedRect(at, {212, 50}, 14), Color(1, 1, 1, 0.28f));
        p.fill(Path().roundedRect(at + Vec2(10, 10), {30, 30}, 8),
               i ? Color(0.3f, 0.8f, 0.4f, 1) : Color(1.0f, 0.6f, 0.2f, 1));
        p.fill(Path().roundedRect(at + Vec2(52, 14), {120, 8}, 4), Color(1, 1, 1, 0.8f));
        p.fill(Path().roundedRect(at + Vec2(52, 30), {90, 6}, 3), Color(1, 1, 1, 0.55f));
    }
    p.fill(Path().roundedRect({88, 492}, {80, 6}, 3), Color(1, 1, 1, 0.8f));
}

// A crack where the screen was struck: its picture just over the glass.
Prefab crackDecal() {
    return [](Object& root) {
        World& w = root.world();
        root.name = "Crack";
        picture(w, "CrackGlass", &root, "phone/crack", {0.0f, 0.0f, -0.005f}, {2.6f, 2.6f}, 2);
    };
}

// Sparks from the broken screen: hot streaks that fall, and a blue-white flash of the current.
Prefab sparks() {
    return [](Object& root) {
        World& w = root.world();
        root.name = "Sparks";
        root.add<destroyPart>();
        // Out of the screen, towards the player.
        Object* spray = w.create("Spray", &root);
        spray->setLocalEulerAngles({-60.0f, 0.0f, 0.0f});
        auto* ps = burst(*spray, 40, {3.0f, 7.0f}, {0.3f, 0.7f}, {0.07f, 0.12f}, Color(1.0f));
        ps->gravityModifier = 1.0f;
        ps->drag = 1.2f;
        ps->streak = 0.06f;
        ps->fadeOut = 0.5f;
        ps->destroyWhenDone = false;
        ps->startColors = {{1.0f, 0.95f, 0.7f, 1.0f}, {1.0f, 0.75f, 0.3f, 1.0f}, {0.7f, 0.85f, 1.0f, 1.0f}};
        ps->colorOverLifetime.keys = {{0.0f, Color(1.0f)}, {1.0f, {1.0f, 0.45f, 0.2f, 1.0f}}};
        ps->shape = ParticleSystem::Shape::Cone;
        ps->coneAngle = 70.0f;
        Object* flash = w.create("Flash", &root);
        flash->setLocalPosition({0.0f, 0.0f, -0.05f});
        auto* f = burst(*flash, 1, {0.0f, 0.0f}, {0.14f, 0.14f}, {1.8f, 1.8f}, {0.6f, 0.8f, 1.0f, 0.9f});
        f->sizeAtEnd = 1.5f;
        f->fadeIn = 0.0f;
        f->fadeOut = 0.9f;
        f->destroyWhenDone = false;
    };
}

} // namespace

void buildCrackedScreen(World& w) {
    stage(w, {.camera = {0.0f, -0.6f, -15.5f},
              .fov = 42.0f,
              .background = palette::sandWash,
              .keyEuler = {40.0f, -30.0f, 0.0f}});
    Pictures::paint("phone/crack", 512, 512, paintCrack);
    Pictures::paint("phone/lockscreen", 256, 512, paintScreen);

    auto wood = matte("Desk", {0.78f, 0.58f, 0.40f, 1.0f});
    wood->texture = "wood";
    wood->textureScale = {2.0f, 2.0f};
    meshPart(w, "Desk", nullptr, shapes::quad({14.0f, 22.0f}), wood, {0.0f, 0.0f, kDepth * 0.5f + 0.01f});

    // The phone: a dark glossy body with a rounded edge, and its lit screen under the glass.
    Object* mobile =
        meshPart(w, "mobile", nullptr, shapes::roundedBox({kPhone.x, kPhone.y, kDepth}, 0.35f, 6),
                 gloss("Phone", {0.10f, 0.10f, 0.13f, 1.0f}, 0.92f), {0.0f, 0.3f, 0.0f}, {0.0f, 0.0f, -4.0f});
    auto* box = mobile->add<BoxCollider>();
    box->size = {kPhone.x, kPhone.y, kDepth + 0.02f}; // its face a hair over the glass, so cracks lie on it
    auto screenLook = pictureLook("Screen", "phone/lockscreen", Color(0.55f, 0.55f, 0.55f, 1.0f), 0.95f);
    screenLook->emission = {0.45f, 0.45f, 0.45f, 1.0f};
    meshPart(w, "Screen", mobile, shapes::quad({kPhone.x - 0.3f, kPhone.y - 0.5f}), screenLook,
             {0.0f, 0.0f, -kDepth * 0.5f - 0.004f}, {0.0f, 0.0f, 180.0f});
    meshPart(w, "Camera", mobile, shapes::disc(0.08f, 20), gloss("Lens", {0.02f, 0.02f, 0.05f, 1.0f}, 0.98f),
             {0.0f, kPhone.y * 0.5f - 0.45f, -kDepth * 0.5f - 0.008f}, {-90.0f, 0.0f, 0.0f});

    // A pencil and a mug by it on the desk.
    meshPart(w, "Pencil", nullptr, shapes::cylinder(0.12f, 5.0f, 6), gloss("Pencil", palette::yellow, 0.5f),
             {3.6f, -3.8f, 0.0f}, {0.0f, 0.0f, 28.0f});
    meshPart(w, "Mug", nullptr, shapes::cylinder(1.0f, 0.9f, 40), gloss("Mug", palette::coral, 0.8f),
             {-3.7f, 4.8f, -0.3f}, {-90.0f, 0.0f, 0.0f});
    meshPart(w, "Coffee", nullptr, shapes::disc(0.85f, 40),
             gloss("Coffee", {0.30f, 0.18f, 0.10f, 1.0f}, 0.95f), {-3.7f, 4.8f, -0.76f},
             {-90.0f, 0.0f, 0.0f});

    Object* game = w.create("CrackedScreen");
    auto* toy = game->add<glassCrack>();
    toy->crack = crackDecal();
    toy->part1 = sparks();
    toy->crackS = soundChild(w, game, "CrackSound", "crack/glass/1", 0.9f);
    toy->currentS = soundChild(w, game, "CurrentSound", "fizz");
    addToyBar(w);
}

} // namespace fb
