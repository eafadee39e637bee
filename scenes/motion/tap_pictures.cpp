/*
 * Draws the cars, insects, foods and backgrounds of the tap toys from vector shapes. Each public
 * function builds a picture name, hands Pictures::paint that name with a pixel size and a painter,
 * and returns the name for the caller to use. The painters work from back to front, so the order
 * of their fills decides what stays visible. Random-looking detail comes from a Scatter with a
 * fixed seed, so the number and order of its draws are part of each picture.
 */
#include "scenes/motion/tap_pictures.h"

#include "platform/render/pictures.h"

#include <cmath>

namespace fb::tappics {

namespace {

// A k above 1 lightens and is capped per channel: glass blue 0.98 times 1.1 is 1.078 and becomes
// 1. There is no lower cap, so k must not be negative. Alpha passes through unchanged.
Color shade(Color c, float k) {
    return {std::min(1.0f, c.x * k), std::min(1.0f, c.y * k), std::min(1.0f, c.z * k), c.w};
}

// A deterministic scatter for sprinkles, chips and crumbs.
struct Scatter {
    // The seed and also the running state: each draw replaces it, so an extra draw in a painter
    // moves everything scattered after it.
    uint32_t s;
    float next() {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on; a signed type would
        // overflow with undefined behaviour.
        s = s * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 fit a float exactly, so the result is at least 0 and stays
        // below 1. Seed 11 first gives state 1032213998, which becomes 4032085 / 16777216, about
        // 0.24.
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

// [SECTION] cars
struct CarStyle {
    Color body;
    Color stripe;
};
// Row order is the numbering: car(0) paints the first row and names it car1. A row more than
// kCarKinds does not compile.
constexpr CarStyle kCars[kCarKinds] = {
    {palette::red, palette::white},   {palette::blue, palette::lemon},    {palette::yellow, palette::ink},
    {palette::green, palette::white}, {palette::tangerine, palette::ink},
};

// Laid out for a 128 x 224 picture with the nose at low y and the middle of the car at x 64.
void paintCar(Painter& p, const CarStyle& st) {
    const Color glass{0.55f, 0.80f, 0.98f, 1.0f};
    p.fill(Path().roundedRect({20, 18}, {100, 200}, 36), Color(0, 0, 0, 0.22f)); // shadow on the mat
    // Wheels go down before the body, which spans x 14 to 114 and hides their inner 12 pixels,
    // leaving 8 showing on each side.
    for (float y : {40.0f, 150.0f})
        for (float x : {6.0f, 102.0f})
            p.fill(Path().roundedRect({x, y}, {20, 42}, 7), palette::charcoal);
    // The gradient runs across the car, so the bright stop at 0.35 lands on x 49, left of the
    // middle, and the darker ends make the sides curve away.
    p.fill(Path().roundedRect({14, 8}, {100, 206}, 38),
           Paint::linear({14, 0}, {114, 0}, shade(st.body, 0.72f), shade(st.body, 0.8f))
               .stop(0.0f, shade(st.body, 0.72f))
               .stop(0.35f, shade(st.body, 1.12f))
               .stop(0.65f, st.body)
               .stop(1.0f, shade(st.body, 0.7f)));
    // Racing stripe, windscreen, roof and rear window.
    p.fill(Path().rect({54, 10}, {20, 202}), withAlpha(st.stripe, 0.85f));
    Path screen;
    screen.moveTo({26, 78}).quadTo({64, 62}, {102, 78}).lineTo({94, 104}).lineTo({34, 104}).close();
    p.fill(screen, Paint::linear({0, 64}, {0, 104}, shade(glass, 1.1f), shade(glass, 0.75f)));
    p.fill(Path().roundedRect({32, 104}, {64, 58}, 12), shade(st.body, 0.92f));
    // The roof has just covered the stripe between y 104 and 162, so that stretch is painted
    // again.
    p.fill(Path().rect({54, 104}, {20, 58}), withAlpha(st.stripe, 0.7f));
    Path rear;
    rear.moveTo({34, 162}).lineTo({94, 162}).lineTo({100, 184}).quadTo({64, 194}, {28, 184}).close();
    p.fill(rear, shade(glass, 0.8f));
    // Headlights at the nose, tail lights behind.
    p.fill(Path().ellipse({32, 22}, {11, 8}), Color(1.0f, 0.97f, 0.75f, 1.0f));
    p.fill(Path().ellipse({96, 22}, {11, 8}), Color(1.0f, 0.97f, 0.75f, 1.0f));
    p.fill(Path().roundedRect({22, 204}, {22, 8}, 3), Color(0.9f, 0.1f, 0.12f, 1.0f));
    p.fill(Path().roundedRect({84, 204}, {22, 8}, 3), Color(0.9f, 0.1f, 0.12f, 1.0f));
    // Follows the body's own shape and comes last, to keep the outline unbroken over the stripe
    // and lights.
    p.stroke(Path().roundedRect({14, 8}, {100, 206}, 38), withAlpha(palette::ink, 0.55f), {.width = 3});
}

// [SECTION] insects
void paintLegs(Painter& p, Bug b, int frame) {
    const Color leg = b == Bug::Ant ? Color(0.20f, 0.12f, 0.08f, 1.0f) : palette::charcoal;
    // Frame 0 and any other frame are exact opposites, so two pictures are enough for a walking
    // cycle.
    const float sway = frame == 0 ? 1.0f : -1.0f;
    const float ys[3] = {58.0f, 82.0f, 106.0f};
    for (int i = 0; i < 3; ++i) {
        // Alternate legs step forward and back, as a walking insect's tripods do.
        const float s = sway * (i == 1 ? -1.0f : 1.0f) * 12.0f;
        for (float side : {-1.0f, 1.0f}) {
            // Mirrors the step across the body, so the legs of a row move in opposite directions.
            // In frame 0 the first row has s = 12: the right foot lands at y 58 + 14 + 12 = 84 and
            // the left at 60; frame 1 swaps them.
            const float ss = side > 0 ? s : -s;
            Path l;
            l.moveTo({64, ys[i]})
                .lineTo({64 + side * 34, ys[i] - 6 + ss * 0.5f})
                .lineTo({64 + side * 54, ys[i] + 14 + ss});
            p.stroke(l, leg, {.width = b == Bug::Ant ? 4.5f : 6.0f});
        }
    }
    // Feelers.
    for (float side : {-1.0f, 1.0f}) {
        Path a;
        // Only the curve's control point moves, between y 6 and y 2, so the feelers bend while
        // their roots and tips stay put.
        a.moveTo({64 + side * 6, 26}).quadTo({64 + side * 18, 4 + sway * 2}, {64 + side * 30, 6});
        p.stroke(a, leg, {.width = 3.5f});
    }
}

void paintBody(Painter& p, Bug b) {
    // A kind without a case paints nothing, so a new Bug needs an entry here as well as in
    // bugName.
    switch (b) {
    case Bug::Ladybird: {
        p.fill(Path().circle({64, 36}, 18), palette::charcoal);
        // The light colour is centred at (50, 70), up and left of the shell's middle at (64, 88),
        // which makes the shell look domed. The beetle and the ant use the same trick.
        p.fill(Path().ellipse({64, 88}, {44, 52}),
               Paint::radial({50, 70}, 70, Color(1.0f, 0.35f, 0.3f, 1.0f), Color(0.72f, 0.05f, 0.08f, 1.0f)));
        p.stroke(Path().moveTo({64, 38}).lineTo({64, 140}), palette::charcoal, {.width = 4});
        const Vec2 dots[] = {{44, 70}, {84, 70}, {38, 100}, {90, 100}, {52, 122}, {76, 122}};
        for (Vec2 d : dots)
            p.fill(Path().circle(d, 8), palette::charcoal);
        p.fill(Path().ellipse({48, 28}, {5, 4}), palette::white);
        p.fill(Path().ellipse({80, 28}, {5, 4}), palette::white);
        p.fill(Path().ellipse({46, 66}, {10, 6}), Color(1, 1, 1, 0.45f));
        break;
    }
    case Bug::Beetle: {
        p.fill(Path().ellipse({64, 30}, {16, 14}), Color(0.08f, 0.16f, 0.12f, 1.0f));
        p.fill(Path().ellipse({64, 50}, {30, 16}), Color(0.1f, 0.3f, 0.22f, 1.0f));
        p.fill(
            Path().ellipse({64, 100}, {38, 50}),
            Paint::radial({48, 80}, 72, Color(0.35f, 0.85f, 0.55f, 1.0f), Color(0.04f, 0.25f, 0.2f, 1.0f)));
        p.stroke(Path().moveTo({64, 56}).lineTo({64, 148}), Color(0.02f, 0.12f, 0.1f, 1.0f), {.width = 3});
        p.fill(Path().ellipse({50, 82}, {8, 18}), Color(1, 1, 1, 0.3f));
        break;
    }
    case Bug::Ant: {
        // One paint serves all three segments, so a single light falls over the whole ant: the
        // abdomen's middle, about 58 pixels from the light's centre, is already some 73% of the
        // way to the dark colour.
        const Paint shell =
            Paint::radial({56, 60}, 80, Color(0.55f, 0.28f, 0.16f, 1.0f), Color(0.22f, 0.1f, 0.06f, 1.0f));
        p.fill(Path().circle({64, 30}, 16), shell);
        p.fill(Path().ellipse({64, 70}, {14, 22}), shell);
        p.fill(Path().ellipse({64, 118}, {24, 32}), shell);
        p.fill(Path().ellipse({56, 24}, {4, 3}), Color(1, 1, 1, 0.6f));
        p.fill(Path().ellipse({56, 108}, {7, 12}), Color(1, 1, 1, 0.25f));
        break;
    }
    }
}

const char* bugName(Bug b) {
    switch (b) {
    case Bug::Ladybird:
        return "ladybird";
    case Bug::Beetle:
        return "beetle";
    case Bug::Ant:
        return "ant";
    }
    // Reached only by a value outside the cases above; all such values would share one picture
    // name.
    return "bug";
}

// [SECTION] foods, 512 x 512, centred
void paintCookie(Painter& p) {
    Path edge;
    // Runs to 48 inclusive to come back to the start. The wave counts 7 and 13 are whole numbers,
    // so the radius meets itself there without a step; at most it is 211, inside the 256
    // half-width.
    for (int i = 0; i <= 48; ++i) {
        const float a = static_cast<float>(i) / 48.0f * 6.2831853f;
        const float r = 200.0f + 7.0f * std::sin(a * 7.0f) + 4.0f * std::sin(a * 13.0f);
        const Vec2 q{256 + r * std::cos(a), 256 + r * std::sin(a)};
        if (i == 0)
            edge.moveTo(q);
        else
            edge.lineTo(q);
    }
    edge.close();
    p.fill(edge,
           Paint::radial({220, 220}, 240, Color(0.95f, 0.74f, 0.42f, 1.0f), Color(0.72f, 0.45f, 0.2f, 1.0f)));
    Scatter s{11};
    for (int i = 0; i < 16; ++i) {
        // The square root spreads the chips evenly over the disc; a plain draw would crowd the
        // middle. A draw of 0.25 gives radius 80 of 160, and that inner circle holds just a
        // quarter of the area.
        const float a = s.range(0, 6.283f), r = std::sqrt(s.next()) * 160.0f;
        const Vec2 c{256 + r * std::cos(a), 256 + r * std::sin(a)};
        // Braces evaluate left to right, so the width is drawn before the height. As plain
        // function arguments their order would be unspecified, and the chips could change shape.
        p.fill(Path().ellipse(c, {s.range(12, 20), s.range(10, 16)}), Color(0.3f, 0.16f, 0.08f, 1.0f));
        p.fill(Path().circle(c + Vec2(-4, -4), 4), Color(0.5f, 0.3f, 0.18f, 1.0f));
    }
    // Crumbs reach at most 180 + 4 from the centre, short of the edge's smallest radius of 189.
    for (int i = 0; i < 30; ++i) {
        const float a = s.range(0, 6.283f), r = std::sqrt(s.next()) * 180.0f;
        p.fill(Path().circle({256 + r * std::cos(a), 256 + r * std::sin(a)}, s.range(2, 4)),
               Color(0.98f, 0.85f, 0.6f, 0.7f));
    }
}

void paintDoughnut(Painter& p) {
    Path ring;
    // Both circles belong to one path: a point in the hole lies inside two outlines, which the
    // even-odd rule counts as outside. The icing is cut the same way.
    ring.circle({256, 256}, 205).circle({256, 256}, 70);
    p.fill(ring,
           Paint::radial({230, 230}, 240, Color(0.95f, 0.72f, 0.42f, 1.0f), Color(0.7f, 0.42f, 0.18f, 1.0f)),
           FillRule::EvenOdd);
    Path icing;
    for (int i = 0; i <= 64; ++i) {
        const float a = static_cast<float>(i) / 64.0f * 6.2831853f;
        // The radius stays between 162 and 198, so a rim of the 205 dough always shows.
        const float r = 180.0f + 12.0f * std::sin(a * 5.0f) + 6.0f * std::sin(a * 11.0f);
        const Vec2 q{256 + r * std::cos(a), 256 + r * std::sin(a)};
        if (i == 0)
            icing.moveTo(q);
        else
            icing.lineTo(q);
    }
    // A wider hole than the dough's 70 leaves a 22-pixel band of bare dough round the middle.
    icing.close().circle({256, 256}, 92);
    p.fill(icing,
           Paint::radial({220, 210}, 220, Color(1.0f, 0.72f, 0.85f, 1.0f), Color(0.93f, 0.4f, 0.62f, 1.0f)),
           FillRule::EvenOdd);
    Scatter s{23};
    const Color sprinkles[] = {palette::white, palette::lemon, palette::sky, palette::mint, palette::purple};
    for (int i = 0; i < 60; ++i) {
        // Starting at 105 keeps a sprinkle, which reaches about 9 from its centre, clear of the
        // icing's hole at 92.
        const float a = s.range(0, 6.283f), r = s.range(105, 170);
        const Vec2 c{256 + r * std::cos(a), 256 + r * std::sin(a)};
        // Each sprinkle is drawn about the origin, so moving first and then rotating turns it on
        // its own centre. Without the restore, the moves and turns would pile up from one sprinkle
        // to the next.
        p.save();
        p.translate(c);
        p.rotate(s.range(0, 180));
        p.fill(Path().roundedRect({-9, -3}, {18, 6}, 3), sprinkles[i % 5]);
        p.restore();
    }
}

void paintPizza(Painter& p) {
    p.fill(Path().circle({256, 256}, 210),
           Paint::radial({240, 240}, 220, Color(0.96f, 0.78f, 0.45f, 1.0f), Color(0.78f, 0.5f, 0.22f, 1.0f)));
    // The sauce reaches 180 and the cheese wavers between 156 and 176, so a red edge of 4 to 24
    // pixels stays visible.
    p.fill(Path().circle({256, 256}, 180), Color(0.86f, 0.22f, 0.12f, 1.0f));
    Path cheese;
    for (int i = 0; i <= 60; ++i) {
        const float a = static_cast<float>(i) / 60.0f * 6.2831853f;
        const float r = 166.0f + 10.0f * std::sin(a * 9.0f);
        const Vec2 q{256 + r * std::cos(a), 256 + r * std::sin(a)};
        if (i == 0)
            cheese.moveTo(q);
        else
            cheese.lineTo(q);
    }
    cheese.close();
    p.fill(cheese,
           Paint::radial({230, 230}, 190, Color(1.0f, 0.93f, 0.55f, 1.0f), Color(0.98f, 0.78f, 0.3f, 1.0f)));
    Scatter s{37};
    for (int i = 0; i < 9; ++i) {
        // The slices sit about 40 degrees apart with a little jitter, except the first, which goes
        // to the centre. The farthest edge is 130 + 26 = 156, just the cheese's smallest radius.
        const float a = static_cast<float>(i) / 9.0f * 6.283f + s.range(-0.2f, 0.2f);
        const float r = i == 0 ? 0.0f : s.range(70, 130);
        const Vec2 c{256 + r * std::cos(a), 256 + r * std::sin(a)};
        p.fill(Path().circle(c, 26), Color(0.75f, 0.12f, 0.1f, 1.0f));
        p.fill(Path().circle(c + Vec2(-6, -6), 8), Color(0.9f, 0.35f, 0.3f, 1.0f));
    }
    for (int i = 0; i < 14; ++i) {
        const float a = s.range(0, 6.283f), r = s.range(20, 150);
        p.fill(Path().ellipse({256 + r * std::cos(a), 256 + r * std::sin(a)}, {7, 4}),
               Color(0.2f, 0.55f, 0.2f, 1.0f));
    }
    // Four full diameters, 45 degrees apart, make eight slices. They come last to cut across the
    // toppings, and stop at 180 so the crust stays whole.
    for (int k = 0; k < 4; ++k) {
        const float a = static_cast<float>(k) * 0.785398f;
        p.stroke(Path()
                     .moveTo({256 - 180 * std::cos(a), 256 - 180 * std::sin(a)})
                     .lineTo({256 + 180 * std::cos(a), 256 + 180 * std::sin(a)}),
                 Color(0.7f, 0.45f, 0.2f, 0.5f), {.width = 3});
    }
}

void paintSandwich(Painter& p) {
    // Two triangles of toast cut corner to corner, the filling peeping out at the cut.
    auto half = [&](Vec2 a, Vec2 b, Vec2 c) {
        Path crust;
        crust.moveTo(a).lineTo(b).lineTo(c).close();
        p.fill(crust, Color(0.72f, 0.46f, 0.22f, 1.0f));
        // Pulling each corner 12% towards the centroid leaves the crust as a border. For the first
        // half the centroid is about (313, 180), so corner (60, 60) moves to about (90, 74).
        const Vec2 m = (a + b + c) / 3.0f;
        Path bread;
        bread.moveTo(a + (m - a) * 0.12f).lineTo(b + (m - b) * 0.12f).lineTo(c + (m - c) * 0.12f).close();
        p.fill(bread,
               Paint::radial(m, 200, Color(1.0f, 0.93f, 0.75f, 1.0f), Color(0.96f, 0.82f, 0.58f, 1.0f)));
    };
    // The fillings are painted before the bread, whose halves then cover all but the strip between
    // their slanting edges.
    p.stroke(Path().moveTo({70, 90}).lineTo({430, 430}), Color(0.3f, 0.75f, 0.25f, 1.0f), {.width = 34});
    p.stroke(Path().moveTo({80, 80}).lineTo({440, 420}), Color(0.92f, 0.25f, 0.2f, 1.0f), {.width = 20});
    p.stroke(Path().moveTo({74, 86}).lineTo({436, 426}), Color(1.0f, 0.85f, 0.3f, 1.0f), {.width = 10});
    half({60, 60}, {440, 60}, {440, 420});
    half({50, 86}, {50, 452}, {412, 452});
}

void paintScallop(Painter& p, Color c) {
    // A bite: a round hole whose rim carries the marks of teeth.
    Path bite;
    for (int i = 0; i <= 72; ++i) {
        const float a = static_cast<float>(i) / 72.0f * 6.2831853f;
        // The absolute value turns six waves into twelve outward bumps with sharp notches between
        // them. With 72 steps each bump gets six, so its peak of 57 is hit exactly and still fits
        // the 64 half-width.
        const float r = 52.0f + 5.0f * std::fabs(std::sin(a * 6.0f));
        const Vec2 q{64 + r * std::cos(a), 64 + r * std::sin(a)};
        if (i == 0)
            bite.moveTo(q);
        else
            bite.lineTo(q);
    }
    bite.close();
    p.fill(bite, c);
}

} // namespace

std::string car(int kind) {
    // In C++ the remainder keeps the sign, so a negative kind needs the second step: with five
    // kinds, -1 gives -1, then 4, and the name car5.
    const int k = ((kind % kCarKinds) + kCarKinds) % kCarKinds;
    const std::string name = "cars/car" + std::to_string(k + 1);
    Pictures::paint(name, 128, 224, [k](Painter& p) { paintCar(p, kCars[k]); });
    return name;
}

std::string playMat() {
    Pictures::paint("cars/playmat", 540, 960, [](Painter& p) {
        p.clear(Color(0.55f, 0.82f, 0.45f, 1.0f));
        Scatter s{5};
        for (int i = 0; i < 90; ++i)
            p.fill(Path().circle({s.range(0, 540), s.range(0, 960)}, s.range(6, 18)),
                   Color(0.5f, 0.78f, 0.4f, 1.0f));
        const Color road{0.42f, 0.44f, 0.5f, 1.0f};
        // The stroke is centred on its path, so the left road covers x 15 to 105 and its centre
        // line belongs at x 60.
        p.stroke(Path().roundedRect({60, 150}, {420, 700}, 150), road, {.width = 90});
        p.stroke(Path().moveTo({270, 150}).lineTo({270, 850}), road, {.width = 90});
        // Dashed centre lines.
        for (float y = 200; y < 820; y += 60)
            p.fill(Path().roundedRect({266, y}, {8, 30}, 3), palette::white);
        // The side dashes begin on the straight stretch, since the road's corners of radius 150
        // only end at y 300.
        for (float y = 320; y < 700; y += 60) {
            p.fill(Path().roundedRect({56, y}, {8, 30}, 3), palette::white);
            p.fill(Path().roundedRect({476, y}, {8, 30}, 3), palette::white);
        }
        // The car park in the middle, where a new set of cars is put.
        p.fill(Path().roundedRect({170, 430}, {200, 200}, 24), Color(0.36f, 0.38f, 0.44f, 1.0f));
        // Five lines mark four bays, from x 180 to 360, inside the car park's right edge at 370.
        for (int i = 0; i < 5; ++i)
            p.fill(Path().rect({180 + 45.0f * i, 440}, {5, 50}), palette::white);
        p.stroke(Path().roundedRect({170, 430}, {200, 200}, 24), palette::lemon, {.width = 6});
        // Houses and trees round the mat.
        const Color roofs[] = {palette::coral, palette::sky, palette::lilac, palette::orange};
        // The houses stand on the grass between the roads: the left block runs from x 105 to 225
        // and the right from 315 to 435.
        const Vec2 houses[] = {{150, 330}, {360, 330}, {150, 720}, {360, 720}};
        for (int i = 0; i < 4; ++i) {
            p.fill(Path().roundedRect(houses[i], {56, 56}, 8), palette::cream);
            // The roof is 8 wider than the wall and shifted left by 4, so it overhangs evenly.
            p.fill(Path().roundedRect(houses[i] + Vec2(-4, -4), {64, 30}, 6), roofs[i]);
        }
        const Vec2 trees[] = {{20, 60}, {500, 70}, {30, 900}, {505, 905}, {500, 480}, {22, 500}};
        for (Vec2 t : trees) {
            p.fill(Path().circle(t, 26), Color(0.2f, 0.55f, 0.28f, 1.0f));
            p.fill(Path().circle(t + Vec2(-8, -8), 12), Color(0.35f, 0.7f, 0.35f, 1.0f));
        }
    });
    return "cars/playmat";
}

std::string bugBody(Bug b) {
    const std::string name = std::string("bugs/") + bugName(b);
    // Body and legs share the 128 x 160 size and the middle line x 64, so they line up when laid
    // over each other.
    Pictures::paint(name, 128, 160, [b](Painter& p) { paintBody(p, b); });
    return name;
}

std::string bugLegs(Bug b, int frame) {
    // Only the lowest bit counts, so a caller may keep counting up: frame 3 gives legs1. The name
    // and the painter must reduce it alike.
    const std::string name = std::string("bugs/") + bugName(b) + "/legs" + std::to_string(frame & 1);
    Pictures::paint(name, 128, 160, [b, frame](Painter& p) { paintLegs(p, b, frame & 1); });
    return name;
}

std::string lawn() {
    Pictures::paint("bugs/lawn", 540, 960, [](Painter& p) {
        p.clear(Color(0.93f, 0.9f, 0.8f, 1.0f));
        // A garden path of pale paving stones with moss between them.
        Scatter s{17};
        // Starting at -40 lets the edge cut the top stones. A row is shifted when y / 130, cut to
        // a whole number, is odd: 220 gives 1 and shifts, 350 gives 2 and does not.
        for (float y = -40; y < 1000; y += 130)
            for (float x = (static_cast<int>(y / 130) % 2) ? -60.0f : 0.0f; x < 560; x += 180) {
                const Color stone = shade(Color(0.86f, 0.83f, 0.76f, 1.0f), s.range(0.95f, 1.06f));
                // Each 180 x 130 cell keeps a margin of 6 round its stone, which makes joints 12
                // wide.
                p.fill(Path().roundedRect({x + 6, y + 6}, {168, 118}, 22), stone);
            }
        // Moss comes after the stones and is partly transparent, so it also spreads over their
        // faces.
        for (int i = 0; i < 40; ++i)
            p.fill(Path().circle({s.range(0, 540), s.range(0, 960)}, s.range(3, 7)),
                   Color(0.55f, 0.7f, 0.4f, 0.6f));
    });
    return "bugs/lawn";
}

std::vector<std::string> foods() {
    Pictures::paint("food/cookie", 512, 512, paintCookie);
    Pictures::paint("food/doughnut", 512, 512, paintDoughnut);
    Pictures::paint("food/pizza", 512, 512, paintPizza);
    Pictures::paint("food/sandwich", 512, 512, paintSandwich);
    // Repeats the names painted above, so a new food needs a line in both places.
    return {"food/cookie", "food/doughnut", "food/pizza", "food/sandwich"};
}

std::string plate() {
    Pictures::paint("food/plate", 512, 512, [](Painter& p) {
        p.fill(Path().circle({262, 268}, 250), Color(0, 0, 0, 0.15f));
        // The plate is flat kPlate out to 0.82 of the radius, 205 pixels, then dips darker at 225
        // and lightens again towards the edge, which reads as a raised rim.
        p.fill(Path().circle({256, 256}, 250), Paint::radial({256, 256}, 250, kPlate, shade(kPlate, 0.9f))
                                                   .stop(0.0f, kPlate)
                                                   .stop(0.82f, kPlate)
                                                   .stop(0.9f, shade(kPlate, 0.9f))
                                                   .stop(1.0f, shade(kPlate, 0.97f)));
        p.stroke(Path().circle({256, 256}, 236), Color(0.55f, 0.72f, 0.95f, 0.8f), {.width = 4});
    });
    return "food/plate";
}

std::string biteMark() {
    // Uses the colour of the plate's flat middle, so a bite laid over food there looks like a hole
    // through to the plate.
    Pictures::paint("food/bite", 128, 128, [](Painter& p) { paintScallop(p, kPlate); });
    return "food/bite";
}

std::string tableCloth() {
    Pictures::paint("food/tablecloth", 540, 960, [](Painter& p) {
        p.clear(palette::white);
        // Being translucent, the stripes deepen where the two directions cross: two layers at 0.45
        // cover about 0.70, which gives the woven check.
        const Color check{0.95f, 0.45f, 0.45f, 0.45f};
        for (float x = 0; x < 540; x += 60)
            p.fill(Path().rect({x, 0}, {30, 960}), check);
        for (float y = 0; y < 960; y += 60)
            p.fill(Path().rect({0, y}, {540, 30}), check);
    });
    return "food/tablecloth";
}

} // namespace fb::tappics
