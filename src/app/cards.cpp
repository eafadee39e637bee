#include "app/cards.h"

#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/window/window.h"
#include "scenes/catalogue.h"

#include <stb_image_write.h>

#include <chrono>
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
    std::filesystem::create_directories(dir, ec);
    // The toy fills a portrait frame as on a phone; the card shows its middle square.
    const int w = kCardPictureSize, h = kCardPictureSize * 16 / 9;
    std::vector<uint8_t> rgb;
    int made = 0;
    for (const ToyEntry* toy : listedToys()) {
        resetPrefsInMemory();
        World world;
        world.setFixedFrameTime(1.0f / 60.0f);
        world.random().seed(1);
        if (!world.loadSceneNow(toy->scene)) continue;
        for (int i = 0; i < kSettleFrames; ++i)
            world.step();
        if (Object* bar = world.find("ToyBar")) bar->setActive(false);
        if (!shots.draw(world, w, h, rgb)) continue;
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

} // namespace fb
