#include "platform/audio/audio.h"
#include "platform/audio/openal_backend.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using namespace fb;

constexpr float kDt = 1.0f / 60.0f;

ClipRef tone(const char* name, float seconds, float hz = 440.0f) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.resize(static_cast<size_t>(seconds * AudioClip::kSampleRate));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = 0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / AudioClip::kSampleRate);
    return c;
}

// Remembers what the subsystem asked of the device.
struct RecordingBackend : AudioBackend {
    struct Voice {
        std::string clip;
        float gain, pitch;
        bool loop;
        float offset;
        bool live = true;
    };
    std::vector<Voice> voices;
    float master = -1.0f;
    bool gone = false; // the device went away
    const char* name() const override { return "recording"; }
    bool lost() override { return gone; }
    int play(const ClipRef& c, float gain, float pitch, bool loop, float offset) override {
        voices.push_back({c->name, gain, pitch, loop, offset});
        return static_cast<int>(voices.size() - 1);
    }
    void stop(int v) override { voices.at(v).live = false; }
    void setGain(int v, float g) override { voices.at(v).gain = g; }
    void setPitch(int v, float p) override { voices.at(v).pitch = p; }
    void setLoop(int v, bool l) override { voices.at(v).loop = l; }
    void setMasterGain(float g) override { master = g; }
    int live() const {
        int n = 0;
        for (const auto& v : voices)
            n += v.live;
        return n;
    }
};

struct AudioFixture : ::testing::Test {
    World w;
    Object* board = w.create("Board");
    Object* obj = w.create("Bubble", board);
    AudioSource* src = obj->add<AudioSource>(tone("tone1s", 1.0f));
    Audio& audio = w.system<Audio>();

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            w.step(kDt);
    }
    int countEvents(const std::string& kind) const {
        int n = 0;
        for (const auto& e : audio.events())
            n += e.kind == kind;
        return n;
    }
};

// [SECTION] clocks on game time

TEST_F(AudioFixture, PitchScalesPlayingTimeOnGameClock) {
    src->setPitch(2.0f);
    steps(1);
    src->play();
    steps(29); // 0.483 s
    EXPECT_TRUE(src->isPlaying());
    steps(1); // 0.5 s
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(audio.playingNow().empty());

    // Half-way through at pitch 1, dropping to 0.5 leaves 0.5 s of clip for 1 s of game time.
    src->setPitch(1.0f);
    src->play();
    steps(30);
    src->setPitch(0.5f);
    steps(59);
    EXPECT_TRUE(src->isPlaying());
    steps(1);
    EXPECT_FALSE(src->isPlaying());

    // Pitch 0 holds the clip; the sign is ignored.
    src->setPitch(0.0f);
    src->play();
    steps(120);
    EXPECT_TRUE(src->isPlaying());
    src->setPitch(-2.0f);
    steps(29);
    EXPECT_TRUE(src->isPlaying());
    steps(1);
    EXPECT_FALSE(src->isPlaying());
}

// A toy that plays its sound "unless it is playing" restarts it exactly when it ends.
struct PlayUnlessPlaying : Behaviour {
    AudioSource* s = nullptr;
    void update() override {
        if (!s->isPlaying()) s->play();
    }
};

TEST_F(AudioFixture, PlayUnlessPlayingRestartsWhenTheClipEnds) {
    src->setClip(tone("half", 0.5f));
    obj->add<PlayUnlessPlaying>()->s = src;
    steps(120);
    std::vector<long> frames;
    for (const auto& e : audio.events())
        if (e.kind == "play") frames.push_back(e.frame);
    EXPECT_EQ(frames, (std::vector<long>{1, 31, 61, 91}));
    EXPECT_EQ(audio.events().front().source, "Board/Bubble");
    EXPECT_EQ(audio.events().front().clip, "half");
}

TEST_F(AudioFixture, PlayRestartsAndStopLogsOnlyWhatWasSounding) {
    src->play();
    steps(30);
    src->play(); // from the start again
    steps(45);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.75f);
    src->stop();
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(countEvents("play"), 2);
    EXPECT_EQ(countEvents("stop"), 1);

    // A source that is not active plays nothing; deactivating one stops it.
    src->play();
    obj->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    src->play();
    EXPECT_EQ(countEvents("play"), 3);
    obj->setActive(true);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioFixture, LoopPlaysUntilStoppedAndLoopOffFinishesThePass) {
    src->setLoop(true);
    src->play();
    steps(150); // 2.5 s
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
    src->setLoop(false);
    steps(29);
    EXPECT_TRUE(src->isPlaying());
    steps(1);
    EXPECT_FALSE(src->isPlaying());
}

// Runs a function in its update, before the audio subsystem's turn in the frame.
struct OnUpdate : Behaviour {
    std::function<void()> fn;
    void update() override {
        if (fn) fn();
    }
};

TEST_F(AudioFixture, ClipThatRanOutThisFrameStaysOverWhenLoopedLate) {
    src->play();
    steps(59);
    obj->add<OnUpdate>()->fn = [this] { src->setLoop(true); };
    steps(1);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioFixture, OneShotsOverlapAndVolumeAboveOneIsClampedWhenHeard) {
    auto* rec = new RecordingBackend;
    audio.setBackend(std::unique_ptr<AudioBackend>(rec));
    audio.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(rec->master, 0.5f);

    src->setVolume(0.8f);
    src->playOneShot(tone("knock", 0.5f), 2.5f);
    steps(15);
    src->playOneShot(tone("knock", 0.5f), 0.5f);
    ASSERT_EQ(rec->voices.size(), 2u);
    EXPECT_FLOAT_EQ(rec->voices[0].gain, 1.0f); // 0.8 * 2.5, clamped
    EXPECT_FLOAT_EQ(rec->voices[1].gain, 0.4f);
    EXPECT_FLOAT_EQ(audio.events()[0].volume, 2.0f); // the log keeps what the game asked for
    EXPECT_EQ(audio.events()[0].kind, "oneshot");
    EXPECT_EQ(audio.playingNow().size(), 2u);
    EXPECT_TRUE(src->isPlaying());

    steps(15); // the first one is over
    EXPECT_EQ(audio.playingNow().size(), 1u);
    EXPECT_EQ(rec->live(), 1);
    src->setVolume(0.2f);
    EXPECT_FLOAT_EQ(rec->voices[1].gain, 0.1f);
    steps(15);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(rec->live(), 0);

    // Stop ends every one-shot at once; removing the object mid-sound leaves nothing behind.
    src->playOneShot(tone("knock", 0.5f));
    src->playOneShot(tone("knock", 0.5f));
    src->stop();
    EXPECT_EQ(rec->live(), 0);
    src->playOneShot(tone("knock", 0.5f));
    w.destroy(obj);
    steps(2);
    EXPECT_EQ(rec->live(), 0);
    EXPECT_TRUE(audio.playingNow().empty());
    EXPECT_EQ(audio.sourceCount(), 0u);
}

TEST_F(AudioFixture, SwitchingBackendCarriesOnWhatIsPlaying) {
    src->setLoop(true);
    src->play();
    steps(90);
    auto* rec = new RecordingBackend;
    audio.setBackend(std::unique_ptr<AudioBackend>(rec));
    ASSERT_EQ(rec->voices.size(), 1u);
    EXPECT_NEAR(rec->voices[0].offset, 0.5f, 1e-3f);
    EXPECT_TRUE(rec->voices[0].loop);
}

TEST(Audio, DeviceThatCannotOpenLeavesSilenceAndOneLogLine) {
    World w;
    Audio& audio = w.system<Audio>();
    Log::clear();
    EXPECT_FALSE(audio.useDevice(true, "fb-no-such-device"));
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(Log::contains("no sound device"));
    EXPECT_STREQ(audio.backend().name(), "null");

    auto* src = w.create("s")->add<AudioSource>(tone("t", 0.2f));
    w.step(kDt);
    src->play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(Log::lines().size(), 1u);
}

// A device that comes after the start is taken up within a retry period, with what is sounding carried
// over; one that goes away is let go, and the next one that comes is used again. Quiet while it waits.
TEST(Audio, DeviceThatAppearsLaterIsUsedAndOneThatGoesIsLetGo) {
    World w;
    Audio& audio = w.system<Audio>();
    int asked = 0, failFirst = 2;
    RecordingBackend* rec = nullptr;
    audio.setDeviceOpener([&](const char*, std::string* why) -> std::unique_ptr<AudioBackend> {
        if (++asked <= failFirst) {
            *why = "no default device";
            return nullptr;
        }
        rec = new RecordingBackend;
        return std::unique_ptr<AudioBackend>(rec);
    });
    auto* src = w.create("s")->add<AudioSource>(tone("hum", 1.0f));
    src->setLoop(true);
    src->play();
    Log::clear();
    EXPECT_FALSE(audio.useDevice(true));
    auto until = [&](double t) {
        while (w.time().timeExact < t)
            w.step(kDt);
    };
    const double period = Audio::kDeviceRetrySeconds;
    until(period - 0.1);
    EXPECT_EQ(asked, 1) << "no retry before its period";
    until(period + 0.1);
    EXPECT_EQ(asked, 2);
    EXPECT_STREQ(audio.backend().name(), "null");
    EXPECT_EQ(Log::lines().size(), 1u) << "a failed retry says nothing";
    until(2 * period + 0.1);
    ASSERT_EQ(asked, 3);
    ASSERT_STREQ(audio.backend().name(), "recording");
    ASSERT_EQ(rec->voices.size(), 1u);
    EXPECT_TRUE(rec->voices[0].loop);
    // It came at 4 s of a 1 s loop started at 0: the loop's start.
    EXPECT_NEAR(std::fmod(rec->voices[0].offset + 0.5, 1.0), 0.5, 0.05);
    EXPECT_TRUE(Log::contains("a sound device is here"));

    // Unplugged: silence within a period, then the next device to come gets the sound again.
    rec->gone = true;
    failFirst = 4;
    until(3 * period + 0.1);
    EXPECT_STREQ(audio.backend().name(), "null");
    EXPECT_TRUE(Log::contains("the sound device went away"));
    until(5 * period + 0.1);
    EXPECT_EQ(asked, 5);
    ASSERT_STREQ(audio.backend().name(), "recording");
    EXPECT_EQ(rec->live(), 1);
    EXPECT_TRUE(src->isPlaying());

    // Switched off: no more looking.
    audio.useDevice(false);
    until(7 * period);
    EXPECT_EQ(asked, 5);
}

// The same through OpenAL Soft: a named device that is not there, then its default device (the null
// driver under ALSOFT_DRIVERS=null) comes, and a looping sound plays on it.
TEST(Audio, RealDeviceThatAppearsLaterPlaysWhatIsSounding) {
    if (!OpenAlBackend::openDevice(nullptr))
        GTEST_SKIP() << "no OpenAL device here (ALSOFT_DRIVERS=null gives one)";
    World w;
    Audio& audio = w.system<Audio>();
    bool present = false;
    OpenAlBackend* dev = nullptr;
    audio.setDeviceOpener([&](const char*, std::string* why) -> std::unique_ptr<AudioBackend> {
        auto b = OpenAlBackend::openDevice(present ? nullptr : "fb-no-such-device", why);
        dev = b.get();
        return b;
    });
    auto* src = w.create("s")->add<AudioSource>(tone("hum", 1.0f));
    src->setLoop(true);
    src->play();
    EXPECT_FALSE(audio.useDevice(true));
    present = true;
    while (w.time().timeExact < Audio::kDeviceRetrySeconds + 0.1)
        w.step(kDt);
    ASSERT_STREQ(audio.backend().name(), "openal");
    ASSERT_NE(dev, nullptr);
    EXPECT_FALSE(dev->lost());
    EXPECT_EQ(dev->voicesSounding(), 1);
}

// [SECTION] the real backend, through OpenAL Soft's loopback device

float peakOf(const std::vector<float>& v) {
    float m = 0.0f;
    for (float s : v)
        m = std::max(m, std::fabs(s));
    return m;
}

TEST(Audio, LoopbackDeviceSoundsWhilePlayingAtThePitchAsked) {
    World w;
    Audio& audio = w.system<Audio>();
    std::string why;
    auto lb = OpenAlBackend::openLoopback(44100, &why);
    ASSERT_TRUE(lb) << why;
    OpenAlBackend* dev = lb.get();
    audio.setBackend(std::move(lb));
    auto* src = w.create("s")->add<AudioSource>(tone("t", 0.3f));
    w.step(kDt);

    std::vector<float> out(2 * 4410);
    dev->render(out.data(), 4410);
    EXPECT_LT(peakOf(out), 1e-4f);

    src->setPitch(2.0f);
    src->play();
    dev->render(out.data(), 4410);
    EXPECT_GT(peakOf(out), 0.1f);
    int crossings = 0;
    for (size_t i = 2; i < out.size(); i += 2)
        crossings += (out[i - 2] < 0) != (out[i] < 0);
    EXPECT_NEAR(crossings / 2 / 0.1, 880.0, 20.0); // 0.1 s of a 440 Hz tone, an octave up

    // Once the game clock says it is over, the device goes quiet too.
    for (int i = 0; i < 10; ++i)
        w.step(kDt);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(dev->voicesSounding(), 0);
    dev->render(out.data(), 4410);
    EXPECT_LT(peakOf(out), 1e-4f);
}

// [SECTION] clips by name

TEST(Clips, NamesNobodyAddedComeFromTheInstalledLibraryOnce) {
    int asked = 0;
    auto library = [&asked](std::string_view name) -> ClipRef {
        ++asked;
        return name == "beep" ? tone("beep", 0.1f) : nullptr;
    };
    Clips::setLibrary(nullptr);
    Log::clear();
    EXPECT_FALSE(Clips::get("beep")); // no library: a miss, kept
    EXPECT_FALSE(Clips::has("beep"));
    EXPECT_EQ(Log::lines().size(), 1u);

    // A new library is asked again for what the old one missed.
    Clips::setLibrary(library);
    ClipRef c = Clips::get("beep");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "beep");
    EXPECT_EQ(Clips::get("beep"), c);
    EXPECT_EQ(asked, 1);

    Clips::add("mine", tone("mine", 0.1f));
    EXPECT_EQ(Clips::get("mine")->name, "mine");
    Clips::add("beep", tone("other", 0.1f)); // an added clip replaces what the library made
    EXPECT_EQ(Clips::get("beep")->name, "other");

    Log::clear();
    EXPECT_FALSE(Clips::has("no/such/sound"));
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_FALSE(Clips::get("no/such/sound"));
    EXPECT_FALSE(Clips::get("no/such/sound"));
    EXPECT_EQ(Log::lines().size(), 1u);
}

} // namespace
