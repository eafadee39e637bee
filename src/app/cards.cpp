/*
 * Draws toys off screen and writes them as PNG files, either one card for each listed toy or one
 * icon scene in several sizes. Both jobs take the same path: open the offscreen context, reset the
 * in-memory preferences, load a scene into a world with a fixed frame time and seed, step it until
 * it has settled, hide the bar, draw, crop and write. The cards use a new world for each toy,
 * while the icons draw a single world again at each size.
 */
#include "app/cards.h"

#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/window/window.h"
#include "scenes/catalogue.h"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fb {

namespace {

// Long enough for intro tweens and physics to settle into the toy's resting look.
constexpr int kSettleFrames = 40;

} // namespace

int makeCardPictures(const std::string& dir) {
    const auto started = std::chrono::steady_clock::now();
    OffscreenShots shots;
    if (!shots.open()) {
        std::fprintf(stderr, "fidgetbox: no GL context here, the cards keep their discs\n");
        return 0;
    }
    std::error_code ec;
    // Integer division gives a 256 x 455 frame, so 99 rows are skipped above the square.
    std::filesystem::create_directories(dir, ec);
    // The toy fills a portrait frame as on a phone; the card shows its middle square.
    const int w = kCardPictureSize, h = kCardPictureSize * 16 / 9;
    std::vector<uint8_t> rgb;
    int made = 0;
    for (const ToyEntry* toy : listedToys()) {
        // Before the world is made, so a toy cannot start from what the one before it stored.
        resetPrefsInMemory();
        World world;
        // With the fixed seed this makes pictures repeatable; 40 steps are two thirds of a second
        // of toy time.
        world.setFixedFrameTime(1.0f / 60.0f);
        world.random().seed(1);
        // A toy that does not load or draw is passed over and shows up only in the final count; a
        // failed write ends the run.
        if (!world.loadSceneNow(toy->scene)) continue;
        for (int i = 0; i < kSettleFrames; ++i)
            world.step();
        if (Object* bar = world.find("ToyBar")) bar->setActive(false);
        if (!shots.draw(world, w, h, rgb)) continue;
        // Points into rgb, so it is good only until the next draw refills that buffer. The square
        // is as wide as the frame, so its rows stay contiguous.
        const uint8_t* square = rgb.data() + static_cast<size_t>((h - w) / 2) * w * 3;
        const std::string path = dir + "/" + toy->scene + ".png";
        if (!stbi_write_png(path.c_str(), w, w, 3, square, w * 3)) {
            std::fprintf(stderr, "fidgetbox: cannot write %s\n", path.c_str());
            return 1;
        }
        ++made;
    }
    resetPrefsInMemory();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("card pictures: %d of %zu toys in %.0f ms\n", made, listedToys().size(), ms);
    return 0;
}

int makeIcons(const std::string& dir) {
    OffscreenShots shots;
    if (!shots.open()) {
        std::fprintf(stderr, "fidgetbox: no GL context here, no icons drawn\n");
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    resetPrefsInMemory();
    World world;
    world.setFixedFrameTime(1.0f / 60.0f);
    world.random().seed(1);
    if (!world.loadSceneNow(kIconScene)) return 1;
    for (int i = 0; i < kSettleFrames; ++i)
        world.step();
    if (Object* bar = world.find("ToyBar")) bar->setActive(false);
    std::vector<uint8_t> rgb, rgba;
    // No step between sizes, so each icon shows the same moment.
    for (int size : kIconSizes) {
        // Drawn at four times the size and averaged down, so small icons stay smooth: a square of a 3:4
        // frame that holds the whole board (a little above the frame's middle), inside a rounded square.
        const int k = 4, w = size * k, h = w * 4 / 3;
        if (!shots.draw(world, w, h, rgb)) return 1;
        // A quarter of the spare rows, not half: for size 32 the frame is 128 x 170 and 10 of the
        // 42 spare rows are skipped.
        const uint8_t* square = rgb.data() + static_cast<size_t>((h - w) / 4) * w * 3;
        rgba.assign(static_cast<size_t>(size) * size * 4, 0);
        const float radius = size * 0.22f, inset = size * 0.03f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int sum[3] = {0, 0, 0}, inside = 0;
                for (int sy = 0; sy < k; ++sy)
                    for (int sx = 0; sx < k; ++sx) {
                        const int px = x * k + sx, py = y * k + sy;
                        const uint8_t* c = square + (static_cast<size_t>(py) * w + px) * 3;
                        for (int i = 0; i < 3; ++i)
                            sum[i] += c[i];
                        // The rounded square's edge, sampled at the same points.
                        const float fx = (px + 0.5f) / k, fy = (py + 0.5f) / k;
                        // In icon pixels, lo and hi bound the corner circles' centres. Between
                        // them the distance is 0, so straight edges and corners share one test.
                        // For size 32 they are about 8 and 24; the sample at (0.125, 0.125) is
                        // 7.875 off on both axes, beyond the radius of 7.04, so it is outside.
                        const float lo = inset + radius, hi = size - inset - radius;
                        const float dx = std::max({lo - fx, 0.0f, fx - hi}),
                                    dy = std::max({lo - fy, 0.0f, fy - hi});
                        inside += dx * dx + dy * dy <= radius * radius;
                    }
                uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
                // Colour is averaged over all 16 samples, also those outside the shape, so edges
                // do not darken; alpha alone carries the coverage, 8 of 16 giving 127.
                for (int i = 0; i < 3; ++i)
                    out[i] = static_cast<uint8_t>(sum[i] / (k * k));
                out[3] = static_cast<uint8_t>(inside * 255 / (k * k));
            }
        const std::string path = dir + "/fidgetbox-" + std::to_string(size) + ".png";
        if (!stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4)) {
            std::fprintf(stderr, "fidgetbox: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    resetPrefsInMemory();
    return 0;
}

} // namespace fb
