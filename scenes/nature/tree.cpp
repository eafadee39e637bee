// "Tree": a painted tree under a night sky, strung with lights and topped by a star; four switches along the
// bottom change its lights.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/nature/nature_parts.h"
#include "toys/nature/plants.h"

#include <cmath>
#include <string>
#include <vector>

namespace fb {

namespace {

using namespace nature;

constexpr int kW = 400, kH = 500; // the tree's pictures, all the same size so they overlay exactly

// Five entries; the pictures below pick from it with a remainder of 5, which has to follow any
// change in length.
const Color kRainbow[] = {{1.0f, 0.3f, 0.3f, 1},
                          {1.0f, 0.75f, 0.2f, 1},
                          {0.4f, 0.9f, 0.4f, 1},
                          {0.35f, 0.7f, 1.0f, 1},
                          {0.85f, 0.45f, 1.0f, 1}};
const Color kWarm{1.0f, 0.88f, 0.6f, 1};

// Painted back to front: a halo 3.2 times the bulb's radius that fades to nothing, the bulb
// itself, then a small highlight up and to the left.
void bulb(Painter& p, Vec2 at, float r, Color c) {
    p.fill(Path().circle(at, r * 3.2f), Paint::radial(at, r * 3.2f, withAlpha(c, 0.45f), withAlpha(c, 0.0f)));
    p.fill(Path().ellipse(at, {r * 0.8f, r}), c);
    p.fill(Path().circle(at - Vec2(r * 0.25f, r * 0.35f), r * 0.35f), Color(1, 1, 1, 0.8f));
}

// A string of lights drooping across the tree between two heights.
std::string lightString(const std::string& name, float yLeft, float yRight, float halfWidth, bool rainbow) {
    return picture(name, kW, kH, [=](Painter& p) {
        const Vec2 a{200.0f - halfWidth, yLeft}, b{200.0f + halfWidth, yRight};
        // The control point is 48 below the middle, and a quadratic curve goes half way to it, so
        // the wire sags by 24. The upper string runs from (105, 150) to (295, 205) and passes
        // (200, 201.5).
        const Vec2 c = (a + b) * 0.5f + Vec2(0.0f, 48.0f);
        p.stroke(Path().moveTo(a).quadTo(c, b), Color(0.12f, 0.2f, 0.12f, 0.9f), {.width = 2.5f});
        for (int i = 0; i <= 8; ++i) {
            const float t = static_cast<float>(i) / 8.0f;
            // The same curve as the stroke above, worked out by hand, so the bulbs follow the
            // wire; each then hangs 7 below it. Change both together.
            const Vec2 q = a * (1 - t) * (1 - t) + c * 2.0f * t * (1 - t) + b * t * t;
            bulb(p, q + Vec2(0, 7), 6.0f, rainbow ? kRainbow[i % 5] : kWarm);
        }
    });
}

std::string treePicture() {
    return picture("nature/tree", kW, kH, [](Painter& p) {
        p.fill(Path().roundedRect({176, 410}, {48, 70}, 8), Color(0.45f, 0.28f, 0.16f, 1));
        // Three tiers of boughs, each a rounded triangle with a darker underside.
        const float tiers[3][3] = {{80, 230, 120}, {170, 330, 160}, {260, 430, 190}};
        // Each row holds top, base and half width. The tiers overlap, with the second starting at
        // 170 while the first ends at 230, so going downwards paints each lower tier over the
        // skirt of the one above.
        for (int i = 0; i < 3; ++i) {
            const float top = tiers[i][0], base = tiers[i][1], half = tiers[i][2];
            Path t;
            t.moveTo({200, top});
            // This control point is the exact middle of the edge, so the side comes out straight.
            // Only the base curves, dipping 11 below its corners; the last curve ends at the start
            // and closes the shape.
            t.quadTo({200 + half * 0.5f, (top + base) * 0.5f}, {200 + half, base});
            t.quadTo({200, base + 22}, {200 - half, base});
            t.quadTo({200 - half * 0.5f, (top + base) * 0.5f}, {200, top});
            p.fill(t,
                   Paint::linear({200, top}, {200, base}, {0.2f, 0.55f, 0.35f, 1}, {0.1f, 0.36f, 0.24f, 1}));
        }
        // Snow on the boughs' tips.
        for (int i = 0; i < 3; ++i)
            for (float side : {-1.0f, 1.0f})
                p.fill(Path().ellipse({200 + side * (tiers[i][2] - 14), tiers[i][1] - 6}, {18, 7}),
                       Color(0.95f, 0.97f, 1.0f, 0.9f));
    });
}

std::string star(const std::string& name, bool bright) {
    return picture(name, kW, kH, [bright](Painter& p) {
        // Just above the first tier's tip at (200, 80), in the same picture size as the tree, so
        // it needs no placing of its own.
        const Vec2 c{200, 78};
        if (bright)
            p.fill(Path().circle(c, 70), Paint::radial(c, 70, {1, 0.9f, 0.5f, 0.7f}, {1, 0.8f, 0.3f, 0}));
        Path s;
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart, from -90, which is straight up because y grows
            // downwards. Radii alternate between 36 and 15: the first corner is (200, 42), the
            // next about (208.8, 65.9).
            const float a = (-90.0f + 36.0f * i) * 0.017453293f;
            const float r = i % 2 ? 15.0f : 36.0f;
            const Vec2 q = c + r * Vec2(std::cos(a), std::sin(a));
            if (i == 0)
                s.moveTo(q);
            else
                s.lineTo(q);
        }
        s.close();
        p.fill(s, bright ? Color(1.0f, 0.88f, 0.3f, 1) : Color(0.72f, 0.62f, 0.35f, 1));
        p.stroke(s, bright ? Color(1.0f, 0.97f, 0.75f, 1) : Color(0.5f, 0.42f, 0.25f, 1), {.width = 3});
    });
}

std::string baubles() {
    return picture("nature/baubles", kW, kH, [](Painter& p) {
        const Vec2 at[] = {{165, 190}, {240, 205}, {130, 300}, {205, 290}, {275, 310},
                           {105, 400}, {170, 395}, {240, 405}, {300, 395}};
        for (int i = 0; i < 9; ++i) {
            // Stepping by two gives the order 0, 2, 4, 1, 3, so baubles next to each other in the
            // list differ in colour.
            const Color c = kRainbow[(i * 2) % 5];
            p.fill(Path().circle(at[i], 34),
                   Paint::radial(at[i], 34, withAlpha(c, 0.35f), withAlpha(c, 0.0f)));
            // A pale version of the colour at the highlight, running out to the full one. Alpha
            // comes to 0.4 + 0.6 = 1, so the ball stays solid.
            p.fill(Path().circle(at[i], 13), Paint::radial(at[i] - Vec2(4), 14, c * 0.4f + Color(0.6f), c));
            p.fill(Path().roundedRect(at[i] - Vec2(4, 17), {8, 6}, 2), Color(0.85f, 0.8f, 0.6f, 1));
        }
    });
}

std::string sparkles() {
    return picture("nature/sparkles", kW, kH, [](Painter& p) {
        const Vec2 at[] = {{60, 160}, {340, 140}, {40, 300}, {360, 280}, {80, 440}, {330, 450},
                           {120, 90}, {290, 70},  {200, 20}, {20, 220},  {380, 380}};
        for (int i = 0; i < 11; ++i) {
            // Sizes cycle through 8, 13 and 18.
            const float r = 8.0f + static_cast<float>(i % 3) * 5.0f;
            const Vec2 c = at[i];
            Path s;
            // Each side bends through the centre, which pulls it inwards and leaves four thin
            // points. With r = 8, the first side's middle is only 2 across and 2 up from the
            // centre.
            s.moveTo(c + Vec2(0, -r))
                .quadTo(c, c + Vec2(r, 0))
                .quadTo(c, c + Vec2(0, r))
                .quadTo(c, c + Vec2(-r, 0))
                .quadTo(c, c + Vec2(0, -r))
                .close();
            p.fill(Path().circle(c, r * 1.8f),
                   Paint::radial(c, r * 1.8f, {0.8f, 0.85f, 1, 0.4f}, {0.8f, 0.85f, 1, 0}));
            p.fill(s, Color(1.0f, 0.98f, 0.85f, 1));
        }
    });
}

std::string nightSky() {
    return picture("nature/night", 256, 512, [](Painter& p) {
        p.fill(Path().rect({0, 0}, {256, 512}),
               Paint::linear({0, 0}, {0, 512}, {0.06f, 0.07f, 0.22f, 1}, {0.28f, 0.2f, 0.45f, 1}));
        // A fixed start value gives the same stars on every run. The unsigned products are meant
        // to wrap; with a signed type the overflow would be undefined.
        uint32_t s = 12345u;
        for (int i = 0; i < 70; ++i) {
            s = s * 1664525u + 1013904223u;
            const float x = static_cast<float>(s % 256u);
            s = s * 1664525u + 1013904223u;
            // Keeps stars to the upper 380 of 512 rows.
            const float y = static_cast<float>(s % 380u);
            const float r = 0.6f + static_cast<float>(i % 4) * 0.4f;
            p.fill(Path().circle({x, y}, r), Color(1.0f, 1.0f, 0.95f, 0.5f + 0.12f * (i % 4)));
        }
        p.fill(Path().circle({196, 70}, 22), Color(1.0f, 0.97f, 0.85f, 1));
        // A dark disc close to the sky's colour, shifted up and left, covers most of the moon and
        // leaves a crescent.
        p.fill(Path().circle({186, 64}, 20), Color(0.08f, 0.09f, 0.25f, 1));
    });
}

// A switch plate: its track lit in the switch's colour when on, the knob across; an icon of what it lights.
std::string switchPicture(int i, bool on) {
    // Four entries, so i must be 0 to 3.
    const Color colours[4] = {
        {1.0f, 0.42f, 0.42f, 1}, {0.72f, 0.58f, 1.0f, 1}, {1.0f, 0.82f, 0.3f, 1}, {0.4f, 0.85f, 0.6f, 1}};
    const Color c = colours[i];
    // The name carries both switch and state, so the eight pictures do not share one.
    return picture(
        "nature/switch" + std::to_string(i + 1) + (on ? "_on" : "_off"), 200, 120, [=](Painter& p) {
            p.fill(Path().roundedRect({4, 8}, {192, 108}, 30), Color(0.1f, 0.1f, 0.2f, 0.35f));
            p.fill(Path().roundedRect({4, 4}, {192, 108}, 30), Color(0.93f, 0.93f, 0.98f, 1));
            p.fill(Path().roundedRect({26, 28}, {148, 60}, 30), on ? c : Color(0.62f, 0.63f, 0.7f, 1));
            // The knob stops 44 either side of the centre. With radius 26 it spans 30 to 82 or 118
            // to 170, which leaves 4 inside each end of the track.
            const Vec2 knob{on ? 144.0f : 56.0f, 58.0f};
            p.fill(Path().circle(knob + Vec2(0, 3), 27), Color(0, 0, 0, 0.18f));
            p.fill(Path().circle(knob, 26),
                   Paint::radial(knob - Vec2(6), 30, Color(1.0f), Color(0.85f, 0.86f, 0.9f, 1)));
            p.fill(Path().circle(knob, 9), on ? c : Color(0.7f, 0.7f, 0.75f, 1));
        });
}

} // namespace

void buildTree(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -10.0f}, .fov = 50.0f, .background = {0.08f, 0.08f, 0.22f, 1}});
    sprite(w, "Sky", nullptr, nightSky(), {9.0f, 18.0f}, {0, 1.0f, 6.0f}, -10);
    Object* ground = sprite(w, "Snow", nullptr,
                            picture("nature/snow", 128, 64,
                                    [](Painter& p) {
                                        // The ellipse's centre lies below the picture's lower edge
                                        // at 64, so only its upper cap shows, as a rounded drift.
                                        p.fill(Path().ellipse({64, 70}, {90, 44}),
                                               Paint::linear({0, 26}, {0, 64}, {0.9f, 0.93f, 1, 1},
                                                             {0.7f, 0.75f, 0.92f, 1}));
                                    }),
                            {12.0f, 6.0f}, {0, -4.3f, 1.0f}, -5)
                         ->object();
    (void)ground;

    Object* treeObj = w.create("TreeToy");
    auto* toy = treeObj->add<treeScript>();
    toy->hitS = soundChild(w, treeObj, "Click", "clack/switch/1", 0.9f);
    // The same 4 to 5 shape as the 400 by 500 pictures, so nothing is stretched: one pixel is
    // 0.012 units.
    const Vec2 size{4.8f, 6.0f};
    const Vec3 at{0.0f, 0.55f, 0.0f};
    SpriteRenderer* tree = sprite(w, "Tree", treeObj, treePicture(), size, at, 0);
    box(tree->object(), {size.x * 0.8f, size.y, 0.2f});

    // Order matters, since the sprites below pick by index: 0 and 1 are string A, warm first; 2
    // and 3 are string B, rainbow first; 4 and 5 are the star, bright first. The scene opens with
    // 0, 3 and 5, both strings warm and the star dim.
    toy->lightSpr = {lightString("nature/lightsA_warm", 150, 205, 95, false),
                     lightString("nature/lightsA_rainbow", 150, 205, 95, true),
                     lightString("nature/lightsB_rainbow", 345, 270, 150, true),
                     lightString("nature/lightsB_warm", 345, 270, 150, false),
                     star("nature/star_bright", true),
                     star("nature/star_dim", false)};
    // The lights: two strings (warm or coloured), the star (dim or bright), the sparkles and the baubles.
    toy->lights.emplace_back(
        sprite(w, "LightsA", treeObj, toy->lightSpr[0], size, at + Vec3(0, 0, -0.05f), 3)->object());
    toy->lights.emplace_back(
        sprite(w, "LightsB", treeObj, toy->lightSpr[3], size, at + Vec3(0, 0, -0.05f), 3)->object());
    toy->lights.emplace_back(
        sprite(w, "Star", treeObj, toy->lightSpr[5], size, at + Vec3(0, 0, -0.06f), 4)->object());
    // Drawn a tenth larger than the tree, so the sparkles spread out around it. The overlays step
    // towards the camera in the same order as their sorting numbers: baubles, strings, star,
    // sparkles.
    Object* sparkleObj =
        sprite(w, "Sparkles", treeObj, sparkles(), size * 1.1f, at + Vec3(0, 0, -0.07f), 5)->object();
    Object* baubleObj = sprite(w, "Baubles", treeObj, baubles(), size, at + Vec3(0, 0, -0.04f), 2)->object();
    // These come after the strings and the star, at positions 3 and 4 in the list; keep that
    // order, as the list carries no names.
    toy->lights.emplace_back(sparkleObj);
    toy->lights.emplace_back(baubleObj);
    // Both are in the list already and merely start inactive.
    sparkleObj->setActive(false);
    baubleObj->setActive(false);

    // Each set holds the lit picture at 0 and the unlit one at 1. The switches start with entry 1,
    // so they show off at first.
    std::vector<std::string>* sets[4] = {&toy->sp1, &toy->sp2, &toy->sp3, &toy->sp4};
    for (int i = 0; i < 4; ++i) {
        *sets[i] = {switchPicture(i, true), switchPicture(i, false)};
        // Centres fall at -1.83, -0.61, 0.61 and 1.83. At 1.1 wide they leave gaps of 0.12, and
        // their tops at -3.12 stay clear of the tree's box, which ends at -2.45, so a touch meets
        // only one of them.
        SpriteRenderer* sw = sprite(w, "btn" + std::to_string(i + 1), treeObj, (*sets[i])[1], {1.1f, 0.66f},
                                    {(static_cast<float>(i) - 1.5f) * 1.22f, -3.45f, -0.3f}, 6);
        box(sw->object(), {1.1f, 0.66f, 0.2f});
    }
    addToyBar(w, {.dark = true});
}

} // namespace fb
