#include "platform/core/log.h"
#include "platform/render/painter.h"
#include "platform/render/pictures.h"
#include "platform/render/text.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>

using namespace fb;

namespace {
constexpr float kPi = 3.14159265f;

// Sum of alpha over the picture, in pixels.
double coverage(const Image2D& img) {
    double sum = 0;
    for (size_t i = 3; i < img.data.size(); i += 4)
        sum += img.data[i] / 255.0;
    return sum;
}
Vec4 pixel(const Image2D& img, int x, int y) {
    const uint8_t* p = &img.data[(static_cast<size_t>(y) * img.width + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}
// The box of pixels with any alpha: min x, min y, max x, max y.
Vec4 inkBox(const Image2D& img) {
    Vec4 b(1e9f, 1e9f, -1e9f, -1e9f);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (pixel(img, x, y).w > 0.1f)
                b = Vec4(std::min(b.x, float(x)), std::min(b.y, float(y)), std::max(b.z, float(x)),
                         std::max(b.w, float(y)));
    return b;
}
} // namespace

// [SECTION] coverage

// Areas of filled and stroked shapes come out as their geometry says, whatever their sub-pixel position.
TEST(Painter, CoverageMatchesTheShapesArea) {
    struct Case {
        const char* name;
        std::function<void(Painter&)> draw;
        double area;
    };
    const Color ink(0.2f, 0.4f, 0.8f, 1.0f);
    const Case cases[] = {
        {"small circle",
         [&](Painter& p) {
             p.fill(Path().circle({20.3f, 31.7f}, 6.0f), ink);
         },
         kPi * 36},
        {"circle",
         [&](Painter& p) {
             p.fill(Path().circle({64.5f, 60.25f}, 40.0f), ink);
         },
         kPi * 1600},
        {"large circle",
         [&](Painter& p) {
             p.fill(Path().circle({128.1f, 127.6f}, 120.0f), ink);
         },
         kPi * 14400},
        {"ellipse",
         [&](Painter& p) {
             p.fill(Path().ellipse({100, 90}, {70, 30}), ink);
         },
         kPi * 2100},
        {"rounded rect",
         [&](Painter& p) {
             p.fill(Path().roundedRect({10.5f, 20.25f}, {100, 60}, 15), ink);
         },
         100.0 * 60 - (4 - kPi) * 225},
        // Both circles wind the same way: nonzero fills the disc, even-odd leaves the ring.
        {"nonzero",
         [&](Painter& p) {
             p.fill(Path().circle({100, 100}, 60).circle({100, 100}, 30), ink);
         },
         kPi * 3600},
        {"even-odd",
         [&](Painter& p) {
             p.fill(Path().circle({100, 100}, 60).circle({100, 100}, 30), ink, FillRule::EvenOdd);
         },
         kPi * (3600 - 900)},
        {"stroked circle",
         [&](Painter& p) {
             p.stroke(Path().circle({100, 100}, 50), ink, {.width = 8});
         },
         2 * kPi * 50 * 8},
        {"butt line",
         [&](Painter& p) {
             p.stroke(Path().moveTo({20, 30}).lineTo({180, 150}), ink,
                      {.width = 6, .cap = Stroke::Cap::Butt});
         },
         200.0 * 6},
        {"round line",
         [&](Painter& p) {
             p.stroke(Path().moveTo({20, 30}).lineTo({180, 150}), ink, {.width = 6});
         },
         200.0 * 6 + kPi * 9},
        // A right-angle turn: the arms overlap in the inner corner square; the miter fills the outer one, the
        // bevel half of it.
        {"miter",
         [&](Painter& p) {
             p.stroke(Path().moveTo({40, 40}).lineTo({160, 40}).lineTo({160, 160}), ink,
                      {.width = 10, .join = Stroke::Join::Miter, .cap = Stroke::Cap::Butt});
         },
         240.0 * 10 - 25 + 25},
        {"bevel",
         [&](Painter& p) {
             p.stroke(Path().moveTo({40, 40}).lineTo({160, 40}).lineTo({160, 160}), ink,
                      {.width = 10, .join = Stroke::Join::Bevel, .cap = Stroke::Cap::Butt});
         },
         240.0 * 10 - 25 + 12.5},
        {"erased hole",
         [&](Painter& p) {
             p.clear(ink);
             p.erase(Path().circle({100, 100}, 40));
         },
         256.0 * 256 - kPi * 1600},
        {"scaled and turned",
         [&](Painter& p) {
             p.translate({128, 128});
             p.rotate(30);
             p.scale(2);
             p.fill(Path().rect({-20, -10}, {40, 20}), ink);
         },
         4.0 * 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image2D img = makeImage(256, 256);
        Painter p(img);
        c.draw(p);
        EXPECT_NEAR(coverage(img), c.area, c.area * 0.01);
    }
}

// [SECTION] paint and compositing

TEST(Painter, PaintsBlendAsStraightAlphaAndGradientsRunBetweenTheirEnds) {
    Image2D img = makeImage(200, 100);
    Painter p(img);
    // Red to blue, left to right, over the whole picture.
    p.fill(Path().rect({0, 0}, {200, 100}), Paint::linear({0, 0}, {200, 0}, {1, 0, 0, 1}, {0, 0, 1, 1}));
    EXPECT_GT(pixel(img, 2, 50).x, 0.95f);
    EXPECT_GT(pixel(img, 197, 50).z, 0.95f);
    EXPECT_NEAR(pixel(img, 100, 50).x, 0.5f, 0.02f);
    EXPECT_NEAR(pixel(img, 100, 50).z, 0.5f, 0.02f);
    // Half-transparent white over it: halfway to white, still opaque.
    p.fill(Path().rect({0, 0}, {10, 10}), Color(1, 1, 1, 0.5f));
    EXPECT_NEAR(pixel(img, 5, 5).y, 0.5f, 0.01f);
    EXPECT_EQ(pixel(img, 5, 5).w, 1.0f);

    // A radial fade to transparent keeps its colour (blended premultiplied): only alpha falls off.
    Image2D glow = makeImage(100, 100);
    Painter g(glow);
    g.fill(Path().circle({50, 50}, 50), Paint::radial({50, 50}, 50, {1, 0.5f, 0, 1}, {1, 0.5f, 0, 0}));
    EXPECT_GT(pixel(glow, 50, 50).w, 0.97f);
    const Vec4 mid = pixel(glow, 75, 50);
    EXPECT_NEAR(mid.w, 0.5f, 0.03f);
    EXPECT_NEAR(mid.x, 1.0f, 0.01f);
    EXPECT_NEAR(mid.y, 0.5f, 0.02f);
    // A stop in the middle is reached there.
    Image2D band = makeImage(100, 4);
    Painter b(band);
    b.fill(Path().rect({0, 0}, {100, 4}),
           Paint::linear({0, 0}, {100, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}).stop(0.5f, {0, 1, 0, 1}));
    EXPECT_GT(pixel(band, 50, 2).y, 0.97f);
    EXPECT_LT(pixel(band, 5, 2).y, 0.15f);

    // An image that is not RGBA is left alone.
    Image2D gray;
    gray.width = gray.height = 8;
    gray.channels = 1;
    gray.data.assign(64, 7);
    Painter n(gray);
    n.fill(Path().circle({4, 4}, 4), Color(1));
    EXPECT_EQ(gray.data, std::vector<uint8_t>(64, 7));
}

// [SECTION] determinism

TEST(Painter, TheSameCallsGiveTheSameBytes) {
    auto draw = [](Image2D& img) {
        Painter p(img);
        p.fill(Path().circle({128, 120}, 100),
               Paint::radial({100, 90}, 140, {1, 0.9f, 0.4f, 1}, {1, 0.5f, 0, 1}));
        p.stroke(Path().arc({128, 120}, 55, 30, 150), Color(0.4f, 0.1f, 0, 1), {.width = 9});
        p.stroke(Path().moveTo({20, 20}).quadTo({60, 0}, {80, 40}).cubicTo({90, 60}, {40, 80}, {30, 60}),
                 Color(0, 0, 1, 0.6f), {.width = 5, .join = Stroke::Join::Miter});
        p.erase(Path().circle({220, 60}, 30));
        p.save();
        p.translate({128, 230});
        p.rotate(-8);
        p.text("Yum!", {0, 0}, 34, TextAlign::Center, Color(0.1f, 0.1f, 0.4f, 1));
        p.restore();
    };
    Image2D a = makeImage(256, 256), b = makeImage(256, 256);
    draw(a);
    draw(b);
    EXPECT_EQ(a.data, b.data);
    EXPECT_GT(coverage(a), 20000.0);
    // Kept for a person to look at.
    stbi_write_png((::testing::TempDir() + "fb_painter.png").c_str(), 256, 256, 4, a.data.data(), 256 * 4);
}

// [SECTION] text

TEST(Painter, TextIsPlacedByItsAlignmentAndMeasuresAsTheUiDoes) {
    if (!Painter::hasFont()) GTEST_SKIP() << "no font installed";
    Font ui;
    ASSERT_TRUE(ui.load(findFontFile()));
    EXPECT_NEAR(Painter::measureText("Fidget box", 40), ui.measure("Fidget box", 40), 0.01f);
    EXPECT_NEAR(Painter::measureText("ab\nwider line", 40), Painter::measureText("wider line", 40), 1e-3f);

    struct Case {
        TextAlign align;
        Vec2 at;
        Vec2 expectCentre; // of the ink
    };
    const float w = Painter::measureText("HHHH", 40);
    const Case cases[] = {
        {TextAlign::Center, {128, 64}, {128, 64}},
        {TextAlign::TopLeft, {10, 10}, {10 + w / 2, 10 + 24}},
        {TextAlign::BottomRight, {246, 118}, {246 - w / 2, 118 - 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        Image2D img = makeImage(256, 128);
        Painter p(img);
        EXPECT_NEAR(p.text("HHHH", c.at, 40, c.align, Color(0, 0, 0, 1)), w, 1e-3f);
        const Vec4 box = inkBox(img);
        // Capitals sit a little above the line box's middle (the descender space is below them).
        EXPECT_NEAR((box.x + box.z) * 0.5f, c.expectCentre.x, 3.0f);
        EXPECT_NEAR((box.y + box.w) * 0.5f, c.expectCentre.y, 8.0f);
        EXPECT_NEAR(box.w - box.y, 29.0f, 4.0f); // cap height of DejaVu Sans at 40 px
    }
    Image2D img = makeImage(64, 64);
    Painter p(img);
    EXPECT_EQ(p.text("", {32, 32}, 40, TextAlign::Center, Color(1)), 0.0f);
    EXPECT_EQ(coverage(img), 0.0);
}

// [SECTION] the registry

TEST(Pictures, RegisterReplaceLoadAndForget) {
    Pictures::clear();
    auto dot = [](Color c) {
        Image2D img = makeImage(16, 16);
        Painter(img).fill(Path().circle({8, 8}, 6), c);
        return img;
    };
    ASSERT_TRUE(Pictures::add("dot", dot({1, 0, 0, 1})));
    const Picture* p = Pictures::find("dot");
    ASSERT_NE(p, nullptr);
    const uint64_t first = p->generation;
    // The same pixels again change nothing; new pixels are a new generation.
    EXPECT_TRUE(Pictures::add("dot", dot({1, 0, 0, 1})));
    EXPECT_EQ(Pictures::find("dot")->generation, first);
    EXPECT_TRUE(Pictures::add("dot", dot({0, 1, 0, 1})));
    EXPECT_GT(Pictures::find("dot")->generation, first);
    EXPECT_GT(pixel(Pictures::find("dot")->image, 8, 8).y, 0.9f);

    // Painted once: a second scene build finds it made.
    int painted = 0;
    for (int i = 0; i < 3; ++i) {
        const Picture* made = Pictures::paint("badge", 32, 24, [&](Painter& pa) {
            ++painted;
            pa.fill(Path().rect({0, 0}, {32, 24}), Color(0, 0, 1, 1));
        });
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->image.width, 32);
    }
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(Pictures::paint("nothing", 0, 10, nullptr), nullptr);

    // Images that do not hold what their size says are refused, and the old picture stays.
    Image2D bad = dot({0, 0, 1, 1});
    bad.data.resize(10);
    EXPECT_FALSE(Pictures::add("dot", bad));
    EXPECT_GT(pixel(Pictures::find("dot")->image, 8, 8).y, 0.9f);

    // PNG files round-trip; an unreadable one is a log line.
    const std::string png = ::testing::TempDir() + "fb_picture.png";
    const Image2D src = dot({1, 1, 0, 1});
    ASSERT_TRUE(stbi_write_png(png.c_str(), 16, 16, 4, src.data.data(), 16 * 4));
    ASSERT_TRUE(Pictures::load("loaded", png));
    EXPECT_EQ(Pictures::find("loaded")->image.data, src.data);
    std::remove(png.c_str());
    Log::clear();
    EXPECT_FALSE(Pictures::load("missing", png));
    EXPECT_TRUE(Log::contains("Picture 'missing' could not be read"));
    EXPECT_EQ(Pictures::find("missing"), nullptr);

    EXPECT_TRUE(Pictures::remove("loaded"));
    EXPECT_FALSE(Pictures::remove("loaded"));
    EXPECT_EQ(Pictures::count(), 2u);
    Pictures::clear();
    EXPECT_EQ(Pictures::find("dot"), nullptr);
}
