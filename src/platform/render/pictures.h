// Pictures registered by name at run time: drawn in full colour by a SpriteRenderer's `sprite`, a UI
// Image's `sprite` and a Material's `texture`, multiplied by their tint.
//
//   Pictures::paint("cell", 128, 128, [](Painter& p) { p.fill(Path().circle({64, 64}, 56), Color(1)); });
//   sprite->sprite = "cell";
//
// [SECTION] Picture
// [SECTION] Pictures: add, paint, load, find, remove, clear
//
// One registry for the process, not per World: the renderer that uploads pictures outlives worlds, and a
// scene builder run again (a reload, the next visit) finds its pictures already made, so painting is once.
// A registered name comes before an atlas shape or procedural texture of the same name; names that are
// neither keep drawing as before. Images are straight-alpha RGBA, rows from the top (painter.h, PNG files).
#pragma once
#include "platform/render/painter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fb {

// [SECTION] Picture
struct Picture {
    Image2D image;
    // Changes whenever the image under this name changes (never back to an earlier value), so a GPU copy
    // knows when it is stale.
    uint64_t generation = 0;
};

// [SECTION] Pictures
class Pictures {
  public:
    // Registers or replaces `name`. Re-registering the same pixels keeps the generation, so the renderer
    // uploads nothing again. False (and nothing changes) for an image that is not RGBA with
    // width x height x 4 bytes.
    static bool add(std::string_view name, Image2D image);
    // The picture under `name`; when there is none yet, `draw` paints a transparent width x height image
    // first and it is registered. Null only for a size that is not positive.
    static const Picture* paint(std::string_view name, int width, int height,
                                const std::function<void(Painter&)>& draw);
    // Registers a PNG (or any image stb reads) from a file; false with a log line when it cannot be read.
    static bool load(std::string_view name, const std::string& path);
    static const Picture* find(std::string_view name);
    static bool remove(std::string_view name);
    static void clear();
    static size_t count();
};

} // namespace fb
