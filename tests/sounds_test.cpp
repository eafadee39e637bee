// The sound library: every clip it can make, checked against the samples it made when recorded.
#include "platform/audio/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace fb;

// FNV-1a over bytes.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
};

// Every sample's bits, the loop flag and the rate: any change to a recipe or to the order of its
// arithmetic shows.
uint64_t clipHash(const AudioClip& c) {
    Fnv f;
    const int32_t rate = c.sampleRate;
    const unsigned char loop = c.loopable ? 1 : 0;
    f.bytes(&rate, sizeof rate);
    f.bytes(&loop, 1);
    for (float s : c.samples) {
        uint32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        f.bytes(&bits, sizeof bits);
    }
    return f.h;
}

// The catalogue and the instruments over every pitch they take, by canonical clip name.
std::map<std::string, uint64_t> libraryHashes() {
    std::vector<std::string> names = sounds::catalogue();
    for (int m = 21; m <= 108; ++m)
        names.push_back("piano/" + std::to_string(m));
    for (int m = 36; m <= 96; ++m)
        names.push_back("keyboard/" + std::to_string(m));
    for (int m = 53; m <= 96; ++m)
        names.push_back("xylophone/" + std::to_string(m));
    std::map<std::string, uint64_t> out;
    for (const std::string& name : names) {
        ClipRef c = sounds::byName(name);
        if (c)
            out[c->name] = clipHash(*c);
        else
            out[name] = 0;
    }
    return out;
}

const std::map<std::string, uint64_t> kRecorded = {
#include "sound_hashes.inc"
};
// The catalogue's names, sorted and joined by newlines.
constexpr size_t kCatalogueSize = 208;
constexpr uint64_t kCatalogueNames = 0xc243e6c3c2cd738aull;

TEST(SoundLibrary, EveryClipMatchesItsRecordedSamples) {
    const std::map<std::string, uint64_t> now = libraryHashes();
    for (const auto& [name, hash] : now) {
        const auto it = kRecorded.find(name);
        if (it == kRecorded.end())
            ADD_FAILURE() << "not recorded: {\"" << name << "\", 0x" << std::hex << hash << "ull},";
        else
            EXPECT_EQ(hash, it->second) << name;
    }
    for (const auto& [name, hash] : kRecorded)
        EXPECT_TRUE(now.count(name)) << name << " is no longer made";

    std::vector<std::string> listed = sounds::catalogue();
    std::sort(listed.begin(), listed.end());
    Fnv f;
    for (const std::string& name : listed)
        f.bytes((name + "\n").data(), name.size() + 1);
    EXPECT_EQ(listed.size(), kCatalogueSize);
    EXPECT_EQ(f.h, kCatalogueNames) << std::hex << "0x" << f.h;
}

} // namespace
