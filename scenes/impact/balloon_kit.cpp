/*
 * Makes the balloon parts the toys share, coloured from one table of seven that latex() indexes
 * with wrap-around. The solid balloon and the flat painted one are separate outlines, so reshaping
 * one leaves the other as it was. The burst functions return prefabs: the colour is fixed when the
 * prefab is made, and the particle systems are set up when it is run on a root object. The counter
 * builds its own canvas and hands back the number's text for the caller to keep.
 */
#include "scenes/impact/balloon_kit.h"

#include "interaction/lifecycle.h"
#include "platform/render/painter.h"
#include "platform/render/particles.h"
#include "platform/render/pictures.h"
#include "scenes/common/palette.h"

#include <cmath>
#include <vector>

namespace fb::balloonkit {

namespace {

constexpr std::array<Color, kColours> kLatex = {palette::red,   palette::tangerine, palette::yellow,
                                                palette::green, palette::blue,      palette::purple,
                                                palette::rose};

// Alpha is left alone, so a darkened colour stays as opaque as it was.
Color shade(Color c, float k) {
    return {c.x * k, c.y * k, c.z * k, c.w};
}

// Moves each channel the fraction k of the way to white, so none passes 1: 0.2 with k 0.35 becomes
// 0.2 + 0.8 * 0.35 = 0.48.
Color tint(Color c, float k) {
    return {c.x + (1.0f - c.x) * k, c.y + (1.0f - c.y) * k, c.z + (1.0f - c.z) * k, c.w};
}

} // namespace

// Takes any int. The remainder of a negative i is negative in C++, hence the added kColours and
// the second modulo: -1 becomes 6 (rose), 9 becomes 2 (yellow).
Color latex(int i) {
    return kLatex[static_cast<size_t>(((i % kColours) + kColours) % kColours)];
}

MaterialRef latexMaterial(int i) {
    auto m = makeMaterial("latex " + std::to_string(i), latex(i), 0.86f);
    m->emission = shade(latex(i), 0.12f);
    return m;
}

MeshRef balloonMesh() {
    // A teardrop: narrow at the knot, fullest above the middle, round at the top.
    std::vector<Vec2> profile;
    // The skin starts as an open ring at y 0; knotMesh() reaches from -0.1 to 0.06 and so covers
    // it.
    profile.push_back({0.07f, 0.0f});
    const int n = 22;
    for (int k = 1; k <= n; ++k) {
        const float t = static_cast<float>(k) / n;
        const float a = 0.18f + t * (3.14159265f - 0.18f);
        // The bracket grows from about 0.82 at the knot to 1 at the top, which lifts the widest
        // ring above the sphere's own middle.
        const float r = 0.52f * std::sin(a) * (0.82f + 0.18f * (1.0f - std::cos(a)) * 0.5f);
        // The two stretch factors change over where the cosine is 0, so y is 0.72 with either and
        // the outline has no step. The top ends at 0.72 + 0.72 * 0.92 + 0.05, about 1.43.
        const float y = 0.72f - 0.72f * std::cos(a) * (std::cos(a) > 0.0f ? 0.95f : 0.92f);
        // The last point must sit exactly on the axis: the 0.07 minimum would otherwise leave a
        // hole in the crown.
        profile.push_back({k == n ? 0.0f : std::max(r, 0.07f), y + 0.05f});
    }
    // Built on the first call and shared by later ones, so altering the returned mesh alters every
    // balloon that uses it.
    static MeshRef mesh = shapes::lathe(profile, 28, false);
    return mesh;
}

MeshRef knotMesh() {
    const Vec2 profile[] = {{0.0f, -0.1f}, {0.07f, -0.08f}, {0.09f, -0.03f}, {0.05f, 0.02f}, {0.07f, 0.06f}};
    static MeshRef mesh = shapes::lathe(profile, 12, true);
    return mesh;
}

void paintFlatBalloon(const std::string& name, int i, int width, int height) {
    const Color c = latex(i);
    // The painter captures locals by reference, so it has to run before this function returns.
    Pictures::paint(name, width, height, [&](Painter& p) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const Vec2 mid{w * 0.5f, h * 0.42f};
        const Vec2 radii{w * 0.42f, h * 0.38f};
        // Body: a round top narrowing to the knot.
        Path body;
        // Picture y runs downwards. The outline goes from the bottom point up the right side, over
        // the top and back down the left, which mirrors the right. At 200 by 250 the body spans y
        // 5.25 to 211.4.
        body.moveTo({mid.x, mid.y + radii.y * 1.12f});
        body.cubicTo({mid.x + radii.x * 0.55f, mid.y + radii.y * 1.0f},
                     {mid.x + radii.x * 1.05f, mid.y + radii.y * 0.35f},
                     {mid.x + radii.x, mid.y - radii.y * 0.15f});
        body.cubicTo({mid.x + radii.x * 0.95f, mid.y - radii.y * 0.8f},
                     {mid.x + radii.x * 0.5f, mid.y - radii.y * 1.05f}, {mid.x, mid.y - radii.y * 1.05f});
        body.cubicTo({mid.x - radii.x * 0.5f, mid.y - radii.y * 1.05f},
                     {mid.x - radii.x * 0.95f, mid.y - radii.y * 0.8f},
                     {mid.x - radii.x, mid.y - radii.y * 0.15f});
        body.cubicTo({mid.x - radii.x * 1.05f, mid.y + radii.y * 0.35f},
                     {mid.x - radii.x * 0.55f, mid.y + radii.y * 1.0f}, {mid.x, mid.y + radii.y * 1.12f});
        body.close();
        // The gradient's centre is moved up and left to agree with the shine: pale there, pure
        // colour at 0.45, dark towards the far edge.
        p.fill(body, Paint::radial({mid.x - radii.x * 0.35f, mid.y - radii.y * 0.4f}, radii.y * 1.6f,
                                   tint(c, 0.35f), shade(c, 0.62f))
                         .stop(0.45f, c));
        p.stroke(body, shade(c, 0.55f), {.width = w * 0.012f});
        // Knot.
        const float ky = mid.y + radii.y * 1.12f;
        Path knot;
        // Starts slightly above the body's lowest point so that no gap shows between them.
        knot.moveTo({mid.x, ky - h * 0.01f})
            .lineTo({mid.x + w * 0.06f, ky + h * 0.05f})
            .lineTo({mid.x - w * 0.06f, ky + h * 0.05f})
            .close();
        p.fill(knot, shade(c, 0.8f));
        // The satin shine.
        p.fill(Path().ellipse({mid.x - radii.x * 0.42f, mid.y - radii.y * 0.45f},
                              {radii.x * 0.16f, radii.y * 0.3f}),
               Color(1.0f, 1.0f, 1.0f, 0.55f));
        p.fill(Path().circle({mid.x - radii.x * 0.2f, mid.y - radii.y * 0.82f}, radii.x * 0.06f),
               Color(1.0f, 1.0f, 1.0f, 0.5f));
    });
}

Prefab bangFlash() {
    return [](Object& root) {
        root.name = "Bang";
        auto* ps = root.add<ParticleSystem>();
        ps->duration = 0.2f;
        // The burst count equals maxParticles here and in the systems below; raise both together
        // or the limit holds the burst back.
        ps->bursts = {{0.0f, 10}};
        ps->startLifetime = {0.12f, 0.22f};
        ps->startSpeed = {2.5f, 5.0f};
        ps->startSize = {0.25f, 0.5f};
        ps->startColor = {1.0f, 0.98f, 0.9f, 0.9f};
        ps->drag = 6.0f;
        ps->sizeAtEnd = 1.8f;
        ps->sprite = "sparkle";
        ps->additive = true;
        ps->maxParticles = 10;
        root.add<destroyPart>();
    };
}

Prefab shredsAndConfetti(int i) {
    const Color c = latex(i);
    // The colour is captured by value because the prefab runs after this function has returned.
    return [c](Object& root) {
        root.name = "Confetti";
        // Torn rubber: heavy, falls fast, in the balloon's own colour.
        auto* shreds = root.add<ParticleSystem>();
        shreds->duration = 0.3f;
        shreds->bursts = {{0.0f, 12}};
        shreds->startLifetime = {0.6f, 1.0f};
        shreds->startSpeed = {2.0f, 4.5f};
        shreds->startSize = {0.1f, 0.2f};
        shreds->startColor = shade(c, 0.9f);
        shreds->gravityModifier = 0.9f;
        shreds->drag = 1.5f;
        shreds->sprite = "drop";
        shreds->maxParticles = 12;
        // Confetti: light squares drifting down, in the colour and its paler sister.
        Object* paper = root.world().create("Paper", &root);
        // A second system on a child object, since the paper needs its own gravity, drag and
        // sprite. It lives up to 1.6 s against the shreds' 1.0 s.
        auto* conf = paper->add<ParticleSystem>();
        conf->duration = 0.3f;
        conf->bursts = {{0.0f, 26}};
        conf->startLifetime = {1.0f, 1.6f};
        conf->startSpeed = {1.5f, 3.8f};
        conf->startSize = {0.07f, 0.13f};
        conf->startColor = tint(c, 0.3f);
        conf->gravityModifier = 0.25f;
        conf->drag = 2.2f;
        conf->sprite = "square";
        conf->maxParticles = 26;
        root.add<destroyPart>();
    };
}

} // namespace fb::balloonkit

#include "scenes/common/ui_kit.h"

namespace fb::balloonkit {

Text* counter(World& w, const std::string& name, Color pill, Color ink) {
    Object* root = w.create(name + "Canvas");
    // Sorted above canvases of a lower order.
    root->add<Canvas>()->sortingOrder = 5;
    Object* box = shellui::element(w, name + "Pill", root, {0.5f, 1.0f}, {0.0f, -300.0f}, {300.0f, 120.0f});
    // Neither the pill nor the icon takes part in raycasts, so they don't catch taps meant for the
    // toy.
    shellui::image(box, pill, "pill", true)->raycastTarget = false;
    Object* icon = shellui::element(w, "Icon", box, {0.0f, 0.5f}, {70.0f, 0.0f}, {70.0f, 70.0f});
    shellui::image(icon, latex(0), "heart")->raycastTarget = false;
    // Set 35 to the right of the pill's middle to leave room for the icon.
    Object* num = shellui::element(w, name, box, {0.5f, 0.5f}, {35.0f, 0.0f}, {200.0f, 100.0f});
    auto* t = num->add<Text>();
    t->text = "0";
    t->fontSize = 72.0f;
    t->color = ink;
    return t;
}

} // namespace fb::balloonkit
