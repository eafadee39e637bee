// The font's baked distance-field atlas kept on disk: what is read back is what a bake makes, and a damaged
// or foreign file is baked over.
#include "platform/render/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace fb;

namespace {

// The comparisons are exact, with no tolerance for the floats, because a kept atlas has to give
// back the very values a bake produced. A failed ASSERT in here only leaves this helper, so the
// calling test carries on.
void expectSame(const Font& a, const Font& b) {
    EXPECT_EQ(a.atlas().width, b.atlas().width);
    EXPECT_EQ(a.atlas().height, b.atlas().height);
    EXPECT_EQ(a.atlas().channels, b.atlas().channels);
    EXPECT_TRUE(a.atlas().data == b.atlas().data);
    EXPECT_EQ(a.ascent(), b.ascent());
    EXPECT_EQ(a.lineHeight(), b.lineHeight());
    // Besides two letters, this covers the space, the ellipsis (U+2026) and the replacement
    // character (U+FFFD).
    for (uint32_t cp : {uint32_t('A'), uint32_t('g'), uint32_t(' '), 0x2026u, 0xFFFDu}) {
        const Glyph *ga = a.glyph(cp), *gb = b.glyph(cp);
        ASSERT_TRUE(ga && gb) << cp;
        EXPECT_EQ(ga->codepoint, gb->codepoint);
        EXPECT_EQ(ga->uv, gb->uv) << cp;
        EXPECT_EQ(ga->offset, gb->offset) << cp;
        EXPECT_EQ(ga->size, gb->size) << cp;
        EXPECT_EQ(ga->advance, gb->advance) << cp;
    }
    EXPECT_EQ(a.measure("Pop it, again!", 30.0f), b.measure("Pop it, again!", 30.0f));
}

} // namespace

TEST(FontCache, TheKeptAtlasEqualsTheBakedOne) {
    const std::string path = findFontFile();
    if (path.empty()) GTEST_SKIP() << "no font on this system";
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "fb-font-cache";
    // Files left by an earlier run would upset the check below that the folder holds exactly one.
    fs::remove_all(dir);
    fs::create_directories(dir);

    Font::setCacheFolder("");
    Font baked;
    ASSERT_TRUE(baked.load(path));
    // Nothing written here means the reference font did not go through this folder, so the later
    // comparisons are against a plain bake.
    EXPECT_TRUE(fs::is_empty(dir));

    Font::setCacheFolder(dir.string());
    Font first, again;
    ASSERT_TRUE(first.load(path)); // bakes and keeps
    // A default-constructed directory_iterator is the end marker, so the pair collects the whole
    // folder.
    std::vector<fs::path> kept{fs::directory_iterator(dir), fs::directory_iterator()};
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].extension(), ".sdf");
    ASSERT_TRUE(again.load(path)); // reads back
    expectSame(baked, first);
    expectSame(baked, again);

    // Cut short, or with a stranger's header: baked again, and the file made good.
    const auto size = fs::file_size(kept[0]);
    // Each round starts from a whole file, because the load in the round before has rewritten it.
    for (int damage = 0; damage < 2; ++damage) {
        if (damage == 0) fs::resize_file(kept[0], size / 2);
        if (damage == 1) {
            // Opening for both in and out keeps the contents: only the first 8 bytes change and
            // the length stays, so the header alone gives this damage away.
            std::fstream f(kept[0], std::ios::in | std::ios::out | std::ios::binary);
            f.write("NOTAFONT", 8);
        }
        Font redone;
        ASSERT_TRUE(redone.load(path)) << damage;
        expectSame(baked, redone);
        EXPECT_EQ(fs::file_size(kept[0]), size) << damage;
    }
    Font::setCacheFolder("");
    fs::remove_all(dir);
}
