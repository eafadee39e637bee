/*
 * Tests four service areas: link filtering, haptic timing, the analytics file and ad mediation.
 * Outside effects are replaced by injected callbacks, recording classes or temporary folders, and
 * results are read back from return values, recorded lists, the log and files. Time is passed in
 * as an argument, an injected clock or a world step, so timed expectations are exact. The log is
 * shared by the whole process, so a test that counts its lines clears it first.
 */
#include "platform/core/log.h"
#include "platform/services/analytics_outbox.h"
#include "platform/services/haptics_sdl.h"
#include "platform/services/links_sdl.h"
#include "platform/services/services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace fb;
namespace fs = std::filesystem;

// [SECTION] links

TEST(Links, OnlyHttpAndHttpsReachTheBrowser) {
    std::vector<std::string> launched;
    SdlLinks links([&](const char* url) {
        launched.push_back(url);
        return 0;
    });
    RecordingLinks recorded;
    const std::pair<std::string, bool> cases[] = {
        {"http://example.com/app?id=7", true},
        {"HTTPS://Example.com/Store", true},
        {"hTTp://x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"https://exa mple.com", false},
        {" https://example.com", false},
        {"https://example.com/\nrm", false},
        {"https://", false},
        {"http:/example.com", false},
        {"ftp://example.com", false},
        {"market://details?id=x", false},
    };
    for (const auto& [url, ok] : cases) {
        // Both records are emptied for each URL, so the counts below belong to this case alone:
        // one launch and no log line if accepted, no launch and one log line if refused.
        Log::clear();
        launched.clear();
        EXPECT_EQ(links.open(url), ok) << url;
        EXPECT_EQ(launched.size(), ok ? 1u : 0u) << url;
        if (ok) {
            EXPECT_EQ(launched[0], url);
        }
        EXPECT_EQ(Log::lines().size(), ok ? 0u : 1u) << url;
        EXPECT_EQ(recorded.open(url), ok) << url; // headless runs filter the same way
    }
    // The refusal shows control characters escaped, never raw.
    Log::clear();
    links.open("bad\nline");
    EXPECT_TRUE(Log::contains("bad\\x0aline"));

    // The URL passes the filter here, so the false result can come only from the launcher's
    // nonzero return.
    SdlLinks failing([](const char*) { return -1; });
    EXPECT_FALSE(failing.open("https://example.com"));
}

// [SECTION] haptics

using Kind = HapticScheduler::Command::Kind;

TEST(Haptics, PatternStepsOnTheGameClock) {
    HapticScheduler s;
    // Off 0, on 40 @120, off 20, on 40 @120, off 20, on 80 @255.
    s.start(10.0, {0, 40, 20, 40, 20, 80}, {0, 120, 0, 120, 0, 255});
    struct Step {
        double ms;
        Kind kind;
        float strength;
        int duration;
    };
    // The spans add up to edges at 0, 40, 60, 100, 120 and 200 ms. A rumble is sent once per on
    // span and lasts for what is left of it: at 61 ms that is 100 - 61 = 39, at 125 ms it is 200 -
    // 125 = 75. Samples inside a span already started give None.
    const Step steps[] = {
        {0, Kind::Rumble, 120 / 255.0f, 40},  {16, Kind::None, 0, 0},  {41, Kind::Stop, 0, 0},
        {61, Kind::Rumble, 120 / 255.0f, 39}, {90, Kind::None, 0, 0},  {101, Kind::Stop, 0, 0},
        {125, Kind::Rumble, 1.0f, 75},        {150, Kind::None, 0, 0}, {205, Kind::Stop, 0, 0},
    };
    for (const Step& st : steps) {
        const auto c = s.advance(10.0 + st.ms / 1000.0);
        EXPECT_EQ(c.kind, st.kind) << st.ms;
        if (c.kind == Kind::Rumble) {
            EXPECT_FLOAT_EQ(c.strength, st.strength) << st.ms;
            EXPECT_EQ(c.milliseconds, st.duration) << st.ms;
        }
    }
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.advance(11.0).kind, Kind::None);

    // Without amplitudes the on spans are full strength; cancel ends it at once.
    s.start(0.0, {10, 50}, {});
    // The lead-in is off for 10 ms and the on span covers 10 to 60 ms, so 0 s gives nothing and
    // 0.02 s lands in the rumble.
    EXPECT_EQ(s.advance(0.0).kind, Kind::None);
    const auto c = s.advance(0.02);
    EXPECT_EQ(c.kind, Kind::Rumble);
    EXPECT_FLOAT_EQ(c.strength, 1.0f);
    s.cancel();
    EXPECT_FALSE(s.running());
    // 30 ms would still lie inside the on span, so None shows that cancel dropped the pattern.
    EXPECT_EQ(s.advance(0.03).kind, Kind::None);
}

TEST(Haptics, WithNoDeviceEveryCallQuietlyDoesNothing) {
    Log::clear();
    SdlHaptics h;
    EXPECT_FALSE(h.hasDevice());
    h.pulse(80, 40);
    h.pulse(0, 0);
    h.pattern({0, 40, 20, 40}, {0, 120, 0, 120});
    // The pattern lasts 100 ms, so these steps run far past its end.
    for (double t = 0; t < 5.0; t += 0.25)
        h.advance(t);
    h.pattern({}, {});
    h.cancel();
    h.openDevice();
    EXPECT_FALSE(h.hasDevice());
    EXPECT_TRUE(Log::lines().empty());
}

struct ClockedHaptics : RecordingHaptics {
    std::vector<double> times;
    void advance(double now) override { times.push_back(now); }
};

TEST(Haptics, ServicesDriveTheDeviceEveryFrame) {
    World w;
    auto& sv = w.system<Services>();
    auto* h = new ClockedHaptics;
    // reset hands ownership to the services; h is only borrowed from here on and must not be
    // deleted by the test.
    sv.haptics.reset(h);
    w.step(0.25f);
    w.step(0.125f);
    // The device gets total game time, not the step: 0.25, then 0.25 + 0.125. These fractions are
    // exact in binary, so comparing with == is sound.
    EXPECT_EQ(h->times, (std::vector<double>{0.25, 0.375}));
}

// [SECTION] analytics outbox

struct Outbox : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array.
        char tmpl[] = "/tmp/fb-outbox-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override {
        // The error_code overload reports a failed removal without throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::vector<std::string> lines(const fs::path& p) const {
        std::ifstream in(p);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }
};

TEST_F(Outbox, EventsAreEscapedJsonLines) {
    const fs::path p = dir / "user" / "outbox.jsonl"; // the folder is made on first write
    OutboxAnalytics a(p.string(), [] { return 1700000000.25; });
    a.initialize();
    a.progressionStart("main Menu");
    // The spaces after \x01 and \xff are needed: a hex escape swallows every hex digit that
    // follows, and both c and e are hex digits.
    a.progressionStart("say \"hi\"\\\n\t\x01 caf\xc3\xa9 \xff end");
    EXPECT_EQ(
        lines(p),
        (std::vector<std::string>{
            R"({"event":"initialize","time":1700000000.250})",
            R"({"event":"progression_start","name":"main Menu","time":1700000000.250})",
            R"({"event":"progression_start","name":"say \"hi\"\\\n\t\u0001 café \ufffd end","time":1700000000.250})",
        }));
    // Each of the three rejected bytes gets its own replacement character.
    EXPECT_EQ(jsonString("\xed\xa0\x80"), "\"\\ufffd\\ufffd\\ufffd\""); // a UTF-16 surrogate is not UTF-8
    EXPECT_EQ(jsonString("\xf0\x9f\x8e\x88"), "\"\xf0\x9f\x8e\x88\"");
}

TEST_F(Outbox, BoundDropsTheOldestHalf) {
    const fs::path p = dir / "outbox.jsonl";
    {
        OutboxAnalytics a(p.string(), [] { return 1.0; });
        for (int i = 0; i < 1001; ++i)
            a.progressionStart("n" + std::to_string(i));
        // Of 1001 events the oldest 500 are dropped, which leaves n500 to n1000, 501 lines.
        EXPECT_EQ(a.lineCount(), 501u);
    }
    auto l = lines(p);
    ASSERT_EQ(l.size(), 501u);
    EXPECT_NE(l.front().find("\"n500\""), std::string::npos);
    EXPECT_NE(l.back().find("\"n1000\""), std::string::npos);

    // Big events hit the byte bound first; a later run picks up the count and cuts a torn last line.
    { std::ofstream(p, std::ios::app) << "{\"event\":\"progr"; }
    OutboxAnalytics b(p.string(), [] { return 1.0; });
    const std::string big(1000, 'x');
    // 501 old lines plus 300 new ones make at most 801, fewer than the 1001 that caused the trim
    // above, so the line bound plays no part here.
    for (int i = 0; i < 300; ++i)
        b.progressionStart(big);
    l = lines(p);
    EXPECT_EQ(l.size(), b.lineCount());
    EXPECT_LE(fs::file_size(p), OutboxAnalytics::kMaxBytes);
    for (const auto& line : l)
        EXPECT_EQ(line.back(), '}');
}

TEST_F(Outbox, UnwritableFolderSaysSoOnce) {
    // A regular file used as a parent folder makes the write fail for any user, which permission
    // bits would not do for root.
    const fs::path blocker = dir / "file";
    std::ofstream(blocker) << "x";
    OutboxAnalytics a((blocker / "outbox.jsonl").string());
    // Cleared after construction, so the one line counted below comes from the two failed events.
    Log::clear();
    a.initialize();
    a.progressionStart("a");
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(a.lineCount(), 0u);
}

// [SECTION] ad mediation

TEST(Mediation, FillPerNetworkAndTheMediationsOwnChoice) {
    World w;
    SimulatedMediation m;
    // The desktop build: no network configured, nothing is ever ready.
    m.initialize();
    for (AdNetwork n : {AdNetwork::AdMob, AdNetwork::Second, AdNetwork::Chartboost, AdNetwork::Any})
        EXPECT_FALSE(m.interstitialReady(n));
    // Starts as true so that false proves the callback ran, and ran before showRewarded returned.
    bool completed = true;
    m.showRewarded(AdNetwork::Any, [&](bool ok) { completed = ok; });
    EXPECT_FALSE(completed);
    EXPECT_TRUE(m.served.empty());

    m.setFill(AdNetwork::Second, true);
    EXPECT_FALSE(m.interstitialReady(AdNetwork::AdMob));
    EXPECT_TRUE(m.interstitialReady(AdNetwork::Any));
    m.showInterstitial(AdNetwork::AdMob); // no fill: nothing, the facade falls back itself
    m.showInterstitial(AdNetwork::Any);
    // events keeps the network that was asked for, served the one that actually filled the
    // request.
    EXPECT_EQ(m.events.back().what, "interstitial Any");
    EXPECT_EQ(m.served, (std::vector<AdNetwork>{AdNetwork::Second}));

    // The mediation's order picks among the networks that have fill; a shown ad can use up its fill.
    m.setFill(AdNetwork::Chartboost, true);
    m.order = {AdNetwork::Chartboost, AdNetwork::Second};
    EXPECT_EQ(m.pick(AdNetwork::Any), AdNetwork::Chartboost);
    m.showUsesFill = true;
    m.showRewarded(AdNetwork::Any, [&](bool ok) { completed = ok; });
    EXPECT_TRUE(completed);
    // The rewarded ad used up Chartboost's fill, so the next choice in the order is Second.
    EXPECT_EQ(m.pick(AdNetwork::Any), AdNetwork::Second);
    m.showInterstitial(AdNetwork::Second);
    EXPECT_FALSE(m.interstitialReady(AdNetwork::Any));
    EXPECT_EQ(m.served,
              (std::vector<AdNetwork>{AdNetwork::Second, AdNetwork::Chartboost, AdNetwork::Second}));

    // Before initialisation nothing is ready, whatever the fill.
    SimulatedMediation fresh;
    // Fill is set but initialize is not called, which separates this case from the no-fill one
    // above.
    fresh.setFill(AdNetwork::AdMob, true);
    EXPECT_FALSE(fresh.interstitialReady(AdNetwork::AdMob));
    fresh.showInterstitial(AdNetwork::AdMob);
    EXPECT_TRUE(fresh.served.empty());
}

} // namespace
