// Outside services the game talks to: the haptics device, the link opener, the analytics client and the
// ad-mediation library. Each is an interface with a recording implementation (tests, headless runs) and a
// real backend (haptics_sdl.h, links_sdl.h, analytics_outbox.h; haptics_web.h in the browser). The world owns
// one Services subsystem that holds them.
//
// [SECTION] haptics   [SECTION] links   [SECTION] analytics   [SECTION] ad mediation
// [SECTION] recording implementations   [SECTION] the subsystem
#pragma once
#include "platform/core/world.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

// One thing a service was asked to do, stamped with the frame it happened in (for tests and the dump).
struct ServiceEvent {
    long frame = 0;
    std::string what;
};

// [SECTION] haptics
class HapticsDevice {
  public:
    virtual ~HapticsDevice() = default;
    // One pulse: duration in milliseconds, amplitude 0-255.
    virtual void pulse(int milliseconds, int amplitude) = 0;
    // Alternating off/on durations (ms) starting with an off span, amplitudes per span; never repeats.
    virtual void pattern(const std::vector<int>& timings, const std::vector<int>& amplitudes) = 0;
    virtual void cancel() = 0;
    // Called every frame with the game clock (seconds), so a pattern can play step by step without threads.
    virtual void advance(double /*now*/) {}
};

// [SECTION] links
class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    // Opens the link in the system browser; only http and https are opened. False when refused or failed.
    virtual bool open(const std::string& url) = 0;
};

// An http or https URL (scheme in any case) with something after "://" and no spaces or control characters.
bool isOpenableLink(std::string_view url);

// [SECTION] analytics
class AnalyticsClient {
  public:
    virtual ~AnalyticsClient() = default;
    virtual void initialize() = 0;
    virtual void progressionStart(const std::string& name) = 0;
};

// [SECTION] ad mediation
enum class AdNetwork { AdMob, Second, Chartboost, Any };
enum class BannerPosition { Top, Bottom };

class AdMediation {
  public:
    virtual ~AdMediation() = default;
    virtual bool consentWasSet() const = 0;
    virtual void setConsent(bool accepted) = 0;
    virtual void initialize() = 0;
    virtual bool adsAllowed() const = 0;
    virtual bool bannerOnScreen() const = 0;
    virtual void forgetLastBanner(AdNetwork network) = 0;
    virtual void setBannersHidden(bool hidden) = 0;
    virtual void loadBanner(BannerPosition position) = 0;
    virtual void hideBanners() = 0;
    virtual bool interstitialReady(AdNetwork network) const = 0;
    // Shows an interstitial of that network (Any: the mediation's own choice).
    virtual void showInterstitial(AdNetwork network) = 0;
    virtual bool rewardedReady(AdNetwork network) const = 0;
    // The callback gets true when the player watched to the end.
    virtual void showRewarded(AdNetwork network, std::function<void(bool)> completed) = 0;
    // Whether this build has any ad network at all (the desktop build has none).
    virtual bool hasNetwork() const = 0;
};

const char* adNetworkName(AdNetwork n);

// [SECTION] recording implementations
// What a recorder was asked, bounded so an endless headless run stays small: past kMaxEvents the oldest
// half goes and `dropped` counts it.
struct EventRecord {
    static constexpr size_t kMaxEvents = 10000;
    std::vector<ServiceEvent> events; // oldest first
    long dropped = 0;
    void record(std::string what);
};

class RecordingHaptics : public HapticsDevice, public EventRecord {
  public:
    void pulse(int ms, int amplitude) override;
    void pattern(const std::vector<int>& timings, const std::vector<int>& amplitudes) override;
    void cancel() override;
};

class RecordingLinks : public LinkOpener, public EventRecord {
  public:
    bool open(const std::string& url) override;
};

class RecordingAnalytics : public AnalyticsClient, public EventRecord {
  public:
    void initialize() override;
    void progressionStart(const std::string& name) override;
};

// A mediation with a configurable fill per network; with no fill (the default) nothing is ever ready, which
// is what the desktop build ships: no network configured, so players see no ads.
// Showing a network that has no fill shows nothing (the game's facade falls back to Any itself); Any shows
// the first network of `order` that has fill. Nothing shows before initialize. A rewarded request that
// shows nothing completes at once with false.
class SimulatedMediation : public AdMediation, public EventRecord {
  public:
    bool fill[4] = {false, false, false, false}; // per AdNetwork; the last (Any) is not used
    std::vector<AdNetwork> order = {AdNetwork::AdMob, AdNetwork::Second, AdNetwork::Chartboost};
    // Each shown ad uses up its network's fill, as a real one must load the next.
    bool showUsesFill = false;
    bool rewardCompletes = true;
    bool consentSet = false;
    bool initialized = false;
    bool banner = false;
    bool bannersHidden = false;
    bool networkGiven = false;

    bool consentWasSet() const override { return consentSet; }
    void setConsent(bool accepted) override;
    void initialize() override;
    bool adsAllowed() const override { return initialized; }
    bool bannerOnScreen() const override { return banner && !bannersHidden; }
    void forgetLastBanner(AdNetwork network) override;
    void setBannersHidden(bool hidden) override;
    void loadBanner(BannerPosition position) override;
    void hideBanners() override;
    bool interstitialReady(AdNetwork network) const override;
    void showInterstitial(AdNetwork network) override;
    bool rewardedReady(AdNetwork network) const override;
    void showRewarded(AdNetwork network, std::function<void(bool)> completed) override;
    // A network counts once it was given fill, even after its fill is used up.
    bool hasNetwork() const override { return networkGiven || fill[0] || fill[1] || fill[2]; }

    void setFill(AdNetwork n, bool on) {
        if (n == AdNetwork::Any) return;
        fill[static_cast<int>(n)] = on;
        networkGiven = networkGiven || on;
    }
    // The network an ad of `network` would come from now, or Any when none is ready.
    AdNetwork pick(AdNetwork network) const;
    // The network each shown ad came from, in order (the last kMaxEvents).
    std::vector<AdNetwork> served;

  private:
    bool showFrom(const char* what, AdNetwork network);
};

// The world's services. Headless worlds start with the recording ones; the window swaps in real backends.
class Services : public Subsystem {
  public:
    explicit Services(World& w);
    // The window build's backends: SDL haptics and links, and analytics into the outbox file at
    // `analyticsOutbox`, or, given "", kept in memory as headless runs keep them (nothing on disk). Ads stay
    // simulated with no fill.
    void useDesktopBackends(const std::string& analyticsOutbox);
    // The browser build's: the Vibration API and SDL's links (a new tab); analytics in memory, ads simulated
    // with no fill, as on the desktop with no endpoint (haptics_web.cpp, only in that build).
    void useBrowserBackends();
    void animate(float dt) override;
    std::unique_ptr<HapticsDevice> haptics;
    std::unique_ptr<LinkOpener> links;
    std::unique_ptr<AnalyticsClient> analytics;
    std::unique_ptr<AdMediation> ads;

    // The recording ones, or null once replaced.
    RecordingHaptics* recordedHaptics() const { return dynamic_cast<RecordingHaptics*>(haptics.get()); }
    RecordingLinks* recordedLinks() const { return dynamic_cast<RecordingLinks*>(links.get()); }
    RecordingAnalytics* recordedAnalytics() const {
        return dynamic_cast<RecordingAnalytics*>(analytics.get());
    }
    SimulatedMediation* simulatedAds() const { return dynamic_cast<SimulatedMediation*>(ads.get()); }

  private:
    World& world_;
};

// The frame number stamped on service events, and the game clock (seconds) of the running world.
long serviceFrame();
double serviceTime();

} // namespace fb
