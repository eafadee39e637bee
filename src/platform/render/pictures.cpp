/*
 * Keeps one process-wide table of named RGBA images, each stamped with a generation number.
 * Painting and loading both build an image and pass it to add, which alone validates, compares and
 * stamps. Lookups hand out pointers into the table; they survive later additions but end when
 * their name is removed or the table cleared.
 */
#include "platform/render/pictures.h"

#include "platform/core/log.h"

#include <stb_image.h>

#include <map>

namespace fb {

namespace {
struct Registry {
    std::map<std::string, Picture, std::less<>> pictures;
    // Outlives remove and clear, so numbers are not reused: after 1, 2 and a clear, the next
    // picture gets 3.
    uint64_t lastGeneration = 0;
};
Registry& registry() {
    static Registry r;
    return r;
}
bool validRgba(const Image2D& img) {
    // The cast makes the product size_t instead of int; a 2 x 3 image must hold 24 bytes.
    return img.channels == 4 && img.width > 0 && img.height > 0 &&
           img.data.size() == static_cast<size_t>(img.width) * img.height * 4;
}
} // namespace

bool Pictures::add(std::string_view name, Image2D image) {
    if (!validRgba(image)) {
        Log::write("Picture '" + std::string(name) + "' is not an RGBA image of its size; not registered");
        return false;
    }
    Registry& r = registry();
    auto it = r.pictures.find(name);
    if (it == r.pictures.end()) it = r.pictures.emplace(std::string(name), Picture{}).first;
    Picture& p = it->second;
    // Generation 0 marks the entry created just above, so only a picture stamped earlier can count
    // as unchanged.
    if (p.generation != 0 && p.image.width == image.width && p.image.height == image.height &&
        p.image.data == image.data)
        return true;
    p.image = std::move(image);
    p.generation = ++r.lastGeneration;
    return true;
}

const Picture* Pictures::paint(std::string_view name, int width, int height,
                               const std::function<void(Painter&)>& draw) {
    // An existing picture wins whatever its size; the other arguments matter only the first time.
    if (const Picture* p = find(name)) return p;
    if (width <= 0 || height <= 0) return nullptr;
    Image2D img = makeImage(width, height);
    Painter painter(img);
    if (draw) draw(painter);
    add(name, std::move(img));
    return find(name);
}

bool Pictures::load(std::string_view name, const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds, so n, the file's own channel
    // count, goes unused.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::write("Picture '" + std::string(name) + "' could not be read from '" + path + "'");
        return false;
    }
    Image2D img;
    img.width = w;
    img.height = h;
    img.channels = 4;
    img.data.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return add(name, std::move(img));
}

const Picture* Pictures::find(std::string_view name) {
    const Registry& r = registry();
    auto it = r.pictures.find(name);
    return it == r.pictures.end() ? nullptr : &it->second;
}

bool Pictures::remove(std::string_view name) {
    Registry& r = registry();
    auto it = r.pictures.find(name);
    if (it == r.pictures.end()) return false;
    r.pictures.erase(it);
    return true;
}

void Pictures::clear() {
    registry().pictures.clear();
}

size_t Pictures::count() {
    return registry().pictures.size();
}

} // namespace fb
