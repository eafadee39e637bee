/*
 * Turns UTF-8 text into textured quads cut from one distance-field atlas. Font::load() reads a
 * TrueType file whole, takes its metrics, then either reads back a finished bake from the cache
 * folder or renders and packs the glyphs itself and stores the result. Both routes leave a table
 * sorted by codepoint, which glyph() searches; measure() and layout() scale its bake-pixel numbers
 * to the size asked for. The cache folder is shared by the whole process and affects only loads
 * that come after it is set.
 */
#include "platform/render/text.h"

#include "platform/core/hash.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace fb {

// The caller must make sure i < s.size(); the first byte is read without a check. The lead byte
// gives the count of following bytes, and each of those adds six bits: C3 A9 has extra = 1, keeps
// 3 from the lead, and gives (3 << 6) | 0x29 = 0xE9. At least one byte is consumed, so loops over
// a string always end.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so a good character right after a
        // cut-off one is still decoded on the next call.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

std::string findFontFile() {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("FB_FONT")) candidates.emplace_back(env);
    for (const char* p :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/local/share/fonts/DejaVuSans.ttf",
          "/system/fonts/DroidSans.ttf", "/system/fonts/Roboto-Regular.ttf"})
        candidates.emplace_back(p);
    // Opening is the only test made here: a file that opens but is no font is still returned, and
    // it is load() that turns it down.
    for (const std::string& c : candidates)
        if (FILE* f = std::fopen(c.c_str(), "rb")) {
            std::fclose(f);
            return c;
        }
    return {};
}

// A failed load leaves the font without glyphs, because the old ones are dropped before the file
// is opened. The raw bytes stay in file_ only while they are hashed and baked.
bool Font::load(const std::string& path) {
    glyphs_.clear();
    file_.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    constexpr long kMaxFontBytes = 64L << 20;
    // Covers an empty file and ftell()'s -1 on failure as well as files above 64 MiB, before the
    // size is used for an allocation.
    if (size <= 0 || size > kMaxFontBytes) {
        std::fclose(f);
        return false;
    }
    file_.resize(static_cast<size_t>(size));
    const size_t got = std::fread(file_.data(), 1, file_.size(), f);
    std::fclose(f);
    stbtt_fontinfo info;
    // The length is compared first, so the parser is not handed a buffer whose tail was never
    // filled.
    if (got != file_.size() || stbtt_GetFontOffsetForIndex(file_.data(), 0) < 0 ||
        !stbtt_InitFont(&info, file_.data(), stbtt_GetFontOffsetForIndex(file_.data(), 0))) {
        Log::write("Font '" + path + "' could not be read; text is off");
        file_.clear();
        return false;
    }
    // The scale makes ascent minus descent equal kBakeSize pixels. Descent is negative below the
    // baseline, hence the subtraction in the line height, which also adds the font's line gap.
    scale_ = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = asc * scale_;
    lineHeight_ = (asc - desc + gap) * scale_;

    // The bake is most of the font's start-up: a copy made before, for this very file and size, is read back.
    const std::string cache = cachePath();
    // The path is a hash of file_, so it has to be worked out before the bytes are released. A hit
    // also replaces the metrics set above with the stored ones.
    if (!cache.empty() && readCache(cache)) {
        file_.clear();
        file_.shrink_to_fit();
        return true;
    }

    std::vector<uint32_t> charset;
    for (uint32_t c = 32; c < 127; ++c)
        charset.push_back(c);
    for (uint32_t c = 160; c < 256; ++c)
        charset.push_back(c);
    // U+FFFD belongs in the set because glyph() falls back to it for characters that were not
    // baked.
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu,
                       0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2665u, 0x2713u, 0xFFFDu})
        charset.push_back(c);

    constexpr int kPad = 6, kWidth = 1024;
    struct Baked {
        Glyph g;
        unsigned char* sdf;
        int w, h;
    };
    std::vector<Baked> baked;
    for (uint32_t cp : charset) {
        // Characters the font lacks are left out, so that glyph() can substitute for them. The
        // space is kept regardless, since line breaking needs its advance.
        if (cp != 32 && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) continue;
        Baked b{};
        b.g.codepoint = cp;
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
        b.g.advance = adv * scale_;
        int xoff = 0, yoff = 0;
        // The outline is stored as 180 and each pixel of distance changes the value by 180 / 6 =
        // 30, so it reaches 0 six pixels outside, just at the padding's edge. Font::kEdge must
        // agree with the 180. A glyph with no outline, such as the space, gives null and keeps the
        // zero size from b{}.
        b.sdf = stbtt_GetCodepointSDF(&info, scale_, static_cast<int>(cp), kPad, 180, 180.0f / kPad, &b.w,
                                      &b.h, &xoff, &yoff);
        b.g.offset = Vec2(float(xoff), float(yoff));
        b.g.size = Vec2(float(b.w), float(b.h));
        baked.push_back(b);
    }
    // Shelf packing, tallest first.
    std::vector<size_t> order(baked.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return baked[a].h > baked[b].h; });
    // Starting at 1 and stepping one texel further than each glyph leaves an empty texel between
    // neighbours. A 40-wide glyph at x = 990 would need 1031 columns, so it opens a new shelf
    // below the tallest glyph of the current one.
    int x = 1, y = 1, shelf = 0;
    std::vector<Vec2> at(baked.size());
    for (size_t i : order) {
        if (!baked[i].sdf) continue;
        if (x + baked[i].w + 1 > kWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        at[i] = Vec2(float(x), float(y));
        x += baked[i].w + 1;
        shelf = std::max(shelf, baked[i].h);
    }
    // The smallest power of two that holds the last shelf and its margin: 300 rows needed give a
    // height of 512.
    int height = 1;
    while (height < y + shelf + 1)
        height *= 2;
    atlas_.width = kWidth;
    atlas_.height = height;
    atlas_.channels = 1;
    atlas_.data.assign(static_cast<size_t>(kWidth) * height, 0);
    for (size_t i = 0; i < baked.size(); ++i) {
        Baked& b = baked[i];
        if (b.sdf) {
            const int ox = static_cast<int>(at[i].x), oy = static_cast<int>(at[i].y);
            for (int r = 0; r < b.h; ++r)
                std::copy(b.sdf + r * b.w, b.sdf + (r + 1) * b.w, &atlas_.data[(oy + r) * kWidth + ox]);
            b.g.uv = Vec4(ox / float(kWidth), oy / float(height), (ox + b.w) / float(kWidth),
                          (oy + b.h) / float(height));
            // The bitmap belongs to the stb library's allocation and is released once copied;
            // baked[i].sdf must not be read after this.
            stbtt_FreeSDF(b.sdf, nullptr);
        }
        glyphs_.push_back(b.g);
    }
    // glyph() searches by halving, so the order is required. It must be in place before
    // writeCache(), as readCache() takes the table as stored and does not sort.
    std::sort(glyphs_.begin(), glyphs_.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    if (!cache.empty() && !glyphs_.empty()) writeCache(cache);
    file_.clear();
    file_.shrink_to_fit();
    return !glyphs_.empty();
}

// ---------------------------------------------------------------------------------------------------
// The baked atlas on disk: a header, the metrics, the glyphs and the atlas's bytes, in this machine's layout
// (a cache, never moved between machines).

namespace {
// Either empty, which turns caching off, or ending in a slash, so cachePath() can append the file
// name directly.
std::string gCacheFolder;
// Checked at the head of the file and also hashed into its name, so changing it makes earlier
// caches miss. It needs to change whenever Glyph or the order of the fields does.
constexpr char kCacheMagic[8] = {'F', 'B', 'S', 'D', 'F', '0', '0', '1'};
static_assert(std::is_trivially_copyable_v<Glyph>);
} // namespace

void Font::setCacheFolder(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    gCacheFolder = std::move(folder);
}

// Named by a hash of the font's bytes and the bake size, so another font or size never reads this one.
std::string Font::cachePath() const {
    if (gCacheFolder.empty()) return {};
    const float bake = kBakeSize;
    uint64_t h = fnv1a(file_.data(), file_.size());
    h = fnv1a(&bake, sizeof bake, h);
    h = fnv1a(kCacheMagic, sizeof kCacheMagic, h);
    char name[48];
    std::snprintf(name, sizeof name, "font-%016llx.sdf", static_cast<unsigned long long>(h));
    return gCacheFolder + name;
}

// All or nothing: the header is checked before any size from it is used, and the fields must come
// in the order writeCache() puts them. The limits keep the atlas to at most 4096 x 4096 bytes, 16
// MiB.
bool Font::readCache(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char magic[8];
    uint32_t count = 0;
    float metrics[3];
    int32_t dims[2];
    bool ok = std::fread(magic, 1, 8, f) == 8 && std::memcmp(magic, kCacheMagic, 8) == 0 &&
              std::fread(metrics, sizeof metrics, 1, f) == 1 && std::fread(&count, sizeof count, 1, f) == 1 &&
              count > 0 && count < 65536 && std::fread(dims, sizeof dims, 1, f) == 1 && dims[0] > 0 &&
              dims[1] > 0 && dims[0] <= 4096 && dims[1] <= 4096;
    if (ok) {
        glyphs_.resize(count);
        atlas_.width = dims[0];
        atlas_.height = dims[1];
        atlas_.channels = 1;
        atlas_.data.resize(static_cast<size_t>(dims[0]) * dims[1]);
        // The end of the file must follow the last atlas byte, so a file that is too long is
        // refused like one that is too short.
        ok = std::fread(glyphs_.data(), sizeof(Glyph), count, f) == count &&
             std::fread(atlas_.data.data(), 1, atlas_.data.size(), f) == atlas_.data.size() &&
             std::fgetc(f) == EOF;
    }
    std::fclose(f);
    // The half-filled members are emptied because load() goes on to bake and appends to glyphs_.
    if (!ok) {
        glyphs_.clear();
        atlas_ = Image2D{};
        return false;
    }
    ascent_ = metrics[0];
    lineHeight_ = metrics[1];
    scale_ = metrics[2];
    return true;
}

// The outcome is not passed on: when the write fails, load() still succeeds with the atlas it has
// in memory.
void Font::writeCache(const std::string& path) const {
    const float metrics[3] = {ascent_, lineHeight_, scale_};
    const auto count = static_cast<uint32_t>(glyphs_.size());
    const int32_t dims[2] = {atlas_.width, atlas_.height};
    replaceFile(path, [&](FILE* f) {
        return std::fwrite(kCacheMagic, 1, 8, f) == 8 && std::fwrite(metrics, sizeof metrics, 1, f) == 1 &&
               std::fwrite(&count, sizeof count, 1, f) == 1 && std::fwrite(dims, sizeof dims, 1, f) == 1 &&
               std::fwrite(glyphs_.data(), sizeof(Glyph), count, f) == count &&
               std::fwrite(atlas_.data.data(), 1, atlas_.data.size(), f) == atlas_.data.size();
    });
}

// The fallback recurses at most a few steps: a tab becomes a space, other unknown characters
// become U+FFFD, that becomes '?', and a missing '?' gives null. The pointer leads into glyphs_
// and does not outlive the next load().
const Glyph* Font::glyph(uint32_t cp) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                               [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
    if (it != glyphs_.end() && it->codepoint == cp) return &*it;
    if (cp != 0xFFFD && cp != '?') return glyph(cp == '\t' ? ' ' : 0xFFFD);
    return cp == 0xFFFD ? glyph('?') : nullptr;
}

float Font::measure(std::string_view s, float pixelSize) const {
    const float k = pixelSize / kBakeSize;
    float w = 0.0f;
    for (size_t i = 0; i < s.size();) {
        const uint32_t cp = nextCodepoint(s, i);
        if (cp == '\n') break;
        if (const Glyph* g = glyph(cp)) w += g->advance * k;
    }
    return w;
}

// Works in two passes: the first cuts the text into byte ranges with their widths, the second
// places each range, since alignment needs the widths and the line count beforehand. lines_ is
// scratch storage kept between calls, so one Font must not lay out on two threads at once.
void Font::layout(std::string_view s, float px, const UiRect& rect, TextAlign align, bool wrap,
                  std::vector<GlyphQuad>& out) const {
    out.clear();
    lines_.clear();
    if (!loaded() || px <= 0.0f || s.empty()) return;
    const float k = px / kBakeSize;
    const float maxW = rect.size().x;
    // Lines: break at newlines, and with wrap at the last space before the width runs out.
    size_t begin = 0, lastSpace = std::string_view::npos;
    float width = 0.0f, widthAtSpace = 0.0f;
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        const uint32_t cp = nextCodepoint(s, i);
        if (cp == '\n') {
            lines_.push_back({begin, at, width});
            begin = i;
            width = 0.0f;
            lastSpace = std::string_view::npos;
            continue;
        }
        const Glyph* g = glyph(cp);
        const float adv = g ? g->advance * k : 0.0f;
        if (cp == ' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        // A space never forces a break, and a word with no space before it on its line runs past
        // the edge. With maxW 100, 50 before the space, a 10-wide space, a width of 95 and a next
        // glyph of 10, the line ends at 50 and the new one carries on with 95 - 60 = 35.
        if (wrap && width + adv > maxW && cp != ' ' && lastSpace != std::string_view::npos) {
            lines_.push_back({begin, lastSpace, widthAtSpace});
            begin = lastSpace + 1;
            width -= widthAtSpace + (glyph(' ') ? glyph(' ')->advance * k : 0.0f);
            lastSpace = std::string_view::npos;
        }
        width += adv;
    }
    // The rest is always pushed, so text ending in a newline gets an empty last line that still
    // counts towards the height.
    lines_.push_back({begin, s.size(), width});

    const float lh = lineHeight_ * k;
    const float total = lh * lines_.size();
    // The alignment is read as a 3 x 3 grid, left to right and then top to bottom: 5 gives column
    // 2 and row 1, right and middle. Reordering the enum's values would break this.
    const int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    float top = row == 0 ? rect.max.y : row == 1 ? rect.center().y + total * 0.5f : rect.min.y + total;
    float baseline = top - ascent_ * k;
    for (const Line& line : lines_) {
        float pen = col == 0   ? rect.min.x
                    : col == 1 ? rect.center().x - line.width * 0.5f
                               : rect.max.x - line.width;
        for (size_t i = line.begin; i < line.end;) {
            const uint32_t cp = nextCodepoint(s, i);
            const Glyph* g = glyph(cp);
            if (!g) continue;
            if (g->size.x > 0 && g->size.y > 0) {
                GlyphQuad q;
                // Glyph offsets run downwards while the screen's y runs up, so they are
                // subtracted. With baseline 100, k 0.5, offset.y -36 and size.y 40, the quad spans
                // 98 to 118.
                q.min = Vec2(pen + g->offset.x * k, baseline - (g->offset.y + g->size.y) * k);
                q.max = Vec2(pen + (g->offset.x + g->size.x) * k, baseline - g->offset.y * k);
                q.uv = g->uv;
                out.push_back(q);
            }
            pen += g->advance * k;
        }
        baseline -= lh;
    }
}

} // namespace fb
