#include "platform/services/services.h"

#include "platform/core/log.h"
#include "platform/services/analytics_outbox.h"
#include "platform/services/haptics_sdl.h"
#include "platform/services/links_sdl.h"

namespace fb {

long serviceFrame() {
    return World::current() ? World::current()->time().frameCount : 0;
}
double serviceTime() {
    return World::current() ? World::current()->time().timeExact : 0.0;
}

bool isOpenableLink(std::string_view url) {
    const size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon + 3 >= url.size()) return false;
    // The scheme is everything before the first "://", so leading spaces or other text in front of
    // http make the comparison fail.
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (scheme != "http" && scheme != "https") return false;
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and be
    // refused as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

const char* adNetworkName(AdNetwork n) {
    switch (n) {
    case AdNetwork::AdMob:
        return "AdMob";
    case AdNetwork::Second:
        return "Second";
    case AdNetwork::Chartboost:
        return "Chartboost";
    case AdNetwork::Any:
        return "Any";
    }
    return "?";
}

void EventRecord::record(std::string what) {
    // Checked before adding, so the size never passes kMaxEvents: at 10000 the oldest 5000 go and
    // the new event makes 5001. Dropping half at once keeps the costly shift of the vector rare.
    if (events.size() >= kMaxEvents) {
        const auto half = static_cast<std::ptrdiff_t>(kMaxEvents / 2);
        events.erase(events.begin(), events.begin() + half);
        dropped += half;
    }
    events.push_back({serviceFrame(), std::move(what)});
}

static std::string joinInts(const std::vector<int>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}

void RecordingHaptics::pulse(int ms, int amplitude) {
    record("pulse " + std::to_string(ms) + " " + std::to_string(amplitude));
}
void RecordingHaptics::pattern(const std::vector<int>& t, const std::vector<int>& a) {
    record("pattern " + joinInts(t) + " " + joinInts(a));
}
void RecordingHaptics::cancel() {
    record("cancel");
}

bool RecordingLinks::open(const std::string& url) {
    // Opens nothing, but returns the verdict of the real check, so callers meet the same refusals
    // as with SdlLinks.
    const bool ok = isOpenableLink(url);
    record((ok ? "open " : "refused ") + url);
    return ok;
}

void RecordingAnalytics::initialize() {
    record("initialize");
}
void RecordingAnalytics::progressionStart(const std::string& name) {
    record("progression start " + name);
}

void SimulatedMediation::setConsent(bool accepted) {
    consentSet = true;
    record(std::string("consent ") + (accepted ? "accepted" : "refused"));
}
void SimulatedMediation::initialize() {
    initialized = true;
    record("initialize");
}
void SimulatedMediation::forgetLastBanner(AdNetwork n) {
    record(std::string("forget banner ") + adNetworkName(n));
}
void SimulatedMediation::setBannersHidden(bool hidden) {
    bannersHidden = hidden;
    record(hidden ? "banners hidden" : "banners shown");
}
void SimulatedMediation::loadBanner(BannerPosition p) {
    banner = true;
    record(p == BannerPosition::Top ? "banner top" : "banner bottom");
}
void SimulatedMediation::hideBanners() {
    banner = false;
    record("hide banners");
}
AdNetwork SimulatedMediation::pick(AdNetwork n) const {
    // Any doubles as the answer "none", both here and below, so callers compare the result with
    // it.
    if (!initialized) return AdNetwork::Any;
    // A named network is never swapped for another. With fill only for Chartboost, asking for
    // AdMob gives none, while asking for Any walks `order` and gives Chartboost.
    if (n != AdNetwork::Any) return fill[static_cast<int>(n)] ? n : AdNetwork::Any;
    for (AdNetwork o : order)
        if (o != AdNetwork::Any && fill[static_cast<int>(o)]) return o;
    return AdNetwork::Any;
}

bool SimulatedMediation::interstitialReady(AdNetwork n) const {
    return pick(n) != AdNetwork::Any;
}
bool SimulatedMediation::rewardedReady(AdNetwork n) const {
    // Both kinds of ad draw on the same fill, so with showUsesFill on, an interstitial also uses
    // up that network's rewarded ad.
    return interstitialReady(n);
}

// The event names the network asked for; `served` says which one the ad came from.
bool SimulatedMediation::showFrom(const char* what, AdNetwork n) {
    const AdNetwork from = pick(n);
    if (from == AdNetwork::Any) {
        record(std::string("no ") + what + " " + adNetworkName(n));
        return false;
    }
    record(std::string(what) + " " + adNetworkName(n));
    if (served.size() >= kMaxEvents)
        served.erase(served.begin(), served.begin() + static_cast<std::ptrdiff_t>(kMaxEvents / 2));
    served.push_back(from);
    // `from` cannot be Any at this point, so the index is that of a real network.
    if (showUsesFill) fill[static_cast<int>(from)] = false;
    return true;
}

void SimulatedMediation::showInterstitial(AdNetwork n) {
    showFrom("interstitial", n);
}
void SimulatedMediation::showRewarded(AdNetwork n, std::function<void(bool)> completed) {
    const bool ok = showFrom("rewarded", n);
    // Runs before showRewarded returns, after the event is recorded and the fill used up, so the
    // callback already sees the new state. An empty callback is allowed.
    if (completed) completed(ok && rewardCompletes);
}

Services::Services(World& w)
    : haptics(std::make_unique<RecordingHaptics>()), links(std::make_unique<RecordingLinks>()),
      analytics(std::make_unique<RecordingAnalytics>()), ads(std::make_unique<SimulatedMediation>()),
      world_(w) {}

void Services::useDesktopBackends(const std::string& analyticsOutbox) {
    // Each assignment destroys the previous object, so a pointer taken earlier from
    // recordedHaptics() or its siblings is no longer valid afterwards.
    haptics = std::make_unique<SdlHaptics>();
    links = std::make_unique<SdlLinks>();
    if (!analyticsOutbox.empty()) analytics = std::make_unique<OutboxAnalytics>(analyticsOutbox);
}

void Services::animate(float) {
    // Hands over the absolute clock rather than the frame's step, because the scheduler compares
    // it with the start time that pattern took from serviceTime().
    if (haptics) haptics->advance(world_.time().timeExact);
}

} // namespace fb
