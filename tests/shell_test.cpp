// The app shell driven through its real scenes: the road from the main menu through the selection and the
// loading overlay into a toy and back, the ad gate and its alternation across restarts, the vibration switch,
// the haptic presets, the attract cycle, cross-promotion, rewarded locks and analytics.
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/pictures.h"
#include "platform/services/services.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "scenes/catalogue.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/shell/shell_scenes.h"
#include "shell/ads.h"
#include "shell/desktop_keys.h"
#include "shell/feedback.h"
#include "shell/home.h"
#include "shell/navigation.h"
#include "shell/stored_values.h"
#include "shell/vibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace fb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The toy the flows open: the first toy of the build list that carries the in-toy bar (other tests put
// scenes of their own in the same list).
std::string firstToy() {
    static std::string found;
    if (!found.empty()) return found;
    for (const ToyEntry* t : listedToys()) {
        const std::string toy = t->scene;
        World probe;
        if (probe.loadSceneNow(toy) && probe.findComponent<Home>()) return found = toy;
    }
    return found;
}

class Shell : public testing::Test {
  protected:
    void SetUp() override {
        registerGame();
        firstToy(); // found before the test's own world, whose statics and store start clean below
        resetPrefsInMemory();
        Log::clear();
    }
    void TearDown() override { resetPrefsInMemory(); }
};

void frames(World& w, int n) {
    for (int i = 0; i < n; ++i)
        w.step();
}

void until(World& w, float seconds) {
    while (w.time().time < seconds)
        w.step();
}

bool click(World& w, const std::string& name) {
    Button* b = findButton(w, name);
    return b && clickButton(*b);
}

Services& services(World& w) {
    return w.system<Services>();
}

std::vector<std::string> whats(const std::vector<ServiceEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        out.push_back(e.what);
    return out;
}

int count(const std::vector<ServiceEvent>& events, const std::string& what) {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const ServiceEvent& e) { return e.what == what; }));
}

long frameOf(const std::vector<ServiceEvent>& events, const std::string& what) {
    for (const auto& e : events)
        if (e.what == what) return e.frame;
    return -1;
}

bool has(const std::vector<ServiceEvent>& events, const std::string& what) {
    return frameOf(events, what) >= 0;
}

void fillEveryNetwork(World& w) {
    auto* sim = services(w).simulatedAds();
    for (bool& f : sim->fill)
        f = true;
}

float containerY(World& w) {
    return w.find("Container")->localPosition().y;
}

std::string iconSprite(World& w) {
    return w.find("Vibrate")->findChild("Icon")->get<Image>()->sprite;
}

std::string tempPath(const std::string& name) {
    return testing::TempDir() + "fb-shell-" + name;
}

void removeStore(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((path + suffix).c_str());
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The road through the app

TEST_F(Shell, FreshInstallRoadFromMenuIntoAToyAndBack) {
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow(kMainMenuScene));
    fillEveryNetwork(w);
    const auto& analytics = services(w).recordedAnalytics()->events;
    const auto& ads = services(w).simulatedAds()->events;
    EXPECT_TRUE(has(analytics, "initialize"));
    EXPECT_TRUE(has(analytics, "progression start main Menu"));

    frames(w, 660); // 11 s on the menu: the ad gate is open by the time a toy is picked
    ASSERT_TRUE(click(w, "Play"));
    frames(w, 1);
    ASSERT_EQ(w.activeSceneName(), "Selection");
    EXPECT_EQ(prefs().getInt(keys::containerVal), 1);
    EXPECT_TRUE(has(analytics, "progression start main menu"));

    // The introductory glide: linear, 0.6 s, to -4952, and it stays there (the list is tall enough).
    frames(w, 18);
    EXPECT_NEAR(containerY(w), -4952.0f * 0.5f, 4952.0f / 36.0f);
    frames(w, 20);
    EXPECT_FLOAT_EQ(containerY(w), -4952.0f);
    frames(w, 60);
    EXPECT_FLOAT_EQ(containerY(w), -4952.0f);

    const long shown = w.time().frameCount;
    ASSERT_TRUE(click(w, firstToy()));
    EXPECT_EQ(prefs().getString(keys::loadScene), firstToy());
    EXPECT_FLOAT_EQ(w.lasting<SelectionMemory>().contPos, -4952.0f);
    EXPECT_TRUE(Log::contains("value is-4952"));
    ASSERT_NE(w.find("CanvasLoading"), nullptr);

    // Counting from the overlay's first frame: the ad on the 14th, 0.3 s (18 frames) of ad step, 5 more.
    frames(w, 36);
    EXPECT_EQ(w.activeSceneName(), "Selection");
    EXPECT_EQ(frameOf(ads, "interstitial AdMob"), shown + 14);
    EXPECT_EQ(count(ads, "interstitial AdMob"), 1);
    frames(w, 1);
    EXPECT_EQ(w.activeSceneName(), firstToy());
    EXPECT_EQ(prefs().getInt(keys::AdsCount), 1);
    EXPECT_TRUE(Log::contains("Admob ad"));
    EXPECT_TRUE(Log::contains("laod again"));
    EXPECT_EQ(w.find("CanvasLoading"), nullptr);

    // In the toy: the bar switched vibration on and the toy reported its own name.
    EXPECT_TRUE(feedback(w).enabled());
    EXPECT_TRUE(has(analytics, "progression start " + firstToy()));
    ASSERT_NE(AdsHandler::run(w).instance.get(), nullptr);

    // Home: back to the selection, which returns to the remembered place in 0.1 s.
    ASSERT_TRUE(click(w, "Home"));
    frames(w, 1);
    ASSERT_EQ(w.activeSceneName(), "Selection");
    frames(w, 3);
    EXPECT_GT(containerY(w), -4952.0f);
    frames(w, 4);
    EXPECT_FLOAT_EQ(containerY(w), -4952.0f);
    EXPECT_EQ(count(analytics, "progression start main menu"), 2);
}

TEST_F(Shell, OverlayLoadsTheToyOnTimeWithoutAFacadeToo) {
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow("Selection")); // no main menu: no ads facade in this run
    ASSERT_EQ(AdsHandler::run(w).instance.get(), nullptr);
    frames(w, 40);
    ASSERT_TRUE(click(w, firstToy()));
    auto* screen = w.findComponent<loadingScreen>();
    ASSERT_NE(screen, nullptr);
    Image* bar = w.find("CanvasLoading")->findChild("ProgressBar/Fill")->get<Image>();
    frames(w, 13);
    EXPECT_FLOAT_EQ(screen->loadTime, 0.65000004f);
    EXPECT_FLOAT_EQ(bar->fillAmount, screen->loadTime);
    frames(w, 1); // 0.05 summed 14 times in floats is 0.7000001: inside the ad window
    EXPECT_FLOAT_EQ(screen->loadTime, 0.77f);
    EXPECT_FALSE(screen->startLoading);
    frames(w, 22);
    EXPECT_EQ(w.activeSceneName(), "Selection");
    frames(w, 1);
    EXPECT_EQ(w.activeSceneName(), firstToy());
    EXPECT_TRUE(Log::contains("laod again"));
    EXPECT_EQ(prefs().getInt(keys::AdsCount), 0);
    EXPECT_TRUE(services(w).simulatedAds()->events.empty());
}

TEST_F(Shell, AdGateAllowsOnePerTenSecondsAndAlternationSurvivesARestart) {
    const std::string path = tempPath("ads.sqlite");
    removeStore(path);
    openPrefs(path);
    {
        World w;
        w.setFixedFrameTime(kDt);
        ASSERT_TRUE(w.loadSceneNow(kMainMenuScene));
        fillEveryNetwork(w);
        const auto& ads = services(w).simulatedAds()->events;
        frames(w, 660);
        ASSERT_TRUE(click(w, "Play"));
        frames(w, 40);
        ASSERT_TRUE(click(w, firstToy()));
        frames(w, 40);
        ASSERT_EQ(w.activeSceneName(), firstToy());
        ASSERT_TRUE(click(w, "Home"));
        frames(w, 10);
        ASSERT_TRUE(click(w, firstToy())); // a second pick within 10 s of the first ad
        frames(w, 40);
        ASSERT_EQ(w.activeSceneName(), firstToy());
        EXPECT_EQ(count(ads, "interstitial AdMob"), 1);
        EXPECT_EQ(count(ads, "interstitial Second"), 0);
        EXPECT_EQ(prefs().getInt(keys::AdsCount), 1);
    }
    // A restart: statics start over, the store is read back from its file.
    openPrefs(path);
    EXPECT_EQ(prefs().getInt(keys::AdsCount), 1);
    {
        World w;
        w.setFixedFrameTime(kDt);
        ASSERT_TRUE(w.loadSceneNow(kMainMenuScene));
        fillEveryNetwork(w);
        const auto& ads = services(w).simulatedAds()->events;
        frames(w, 660);
        ASSERT_TRUE(click(w, "Play"));
        frames(w, 40);
        EXPECT_FLOAT_EQ(containerY(w), 0.0f); // the remembered place is not stored
        ASSERT_TRUE(click(w, firstToy()));
        frames(w, 40);
        EXPECT_EQ(count(ads, "interstitial Second"), 1);
        EXPECT_EQ(count(ads, "interstitial AdMob"), 0);
        EXPECT_TRUE(Log::contains("Second network ad"));
        EXPECT_EQ(prefs().getInt(keys::AdsCount), 2);
    }
    resetPrefsInMemory();
    removeStore(path);
}

TEST_F(Shell, SelectionListsEveryToyOfTheBuildWithAWorkingVolumeSlider) {
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow("Selection"));
    frames(w, 2);
    const auto toys = listedToys();
    ASSERT_FALSE(toys.empty());
    // One card per listed toy, in the catalogue's order, titled as the catalogue says.
    Object* container = w.find("Container");
    std::vector<std::string> cards;
    for (int i = 0; i < container->childCount(); ++i)
        if (Object* c = container->child(i); c->get<Button>()) cards.push_back(c->name);
    std::vector<std::string> expected;
    for (const ToyEntry* t : toys)
        expected.push_back(t->scene);
    EXPECT_EQ(cards, expected);
    for (const ToyEntry* toy : toys) {
        SCOPED_TRACE(toy->scene);
        Button* b = findButton(w, toy->scene);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->object()->findChild("Label/Text")->get<Text>()->text, toy->title);
    }
    EXPECT_EQ(findButton(w, kMainMenuScene), nullptr);

    Object* volume = w.find("Volume");
    auto* source = volume->get<AudioSource>();
    volume->get<Slider>()->setValue(0.2f);
    EXPECT_FLOAT_EQ(source->volume(), 0.2f);
    volume->get<Slider>()->setValue(1.0f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// The main menu's attract cycle

TEST_F(Shell, AttractCycleRunsItsEighteenSecondsAndStartsAgain) {
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow(kMainMenuScene));
    mainMenu* m = w.findComponent<mainMenu>();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->myobj.size(), 5u);
    ASSERT_EQ(m->butterfly.size(), 5u);
    ASSERT_EQ(m->mycolors.size(), 6u);
    auto bg = [&] { return m->bg->get<Renderer>()->material; };
    auto x = [&](int i) { return m->myobj[static_cast<size_t>(i)]->localPosition().x; };
    auto weight = [&](int i) {
        return m->butterfly[static_cast<size_t>(i)]->get<SkinnedMeshRenderer>()->getBlendShapeWeight(0);
    };
    EXPECT_EQ(bg(), m->mycolors[0]);
    EXPECT_FLOAT_EQ(x(0), m->XStart);
    EXPECT_FLOAT_EQ(x(1), m->XEnd);

    until(w, 2.2f); // both slides of the row started in the same frame
    EXPECT_EQ(bg(), m->mycolors[1]);
    EXPECT_GT(x(0), m->XEnd);
    EXPECT_LT(x(0), m->XStart);
    EXPECT_NEAR(x(0) + x(1), m->XStart + m->XEnd, 1e-3f);
    until(w, 2.5f);
    EXPECT_FLOAT_EQ(x(0), m->XEnd);
    EXPECT_FLOAT_EQ(x(1), m->XStart);

    until(w, 4.25f);
    EXPECT_EQ(weight(0), 100.0f);
    EXPECT_EQ(weight(1), 0.0f);
    EXPECT_EQ(m->bVal, 1);
    until(w, 7.05f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(weight(i), 100.0f) << i;
    EXPECT_TRUE(m->isInvoking());

    // The sixth call cancels itself, even with a sixth butterfly in the list.
    Object* extra = w.create("ExtraButterfly");
    extra->add<SkinnedMeshRenderer>()->blendWeights = {0.0f};
    m->butterfly.push_back(extra);
    until(w, 7.75f);
    EXPECT_FALSE(m->isInvoking());
    EXPECT_EQ(extra->get<SkinnedMeshRenderer>()->getBlendShapeWeight(0), 0.0f);
    EXPECT_EQ(m->bVal, 5);

    struct Row {
        float t;
        int color;
        int shown;
    } rows[] = {{8.5f, 2, 2}, {10.5f, 3, 3}, {12.5f, 4, 4}, {16.5f, 5, 0}};
    for (const Row& r : rows) {
        until(w, r.t);
        SCOPED_TRACE(r.t);
        EXPECT_EQ(bg(), m->mycolors[static_cast<size_t>(r.color)]);
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(x(i), i == r.shown ? m->XStart : m->XEnd) << i;
    }
    until(w, 17.05f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(weight(i), 0.0f) << i;
    EXPECT_EQ(m->bVal, 0);
    until(w, 18.05f);
    EXPECT_EQ(bg(), m->mycolors[0]);
    EXPECT_EQ(m->runningSequences("moveIt"), 1);
    until(w, 22.25f);
    EXPECT_EQ(weight(0), 100.0f);
    EXPECT_EQ(m->bVal, 1);
}

TEST_F(Shell, LeavingTheMenuDuringThePopStageLeavesNoRepeatingCall) {
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow(kMainMenuScene));
    mainMenu* m = w.findComponent<mainMenu>();
    until(w, 5.0f);
    ASSERT_EQ(m->bVal, 2);
    // Keep one unpopped butterfly alive past the load, as a witness.
    Object* witness = m->butterfly[3].get();
    w.keepAcrossLoads(witness);
    ASSERT_TRUE(click(w, "Play"));
    frames(w, 1);
    ASSERT_EQ(w.activeSceneName(), "Selection");
    EXPECT_EQ(w.findComponent<mainMenu>(), nullptr);
    until(w, 25.0f);
    EXPECT_EQ(witness->get<SkinnedMeshRenderer>()->getBlendShapeWeight(0), 0.0f);
}

// ---------------------------------------------------------------------------------------------------
// Vibration switch and haptic presets

TEST_F(Shell, VibrationSwitchTogglesAndEveryToyStartSwitchesItOnAgain) {
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow(firstToy()));
    EXPECT_TRUE(feedback(w).enabled());
    EXPECT_EQ(iconSprite(w), kVibrateSprites[1]);
    for (bool expected : {false, true}) {
        ASSERT_TRUE(click(w, "Vibrate"));
        EXPECT_EQ(feedback(w).enabled(), expected);
        EXPECT_EQ(iconSprite(w), kVibrateSprites[expected ? 1 : 0]);
    }

    ASSERT_TRUE(click(w, "Vibrate"));
    ASSERT_FALSE(feedback(w).enabled());
    const int index = w.activeSceneIndex();
    ASSERT_TRUE(click(w, "Replay"));
    EXPECT_FALSE(feedback(w).enabled()); // until the reloaded scene's bar starts
    frames(w, 1);
    EXPECT_EQ(w.activeSceneIndex(), index);
    EXPECT_TRUE(feedback(w).enabled());
    EXPECT_EQ(iconSprite(w), kVibrateSprites[1]);
}

TEST_F(Shell, HapticPresetsSendTheirPulses) {
    World w;
    w.setFixedFrameTime(kDt);
    const auto& haptics = services(w).recordedHaptics()->events;
    struct Case {
        void (*play)(VibrationManager&);
        const char* sent;
    } cases[] = {
        {[](VibrationManager& v) { v.SoftVibration(); }, "pulse 80 40"},
        {[](VibrationManager& v) { v.LightVibration(); }, "pulse 20 40"},
        {[](VibrationManager& v) { v.MediumVibration(); }, "pulse 40 120"},
        {[](VibrationManager& v) { v.HeavyVibration(); }, "pulse 80 255"},
        {[](VibrationManager& v) { v.SelectionVibration(); }, "pulse 20 40"},
        {[](VibrationManager& v) { v.FailureVibration(); },
         "pattern 0,40,20,40,20,80,20,20 0,120,0,120,0,255,0,40"},
        {[](VibrationManager& v) { v.TransientHaptic(); }, "pulse 100 127"},
        {[](VibrationManager& v) { v.ContinueVibration(0.05f, 0.05f, 3.0f); }, "pulse 3000 12"},
        {[](VibrationManager& v) { v.ContinueVibration(0.15f, 0.9f, 1.0f); }, "pulse 1000 38"},
        {[](VibrationManager& v) { v.StopContinueVibration(); }, "cancel"}, // harmless with nothing running
        {[](VibrationManager& v) { v.StopVibration(); }, "cancel"},
        {[](VibrationManager& v) { v.PlayAHAP(1); }, "pattern 0,30,40,30,40,30,40,30 0,60,0,100,0,160,0,220"},
    };
    for (const auto& c : cases) {
        const size_t before = haptics.size();
        c.play(VibrationManager::Instance());
        ASSERT_EQ(haptics.size(), before + 1) << c.sent;
        EXPECT_EQ(haptics.back().what, c.sent);
    }
    const size_t before = haptics.size();
    VibrationManager::Instance().PlayAHAP(99);
    EXPECT_EQ(haptics.size(), before);
}

// Toys vibrate through the feedback facade: the same pulses as the presets while vibration is on, none while
// it is off; stopping a buzz always goes through.
TEST_F(Shell, FeedbackObeysTheVibrationSwitch) {
    World w;
    w.setFixedFrameTime(kDt);
    const auto& haptics = services(w).recordedHaptics()->events;
    struct Case {
        void (*play)(Feedback&);
        const char* sent;
        bool gated;
    } cases[] = {
        {[](Feedback& f) { f.soft(); }, "pulse 80 40", true},
        {[](Feedback& f) { f.light(); }, "pulse 20 40", true},
        {[](Feedback& f) { f.medium(); }, "pulse 40 120", true},
        {[](Feedback& f) { f.continuous(0.05f, 0.05f, 3.0f); }, "pulse 3000 12", true},
        {[](Feedback& f) { f.stopContinuous(); }, "cancel", false},
    };
    for (bool on : {true, false}) {
        Feedback f = feedback(w);
        f.setEnabled(on);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.sent) + (on ? " on" : " off"));
            const size_t before = haptics.size();
            c.play(f);
            if (on || !c.gated) {
                ASSERT_EQ(haptics.size(), before + 1);
                EXPECT_EQ(haptics.back().what, c.sent);
            } else {
                EXPECT_EQ(haptics.size(), before);
            }
        }
    }
}

TEST_F(Shell, OneVibrationFacadeLivesAcrossLoads) {
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow(firstToy()));
    VibrationManager& first = VibrationManager::Instance();
    EXPECT_EQ(&VibrationManager::Instance(), &first);
    EXPECT_EQ(first.object()->name, "VibrationManager");
    ASSERT_TRUE(w.loadSceneNow("Selection"));
    ASSERT_NE(VibrationManager::instance(w).get(), nullptr);
    EXPECT_EQ(&VibrationManager::Instance(), &first);

    // A second one removes its own object instead of taking over.
    Object* other = w.create("AnotherManager");
    other->add<VibrationManager>();
    frames(w, 1);
    EXPECT_EQ(w.find("AnotherManager"), nullptr);
    EXPECT_EQ(&VibrationManager::Instance(), &first);
    int managers = 0;
    w.forEachObject([&](Object& o) { managers += o.get<VibrationManager>() ? 1 : 0; });
    EXPECT_EQ(managers, 1);
}

// ---------------------------------------------------------------------------------------------------
// Ads facade, rewarded lock, cross-promotion

TEST_F(Shell, AdsFacadeStartsTheMediationAndRequestsTheBannerOnce) {
    World w;
    w.setFixedFrameTime(kDt);
    auto* sim = services(w).simulatedAds();
    auto* first = w.create("AdsHandler")->add<AdsHandler>();
    EXPECT_EQ(AdsHandler::run(w).instance.get(), first);
    EXPECT_EQ(whats(sim->events),
              (std::vector<std::string>{"consent accepted", "initialize", "forget banner AdMob",
                                        "forget banner Second", "forget banner Chartboost", "banners shown",
                                        "banner bottom"}));
    // A second facade registers itself; the banner is already up, consent already recorded.
    sim->events.clear();
    auto* second = w.create("AdsHandler2")->add<AdsHandler>();
    EXPECT_EQ(AdsHandler::run(w).instance.get(), second);
    EXPECT_EQ(whats(sim->events), (std::vector<std::string>{"initialize"}));
    // Both live facades advance the one timer.
    frames(w, 60);
    EXPECT_NEAR(AdsHandler::run(w).timeStore, 2.0f, 1e-3f);

    sim->events.clear();
    second->RemoveBanner();
    EXPECT_EQ(whats(sim->events), (std::vector<std::string>{"hide banners", "banners hidden"}));
    second->isBannerOnTop = true;
    second->ShowBanner();
    EXPECT_EQ(sim->events.back().what, "banner top");
}

TEST_F(Shell, InterstitialGateCountAndFallbacks) {
    World w;
    w.setFixedFrameTime(kDt);
    auto* sim = services(w).simulatedAds();
    auto* ads = w.create("AdsHandler")->add<AdsHandler>();
    sim->events.clear();
    auto shown = [&] {
        std::vector<std::string> out;
        for (const auto& e : sim->events)
            if (e.what.rfind("interstitial", 0) == 0) out.push_back(e.what);
        sim->events.clear();
        return out;
    };
    using V = std::vector<std::string>;

    // The gate: 10 s is not enough, the first pass stores 1 and goes to AdMob; no fill shows nothing.
    AdsHandler::run(w).timeStore = 10.0f;
    ads->ShowShuffleInterstitial();
    EXPECT_EQ(prefs().getInt(keys::AdsCount), 0);
    AdsHandler::run(w).timeStore = 10.5f;
    ads->ShowShuffleInterstitial();
    EXPECT_EQ(prefs().getInt(keys::AdsCount), 1);
    EXPECT_FLOAT_EQ(AdsHandler::run(w).timeStore, 0.0f);
    EXPECT_TRUE(Log::contains("Admob ad"));
    EXPECT_EQ(shown(), V{});

    // Fallback to the mediation's choice when the asked network has nothing ready.
    sim->fill[static_cast<int>(AdNetwork::Second)] = true;
    ads->ShowIntestitialADmob();
    EXPECT_EQ(shown(), V{"interstitial Any"});
    ads->ShowIntestitialSecondNetwork();
    EXPECT_EQ(shown(), V{"interstitial Second"});
    ads->ShowChartboost();
    EXPECT_EQ(shown(), V{"interstitial Any"});
    sim->fill[static_cast<int>(AdNetwork::Chartboost)] = true;
    ads->ShowChartboost();
    EXPECT_EQ(shown(), V{"interstitial Chartboost"});

    // ShowIntestitial resets the alternating gate too; the 60 s variant waits for its own gate.
    AdsHandler::run(w).timeStore = 30.0f;
    ads->ShowIntestitial();
    EXPECT_EQ(shown(), V{"interstitial Any"});
    ads->ShowShuffleInterstitial();
    EXPECT_EQ(prefs().getInt(keys::AdsCount), 1);
    AdsHandler::run(w).timeStore = 60.0f;
    ads->ShowIntestitialAterTime(5.0f);
    EXPECT_EQ(shown(), V{});
    EXPECT_FLOAT_EQ(AdsHandler::run(w).timeStore, 60.0f);
    AdsHandler::run(w).timeStore = 61.0f;
    ads->ShowIntestitialAterTime(5.0f);
    EXPECT_EQ(shown(), V{"interstitial Any"});
    EXPECT_FLOAT_EQ(AdsHandler::run(w).timeStore, 0.0f);

    // Alternation: the second pass is even, the second network's.
    AdsHandler::run(w).timeStore = 11.0f;
    ads->ShowShuffleInterstitial();
    EXPECT_EQ(shown(), V{"interstitial Second"});
    EXPECT_EQ(prefs().getInt(keys::AdsCount), 2);

    // Rewarded videos end in the facade's empty close callback.
    ads->ShowRewardedVideo();
    EXPECT_TRUE(has(sim->events, "rewarded Any"));
}

TEST_F(Shell, RewardedLockHidesOnceWatched) {
    World w;
    w.setFixedFrameTime(kDt);
    auto makeLock = [&](const std::string& id, bool navigate = false) {
        // Made inactive so its fields are set before it starts, as scene data would be.
        Object* o = w.create("Lock");
        o->setActive(false);
        auto* lock = o->add<RewardedVideoAdsSingle>();
        lock->rewardUniqID = id;
        lock->IsNavigateToNextscene = navigate;
        lock->sceneName = "Selection";
        o->setActive(true);
        return lock;
    };
    auto* lock = makeLock("RewardJuicer");
    EXPECT_TRUE(lock->object()->activeSelf());
    lock->CompleteMethod(false);
    EXPECT_TRUE(lock->object()->activeSelf());
    lock->CompleteMethod(true);
    EXPECT_FALSE(lock->object()->activeSelf());
    EXPECT_EQ(prefs().getString("RewardJuicer"), "Watched");

    // Stays hidden at every later start; another lock's key does not count.
    EXPECT_FALSE(makeLock("RewardJuicer")->object()->activeSelf());
    EXPECT_TRUE(makeLock("RewardOther")->object()->activeSelf());
    EXPECT_TRUE(makeLock("")->object()->activeSelf());

    makeLock("RewardNav", true)->CompleteMethod(true);
    frames(w, 1);
    EXPECT_EQ(w.activeSceneName(), "Selection");
}

// The lock's button: with no ad network in the build the reward comes at once; with one, the facade is asked
// for a video and the reward follows what the player watched.
TEST_F(Shell, RewardedLockButtonAsksTheFacadeOnlyWhereThereAreAds) {
    struct Case {
        const char* name;
        bool network;
        bool watchedToTheEnd;
        bool granted;
        bool asked;
    } cases[] = {
        {"no ad network", false, false, true, false},
        {"a video watched to the end", true, true, true, true},
        {"a video closed early", true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetPrefsInMemory();
        World w;
        w.setFixedFrameTime(kDt);
        SimulatedMediation* sim = services(w).simulatedAds();
        sim->initialize();
        if (c.network) sim->setFill(AdNetwork::AdMob, true);
        sim->rewardCompletes = c.watchedToTheEnd;
        w.create("AdsHandler")->add<AdsHandler>();
        frames(w, 1);
        Object* o = w.create("Lock");
        o->setActive(false);
        auto* lock = o->add<RewardedVideoAdsSingle>();
        lock->rewardUniqID = "RewardJuicer";
        o->setActive(true);
        lock->ShowRewardeVideo();
        EXPECT_EQ(has(sim->events, "rewarded Any"), c.asked);
        EXPECT_EQ(prefs().getString("RewardJuicer"), c.granted ? "Watched" : "");
        EXPECT_EQ(o->activeSelf(), !c.granted);
    }
}

// The build draws a picture of every listed toy; its card shows it once the card comes on screen, and a card
// that has not yet been seen keeps its disc (nothing decoded for it).
TEST_F(Shell, EveryCardShowsItsToysPictureOnceOnScreen) {
    const std::string cards = programData("cards");
    if (cards.empty()) GTEST_SKIP() << "this build drew no card pictures (no GL context at build time)";
    Pictures::clear();
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow("Selection"));
    frames(w, 1); // the first frame: only what it shows is read from disk
    Ui& ui = w.system<Ui>();
    Object* list = w.find("Container");
    const auto toys = listedToys();
    ui.layout();
    int unseen = 0;
    for (const ToyEntry* toy : toys) {
        const auto r = ui.screenRect(*list->findChild(toy->scene));
        if (r->min.y > w.screenSize().y || r->max.y < 0.0f) {
            ++unseen;
            EXPECT_EQ(Pictures::find(std::string("card/") + toy->scene), nullptr)
                << toy->scene << " is off screen";
        }
    }
    EXPECT_GT(unseen, 0);
    frames(w, 40);
    for (const ToyEntry* toy : toys) {
        SCOPED_TRACE(toy->scene);
        Object* card = list->findChild(toy->scene);
        ASSERT_NE(card, nullptr);
        Object* shot = card->findChild("Icon/Picture");
        ASSERT_NE(shot, nullptr) << "no picture under the card";
        // Scroll the card to the middle of the screen.
        ui.layout();
        const float dy = w.screenSize().y * 0.5f - ui.screenRect(*card)->center().y;
        list->setLocalPosition(list->localPosition() + Vec3(0.0f, dy / ui.nodeOf(*card)->scale.y, 0.0f));
        frames(w, 1);
        const Image* img = shot->get<Image>();
        EXPECT_EQ(img->sprite, std::string("card/") + toy->scene);
        EXPECT_EQ(img->color.w, 1.0f);
        const Picture* pic = Pictures::find(img->sprite);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->image.width, 256);
        EXPECT_EQ(pic->image.height, 256);
    }
}

TEST_F(Shell, LockedToyTakesNoTouchUntilItsRewardIsStored) {
    ASSERT_NE(rewardedToy(), nullptr);
    const std::string locked = rewardedToy()->scene;
    auto tapLockedCard = [&](World& w) {
        Ui& ui = w.system<Ui>();
        ui.layout();
        // Scroll the card to the middle of the screen, then tap it as a player would.
        Object* card = w.find("Container")->findChild(locked);
        Object* list = w.find("Container");
        const float dy = w.screenSize().y * 0.5f - ui.screenRect(*card)->center().y;
        list->setLocalPosition(list->localPosition() + Vec3(0.0f, dy / ui.nodeOf(*card)->scale.y, 0.0f));
        ui.layout();
        const Vec2 p = ui.screenRect(*card)->center();
        w.input().setPointer(true, p);
        w.step();
        w.input().setPointer(false, p);
        w.step();
    };
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow("Selection"));
    frames(w, 40);
    Object* hint = w.find("Container")->findChild(locked)->findChild("Lock/Hint/Text");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->get<Text>()->text, "Unlock"); // this build has no ad network
    // The tap lands on the lock: it opens (no video to watch here), and the toy does not start yet.
    tapLockedCard(w);
    EXPECT_EQ(w.find("CanvasLoading"), nullptr);
    EXPECT_EQ(prefs().getString(keys::loadScene), "");
    EXPECT_EQ(prefs().getString("Reward" + locked), "Watched");

    prefs().setString("Reward" + locked, "Watched");
    ASSERT_TRUE(w.loadSceneNow("Selection"));
    frames(w, 10);
    tapLockedCard(w);
    EXPECT_NE(w.find("CanvasLoading"), nullptr);
    EXPECT_EQ(prefs().getString(keys::loadScene), locked);
}

TEST_F(Shell, PromoBannerCyclesItsToysAndOpensTheOneShownInsideTheGame) {
    World w;
    w.setFixedFrameTime(kDt);
    const auto& list = promos();
    ASSERT_EQ(list.size(), 3u);
    // No link leaves the game: each names a toy with an open card.
    for (const Promo& p : list) {
        ASSERT_TRUE(p.url.starts_with(kToyLinkPrefix)) << p.url;
        const ToyEntry* toy = findToy(p.url.substr(kToyLinkPrefix.size()));
        ASSERT_NE(toy, nullptr) << p.url;
        EXPECT_EQ(toy->reach, Reach::Listed) << p.url;
    }
    for (int expected : {1, 2, 0, 1}) {
        ASSERT_TRUE(w.loadSceneNow("Selection"));
        frames(w, 1);
        EXPECT_EQ(prefs().getInt(keys::adsVal), expected);
        const Promo& shown = list[static_cast<size_t>(expected)];
        EXPECT_EQ(w.find("PromoBanner")->findChild("Disc/Picture")->get<Image>()->sprite, shown.sprite);
        EXPECT_EQ(w.find("PromoBanner")->findChild("Caption/Text")->get<Text>()->text, "Try " + shown.title);
    }
    // A tap goes the card's road: the overlay, then the toy shown; nothing opens in the browser.
    ASSERT_TRUE(click(w, "PromoBanner"));
    EXPECT_NE(w.find("CanvasLoading"), nullptr);
    const std::string promoted = list[1].url.substr(kToyLinkPrefix.size());
    EXPECT_EQ(prefs().getString(keys::loadScene), promoted);
    until(w, w.time().time + 2.0f);
    EXPECT_EQ(w.activeSceneName(), promoted);
    EXPECT_TRUE(services(w).recordedLinks()->events.empty());

    // Outside the selection a toy link opens the toy at once; a toy the build lacks opens nothing; any
    // other link goes to the browser, which refuses what is not http(s).
    struct LinkCase {
        std::string link;
        bool opened;
        std::string scene; // active after a frame
        size_t browsed;
    } links[] = {
        {toyLink("Slime"), true, "Slime", 0},
        {toyLink("NoSuchToy"), false, "Slime", 0},
        {"https://example.org/", true, "Slime", 1},
        {"file:///etc/passwd", false, "Slime", 2},
    };
    for (const LinkCase& c : links) {
        EXPECT_EQ(openLink(w, c.link), c.opened) << c.link;
        frames(w, 1);
        EXPECT_EQ(w.activeSceneName(), c.scene) << c.link;
        EXPECT_EQ(services(w).recordedLinks()->events.size(), c.browsed) << c.link;
    }
    EXPECT_TRUE(Log::contains("Link to a toy this build does not have: \"NoSuchToy\""));

    // One picture: always picture 0. A stored index past a shortened list wraps to 0.
    struct Case {
        int stored;
        size_t pictures;
        int shown;
    } cases[] = {{0, 1, 0}, {0, 1, 0}, {7, 3, 0}, {1, 3, 2}, {0, 0, 0}};
    for (const Case& c : cases) {
        prefs().setInt(keys::adsVal, c.stored);
        Object* o = w.create("Banner");
        o->setActive(false);
        o->add<Image>()->sprite = "none";
        auto* link = o->add<adsLink>();
        for (size_t i = 0; i < c.pictures; ++i) {
            link->ads.push_back("p" + std::to_string(i));
            link->adsUrl.push_back("https://fidgetbox.example/" + std::to_string(i));
        }
        o->setActive(true);
        EXPECT_EQ(prefs().getInt(keys::adsVal), c.shown);
        EXPECT_EQ(o->get<Image>()->sprite, c.pictures ? "p" + std::to_string(c.shown) : "none");
        w.destroy(o);
    }
}

// ---------------------------------------------------------------------------------------------------
// Scene-data helpers and stored values

TEST_F(Shell, ActiveScriptShowsTheVariantNumberedInLoadScene) {
    World w;
    w.setFixedFrameTime(kDt);
    struct Case {
        bool asString;
        int n;
        int active; // index, -1 none
    } cases[] = {{true, 0, -1}, {false, 0, -1}, {false, 1, 0},
                 {false, 3, 2}, {false, 4, -1}, {false, -2, -1}};
    for (const Case& c : cases) {
        if (c.asString)
            prefs().setString(keys::loadScene, "Juicer");
        else
            prefs().setInt(keys::loadScene, c.n);
        Object* root = w.create("Activities");
        root->setActive(false);
        auto* script = root->add<activeScript>();
        std::vector<Object*> variants;
        for (int i = 0; i < 3; ++i) {
            Object* v = w.create("Variant" + std::to_string(i), root);
            v->setActive(false);
            variants.push_back(v);
            script->activities.push_back(v);
        }
        root->setActive(true);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(variants[static_cast<size_t>(i)]->activeSelf(), i == c.active) << c.n << " " << i;
        w.destroy(root);
        frames(w, 1);
    }
}

TEST_F(Shell, ButtonLevelLoadAndReloadHelpers) {
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow(firstToy()));
    auto* b = w.create("Go")->add<ButtonLevelLoad>();
    b->LeveltoLoad = "Selection";
    b->loadLevel();
    frames(w, 1);
    EXPECT_EQ(w.activeSceneName(), "Selection");
    reloadCurrentSceneByName(w);
    frames(w, 1);
    EXPECT_EQ(w.activeSceneName(), "Selection");
    EXPECT_EQ(prefs().getInt(keys::containerVal), 1); // the reload kept the store's value
}

TEST(ShellStoredValues, CyclingIndexAndLevelFloor) {
    resetPrefsInMemory();
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back(advanceCyclingIndex(keys::matVal, 3).previous);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(levelWithFloor(keys::SPEEDLEVEL), 1);
    EXPECT_EQ(prefs().getInt(keys::SPEEDLEVEL), 0); // not written back
    prefs().setInt(keys::SPEEDLEVEL, 4);
    EXPECT_EQ(levelWithFloor(keys::SPEEDLEVEL), 4);
    EXPECT_EQ(spinnerUnlockedKey(3), "SPINNERUNLOCKED3");
    resetPrefsInMemory();
}

// ---------------------------------------------------------------------------------------------------
// The game binary, headless, with a player's script

TEST_F(Shell, RunnerPlaysTheRoadHeadless) {
    // The binary's own build list names the first toy.
    const std::string list = tempPath("scenes.txt");
    ASSERT_EQ(std::system((std::string(FB_BINARY_PATH) + " --list-scenes > " + list).c_str()), 0);
    std::string toy;
    {
        std::ifstream in(list);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("2\t", 0) == 0) toy = line.substr(2);
    }
    ASSERT_FALSE(toy.empty());
    const std::string store = tempPath("runner.sqlite");
    const std::string script = tempPath("road.txt");
    const std::string dump = tempPath("road.json");
    removeStore(store);
    std::ofstream(script) << "frames 660\nbutton Play\nframes 40\nbutton \"" << toy << "\"\nframes 40\n"
                          << "button Vibrate\nbutton Replay\nframes 2\n";
    const std::string cmd = std::string(FB_BINARY_PATH) + " --headless --prefs " + store + " --input " +
                            script + " --dump " + dump + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(dump);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string json = ss.str();
    for (const std::string& part :
         {"\"name\":\"" + toy + "\"", std::string("\"containerVal\":1"), "\"loadScene\":\"" + toy + "\"",
          std::string("\"AdsCount\":1"), std::string("progression start main Menu"),
          std::string("progression start main menu"), "progression start " + toy, std::string("laod again"),
          std::string("value is-4952"), std::string("Admob ad")})
        EXPECT_NE(json.find(part), std::string::npos) << part;
    removeStore(store);
}

// ---------------------------------------------------------------------------------------------------
// Keyboard and mouse in the menus

TEST_F(Shell, SelectionScrollsByWheelAndArrowsAndEnterOpensTheFocusedCard) {
    World w;
    w.setFixedFrameTime(kDt);
    prefs().setInt(keys::containerVal, 1); // no first-visit glide
    ASSERT_TRUE(w.loadSceneNow("Selection"));
    frames(w, 12);
    Object* container = w.find("Container");
    auto* keys = w.findComponent<SelectionKeys>();
    ASSERT_TRUE(container && keys);
    ScrollRect* scroll = keys->scroll.get();
    Input& in = w.input();
    auto y = [&] { return container->localPosition().y; };

    // The wheel: two notches down the list, one back up; never past either end.
    const float start = y();
    in.addWheel(-2.0f);
    frames(w, 1);
    EXPECT_NEAR(y(), start + 2 * SelectionKeys::kWheelStep, 1.0f);
    in.addWheel(1.0f);
    frames(w, 1);
    EXPECT_NEAR(y(), start + SelectionKeys::kWheelStep, 1.0f);
    in.addWheel(1000.0f);
    frames(w, 1);
    EXPECT_FLOAT_EQ(y(), scroll->topY());

    // The first arrow shows the focus on the first card on screen; Down goes a row down; each focused card
    // is scrolled into view.
    Object* ring = w.find("Focus");
    EXPECT_EQ(ring, nullptr) << "no focus before an arrow";
    in.pressKey(Key::Right);
    frames(w, 1);
    ASSERT_EQ(keys->focused, 0);
    ring = w.find("Focus");
    ASSERT_NE(ring, nullptr);
    const int last = static_cast<int>(keys->cards.size()) - 1;
    Ui& ui = w.system<Ui>();
    for (int i = 0; i < 30; ++i) {
        in.pressKey(Key::Down);
        frames(w, 1);
        ui.layout();
        const auto card = ui.screenRect(*keys->cards[static_cast<size_t>(keys->focused)].get());
        const auto view = ui.screenRect(*keys->view.get());
        ASSERT_TRUE(card && view);
        EXPECT_GE(card->min.y, view->min.y - 1.0f) << "card " << keys->focused;
        EXPECT_LE(card->max.y, view->max.y + 1.0f) << "card " << keys->focused;
        EXPECT_NEAR(ring->position().x, keys->cards[static_cast<size_t>(keys->focused)]->position().x, 1.0f);
    }
    EXPECT_EQ(keys->focused, std::min(60, last));
    in.pressKey(Key::Left);
    in.pressKey(Key::Up);
    frames(w, 1);
    EXPECT_EQ(keys->focused, std::min(60, last) - 3);

    // What a player sees of the focus (build/screenshots/SelectionFocus.png).
    if (glContextAvailable()) {
        std::filesystem::create_directories(FB_SCREENSHOT_DIR);
        EXPECT_TRUE(renderScreenshot(w, std::string(FB_SCREENSHOT_DIR) + "/SelectionFocus.png", 540, 960));
    }

    // Enter opens the focused card the way a tap does.
    const std::string scene = keys->cards[static_cast<size_t>(keys->focused)]->name;
    in.pressKey(Key::Enter);
    frames(w, 1);
    EXPECT_NE(w.find("CanvasLoading"), nullptr);
    EXPECT_EQ(prefs().getString(keys::loadScene), scene);
}

TEST_F(Shell, EnterOnTheLockedCardGoesThroughItsLock) {
    const ToyEntry* locked = rewardedToy();
    if (!locked) GTEST_SKIP() << "no rewarded toy in this build";
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow("Selection"));
    frames(w, 2);
    auto* keys = w.findComponent<SelectionKeys>();
    ASSERT_NE(keys, nullptr);
    int index = -1;
    for (size_t i = 0; i < keys->cards.size(); ++i)
        if (keys->cards[i]->name == locked->scene) index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    w.input().pressKey(Key::Right);
    frames(w, 1);
    keys->focused = 0;
    for (int i = 0; i < index; ++i) {
        w.input().pressKey(Key::Right);
        frames(w, 1);
    }
    ASSERT_EQ(keys->focused, index);
    w.input().pressKey(Key::Enter);
    frames(w, 1);
    // No ad network here: the lock opens (as its "Unlock" button does), and no toy is opened past it.
    EXPECT_EQ(prefs().getString("Reward" + std::string(locked->scene)), "Watched");
    EXPECT_EQ(w.find("CanvasLoading"), nullptr);
}

// M mutes and unmutes the game in the menus, remembered across starts; a toy scene leaves M alone.
TEST_F(Shell, MInTheMenusMutesAndTheStoreRemembers) {
    {
        World w;
        w.setFixedFrameTime(kDt);
        ASSERT_TRUE(w.loadSceneNow("Selection"));
        frames(w, 1);
        Audio& audio = w.system<Audio>();
        EXPECT_FLOAT_EQ(audio.masterVolume(), 1.0f);
        w.input().pressKey(Key::M);
        frames(w, 1);
        EXPECT_FLOAT_EQ(audio.masterVolume(), 0.0f);
        EXPECT_EQ(prefs().getInt(keys::soundMuted), 1);
        EXPECT_EQ(w.find("Speaker")->get<Image>()->sprite, "sound_off");

        // In a toy, M is the toy's: nothing changes.
        ASSERT_TRUE(w.loadSceneNow(firstToy()));
        frames(w, 1);
        w.input().pressKey(Key::M);
        frames(w, 1);
        EXPECT_FLOAT_EQ(audio.masterVolume(), 0.0f);
        EXPECT_EQ(prefs().getInt(keys::soundMuted), 1);
    }
    // The next start of the game (its main menu) is muted still; M there unmutes.
    World w;
    w.setFixedFrameTime(kDt);
    ASSERT_TRUE(w.loadSceneNow(kMainMenuScene));
    frames(w, 1);
    EXPECT_FLOAT_EQ(w.system<Audio>().masterVolume(), 0.0f);
    w.input().pressKey(Key::M);
    frames(w, 1);
    EXPECT_FLOAT_EQ(w.system<Audio>().masterVolume(), 1.0f);
    EXPECT_EQ(prefs().getInt(keys::soundMuted), 0);
}
