// Kept program binaries: a second start links from them and draws the same picture; a damaged, foreign or
// refused entry is passed over, built again from the sources and written anew, and the scene still draws.
#include "platform/render/program_cache.h"
#include "platform/window/window.h"
#include "tests/toy_harness.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace fb;
using gl::ProgramCache;
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> entries(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".bin") out.push_back(e.path());
    return out;
}

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh renderer in a fresh context (a start, as far as the programs go) draws the toy.
std::vector<uint8_t> draw(fb::testing::ToyHarness& h) {
    OffscreenShots shots;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(shots.draw(h.w, 270, 480, rgb));
    return rgb;
}

class ProgramCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
        dir = fs::path(::testing::TempDir()) / ("fb-program-cache-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ProgramCache::setFolder(dir.string());
    }
    void TearDown() override {
        ProgramCache::setFolder("");
        fs::remove_all(dir);
    }
    fs::path dir;
};

} // namespace

TEST_F(ProgramCacheTest, ASecondStartLinksFromTheKeptBinariesAndDrawsTheSame) {
    fb::testing::ToyHarness h("PopIt");
    h.frames(10);
    ProgramCache::setFolder("");
    const std::vector<uint8_t> uncached = draw(h);
    ASSERT_TRUE(entries(dir).empty());

    ProgramCache::setFolder(dir.string());
    const auto before = ProgramCache::stats();
    const std::vector<uint8_t> first = draw(h);
    const auto kept = ProgramCache::stats();
    if (kept.written == before.written) GTEST_SKIP() << "this driver offers no program binaries";
    EXPECT_EQ(kept.loaded, before.loaded);
    EXPECT_EQ(static_cast<int>(entries(dir).size()), kept.written - before.written);

    const std::vector<uint8_t> second = draw(h);
    const auto after = ProgramCache::stats();
    EXPECT_EQ(after.loaded - kept.loaded, kept.written - before.written); // every program from its entry
    EXPECT_EQ(after.written, kept.written);
    EXPECT_EQ(after.rejected, kept.rejected);
    EXPECT_TRUE(first == uncached);
    EXPECT_TRUE(second == uncached);
}

TEST_F(ProgramCacheTest, ADamagedForeignOrRefusedEntryIsRebuiltAndTheSceneStillDraws) {
    fb::testing::ToyHarness h("PopIt");
    h.frames(10);
    const std::vector<uint8_t> picture = draw(h);
    const std::vector<fs::path> kept = entries(dir);
    if (kept.empty()) GTEST_SKIP() << "this driver offers no program binaries";
    std::vector<std::string> good;
    for (const fs::path& p : kept)
        good.push_back(readAll(p));
    const char* renderer = nullptr;
    {
        OffscreenShots probe; // a current context, to ask for the renderer's name
        ASSERT_TRUE(probe.open());
        renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        ASSERT_NE(renderer, nullptr);
    }
    const std::string rendererName = renderer;

    struct Damage {
        const char* what;
        std::string (*apply)(std::string bytes, const std::string& renderer);
    };
    const Damage damages[] = {
        {"cut in half", [](std::string b, const std::string&) { return b.substr(0, b.size() / 2); }},
        {"empty", [](std::string, const std::string&) { return std::string(); }},
        {"a stranger's file", [](std::string b, const std::string&) { return b.replace(0, 8, "NOTAPROG"); }},
        {"a byte of the binary flipped",
         [](std::string b, const std::string&) {
             b.back() = static_cast<char>(b.back() ^ 0x5a);
             return b;
         }},
        {"one byte too many", [](std::string b, const std::string&) { return b + '\0'; }},
        {"made by another driver",
         [](std::string b, const std::string& r) {
             const size_t at = b.find(r);
             if (at != std::string::npos) b[at] = static_cast<char>(b[at] ^ 0x20);
             return b;
         }},
        // The binary's GL format follows the 8-byte magic: a format the driver does not know makes it refuse
        // the binary although every check of the file passes.
        {"refused by the driver",
         [](std::string b, const std::string&) {
             const uint32_t bogus = 0xfb0bad00u;
             std::memcpy(&b[8], &bogus, sizeof bogus);
             return b;
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        for (size_t i = 0; i < kept.size(); ++i)
            writeAll(kept[i], d.apply(good[i], rendererName));
        const auto before = ProgramCache::stats();
        EXPECT_TRUE(draw(h) == picture);
        const auto after = ProgramCache::stats();
        EXPECT_EQ(after.loaded, before.loaded);
        EXPECT_EQ(after.rejected - before.rejected, static_cast<int>(kept.size()));
        EXPECT_EQ(after.written - before.written, static_cast<int>(kept.size()));
        // Made good again: the next start links every program from its entry.
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(fs::file_size(kept[i]), good[i].size());
        const auto again = ProgramCache::stats();
        EXPECT_TRUE(draw(h) == picture);
        EXPECT_EQ(ProgramCache::stats().loaded - again.loaded, static_cast<int>(kept.size()));
    }
    EXPECT_EQ(entries(dir).size(), kept.size()); // no temporary file left behind
}

TEST_F(ProgramCacheTest, TheOldestEntriesGoSoTheFolderStaysBounded) {
    // Stale entries from earlier builds: more than the cap, one of them as large as the whole budget.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (int i = 0; i < ProgramCache::kMaxEntries + 20; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "glprog-%016x.bin", 0xfb000000u + i);
        writeAll(dir / name, std::string(i == 0 ? ProgramCache::kMaxTotalBytes : 512, 'x'));
        fs::last_write_time(dir / name, old + std::chrono::seconds(i));
    }
    writeAll(dir / "prefs.sqlite", "not ours");
    fb::testing::ToyHarness h("PopIt");
    h.frames(10);
    const auto before = ProgramCache::stats();
    const std::vector<uint8_t> picture = draw(h);
    const int written = ProgramCache::stats().written - before.written;
    if (written == 0) GTEST_SKIP() << "this driver offers no program binaries";
    uintmax_t total = 0;
    for (const fs::path& p : entries(dir))
        total += fs::file_size(p);
    EXPECT_LE(entries(dir).size(), static_cast<size_t>(ProgramCache::kMaxEntries));
    EXPECT_LE(total, static_cast<uintmax_t>(ProgramCache::kMaxTotalBytes));
    EXPECT_FALSE(fs::exists(dir / "glprog-00000000fb000000.bin")); // the oldest, and the large one
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite"));                 // only entries are pruned
    // What was just written stays, and is used.
    const auto again = ProgramCache::stats();
    EXPECT_TRUE(draw(h) == picture);
    EXPECT_EQ(ProgramCache::stats().loaded - again.loaded, written);
}
