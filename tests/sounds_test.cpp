// The sound library: every clip it can make, checked against the samples it made when recorded.
#include "sounds/sounds.h"

#include "sound_measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace fb;

// Every test of the binary starts with the sound library behind Clips, as the game has it once started:
// scene builders ask Clips for names like "click/soft/2".
struct InstallSoundLibrary : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Clips::setLibrary(sounds::byName); }
};
const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new InstallSoundLibrary);
    return true;
}();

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
constexpr size_t kCatalogueSize = 258;
constexpr uint64_t kCatalogueNames = 0xb387a4db6d3070cbull;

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

TEST(SoundLibrary, ClipsByNameComeFromIt) {
    EXPECT_EQ(Clips::get("pop/soft"), sounds::pop(sounds::PopKind::Soft, 1));
    EXPECT_TRUE(Clips::has("piano/A4"));
    EXPECT_FALSE(Clips::has("piano/A9"));
}

TEST(Sounds, TextNamesResolveToCanonicalClips) {
    const std::pair<const char*, const char*> cases[] = {
        {"pop/soft/3", "pop/soft/3"},
        {"pop/wrap", "pop/wrap/1"},
        {"piano/69", "piano/A4"},
        {"piano/Bb3", "piano/A#3"},
        {"xylophone/C6", "xylophone/C6"},
        {"popcorn/7", "popcorn/7"},
        {"click/hard/2", "click/hard/2"},
        {"fan/rundown", "fan/rundown"},
        {"musicbox/4", "musicbox/4"},
        {"click", "click"},
        {"click/soft", "click/soft/1"},
        {"crack/glass", "crack/glass/1"},
        {"slide", "slide/1"},
        {"hum/ring", "hum/ring"},
        {"chime/breath", "chime/breath"},
        {"piano/c#5", "piano/C#5"},
        {"keyboard/36", "keyboard/C2"},
        {"click/2", nullptr},
        {"hum/ring/1", nullptr},
        {"zipper/1", nullptr},
        {"crack", nullptr},
        {"piano", nullptr},
        {"piano/A4/1", nullptr},
        {"keyboard/35", nullptr},
        {"xylophone/97", nullptr},
        {"pop/soft/0", nullptr},
        {"pop/soft/99", nullptr},
        {"piano/H4", nullptr},
        {"piano/200", nullptr},
        {"bell/2", nullptr},
        {"", nullptr},
        {"pop", nullptr},
    };
    for (auto [name, want] : cases) {
        ClipRef c = sounds::byName(name);
        if (!want) {
            EXPECT_FALSE(c) << name;
            continue;
        }
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(c->name, want);
    }
    EXPECT_EQ(sounds::noteNumber("A4"), 69);
    EXPECT_EQ(sounds::noteNumber("C-1"), 0);
    EXPECT_EQ(sounds::noteNumber("G9"), 127);
    // Past the MIDI range is not a note, however far (an octave that big once overflowed).
    for (const char* far : {"G#9", "C10", "Cb-1", "C-2", "C214748364", "C-214748364"})
        EXPECT_EQ(sounds::noteNumber(far), -1) << far;
    EXPECT_FLOAT_EQ(sounds::midiToHz(69), 440.0f);
}

// Energy of `x` at `hz` (Goertzel).
double energyAt(const AudioClip& c, float hz, size_t from, size_t n) {
    const double w = 2.0 * M_PI * hz / c.sampleRate, k = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + n && i < c.samples.size(); ++i) {
        const double s = c.samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST(Sounds, TunedInstrumentsSoundAtTruePitch) {
    for (ClipRef c : {sounds::pianoNote(69), sounds::xylophone(69 + 12), sounds::keyboardNote(69)}) {
        const float f = c == sounds::xylophone(81) ? 880.0f : 440.0f;
        const double at = energyAt(*c, f, 2000, 16384);
        // Stronger than a semitone either side and than the octave: the ear hears this note.
        for (float other : {f * 0.9439f, f * 1.0595f, f * 2.0f, f * 0.5f})
            EXPECT_GT(at, 4.0 * energyAt(*c, other, 2000, 16384)) << c->name << " vs " << other;
    }
}

// Every clip the library makes: the catalogue and each instrument over every pitch it takes.
std::vector<ClipRef> wholeLibrary() {
    std::vector<ClipRef> out;
    for (const std::string& name : sounds::catalogue())
        out.push_back(sounds::byName(name));
    for (const sounds::Sound& row : sounds::library())
        if (row.takes == sounds::Sound::Takes::Note)
            for (int m = row.lo; m <= row.hi; ++m)
                if (m < row.listLo || m > row.listHi) out.push_back(row.make(m));
    return out;
}

bool isTunedNote(const AudioClip& c) {
    for (const sounds::Sound& row : sounds::library())
        if (row.takes == sounds::Sound::Takes::Note && c.name.starts_with(std::string(row.name) + "/"))
            return true;
    return false;
}

// The rules every clip keeps, so a new one keeps them too: it is of a known kind and at that kind's
// loudness (within 2 dB) without passing the ceiling; it starts at silence (a one-shot faded in, a loop at a
// zero crossing) and a one-shot ends at silence (its last 5 ms 60 dB under its peak); what a touch plays
// is at full strength within 20 ms; a tuned note is within 3 cents of its pitch.
TEST(SoundLibrary, EveryClipKeepsTheLevelAndShapeRules) {
    namespace m = fb::testing::sound;
    int notes = 0;
    for (ClipRef c : wholeLibrary()) {
        ASSERT_TRUE(c);
        const std::string& name = c->name;
        const std::vector<float>& x = c->samples;
        EXPECT_GT(c->length(), 0.04f) << name;
        // The music buttons' tunes run 8 to 15 s and ring on a little.
        EXPECT_LT(c->length(), name.starts_with("tune/") ? 16.5f : 8.0f) << name;
        EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](float s) { return std::isfinite(s); })) << name;
        const float peak = m::peak(*c);
        EXPECT_GT(peak, 0.2f) << name; // not silent: a pure high tone is loud at a low peak
        EXPECT_LE(peak, sounds::kClipCeiling + 1e-4f) << name;

        const std::optional<sounds::Kind> kind = sounds::kindOf(*c);
        if (!kind) {
            ADD_FAILURE() << name << " is of no kind: give its first segment one";
            continue;
        }
        EXPECT_NEAR(m::loudness(*c), sounds::levelOf(*kind).loudness, 2.0f)
            << name << " (" << sounds::levelOf(*kind).name << ")";

        if (c->loopable) {
            // The seam is no bigger a step than the clip takes anywhere else, and it starts on a zero
            // crossing.
            float maxStep = 0.0f;
            for (size_t i = 1; i < x.size(); ++i)
                maxStep = std::max(maxStep, std::fabs(x[i] - x[i - 1]));
            EXPECT_LE(std::fabs(x.front() - x.back()), maxStep) << name;
            EXPECT_TRUE((x.back() < 0.0f) != (x.front() < 0.0f) || x.front() == 0.0f)
                << name << " starts mid-swing";
        } else {
            EXPECT_LT(std::fabs(x.front()), 1e-4f * peak) << name << " starts with a step";
            EXPECT_LT(m::endLevelDb(*c), -60.0f)
                << name << " does not end at silence: " << m::endLevelDb(*c) << " dB";
        }
        // A tuned note's strength is read over a period at least, so a bass note's slow swing is not taken
        // for a late peak.
        const int midi =
            isTunedNote(*c) ? sounds::noteNumber(std::string_view(name).substr(name.rfind('/') + 1)) : -1;
        const float window = midi >= 0 ? std::max(0.005f, 1.0f / sounds::midiToHz(midi)) : 0.005f;
        if (sounds::isTouchClip(*c)) {
            EXPECT_LE(m::timeToPeak(*c, window), sounds::kTouchPeakSeconds)
                << name << " is late: " << m::timeToPeak(*c, window);
        }
        if (midi >= 0) {
            ++notes;
            EXPECT_NEAR(m::cents(m::fundamental(*c), sounds::midiToHz(midi)), 0.0f, 3.0f)
                << name << " is out of tune";
        }
    }
    EXPECT_EQ(notes, 88 + 61 + 44); // every pitch of the piano, the keyboard and the xylophone
}

// Bubble wrap and cracked pipes snap with body: a thump of trapped air or a hollow pipe under the snap, not
// a thin tick (their centroid sat at 9-10 kHz with next to nothing at 150-400 Hz).
TEST(SoundLibrary, SnapsHaveALowThumpUnderThem) {
    for (const char* name : {"pop/wrap/1", "pop/wrap/2", "pop/wrap/3", "pop/wrap/4", "pop/wrap/5",
                             "pop/wrap/6", "crack/pipe/1", "crack/pipe/2", "crack/pipe/3", "crack/pipe/4"}) {
        const fb::testing::sound::Spectrum s = fb::testing::sound::spectrum(*sounds::byName(name));
        EXPECT_LT(s.centroid, 3500.0f) << name;
        EXPECT_GT(s.low, 0.3f) << name;
    }
}

TEST(SoundLibrary, IsDeterministic) {
    const std::vector<float> before = sounds::byName("shatter/1")->samples;
    sounds::clearCache();
    EXPECT_EQ(sounds::byName("shatter/1")->samples, before);
    EXPECT_NE(sounds::byName("popcorn/1")->samples, sounds::byName("popcorn/2")->samples);
}

// Listening aid: --gtest_also_run_disabled_tests --gtest_filter=Sounds.DISABLED_WriteAll writes every clip
// of the library as a WAV into $FB_SOUND_DIR (default /tmp/fidgetbox-sounds).
TEST(Sounds, DISABLED_WriteAll) {
    const char* dir = std::getenv("FB_SOUND_DIR");
    const std::filesystem::path out = dir ? dir : "/tmp/fidgetbox-sounds";
    std::filesystem::create_directories(out);
    for (const std::string& name : sounds::catalogue()) {
        std::string file = name;
        for (char& ch : file)
            if (ch == '/' || ch == '#') ch = ch == '/' ? '_' : 's';
        EXPECT_TRUE(writeWav(*sounds::byName(name), (out / (file + ".wav")).string())) << name;
    }
}

} // namespace
