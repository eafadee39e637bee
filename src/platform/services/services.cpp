#include "platform/services/services.h"

#include "platform/core/log.h"

namespace fb {

long serviceFrame() {
    return World::current() ? World::current()->time().frameCount : 0;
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

static std::string joinInts(const std::vector<int>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}

void RecordingHaptics::pulse(int ms, int amplitude) {
    events.push_back({serviceFrame(), "pulse " + std::to_string(ms) + " " + std::to_string(amplitude)});
}
void RecordingHaptics::pattern(const std::vector<int>& t, const std::vector<int>& a) {
    events.push_back({serviceFrame(), "pattern " + joinInts(t) + " " + joinInts(a)});
}
void RecordingHaptics::cancel() {
    events.push_back({serviceFrame(), "cancel"});
}

bool RecordingLinks::open(const std::string& url) {
    const bool ok = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    events.push_back({serviceFrame(), (ok ? "open " : "refused ") + url});
    return ok;
}

void RecordingAnalytics::initialize() {
    events.push_back({serviceFrame(), "initialize"});
}
void RecordingAnalytics::progressionStart(const std::string& name) {
    events.push_back({serviceFrame(), "progression start " + name});
}

void SimulatedMediation::setConsent(bool accepted) {
    consentSet = true;
    events.push_back({serviceFrame(), std::string("consent ") + (accepted ? "accepted" : "refused")});
}
void SimulatedMediation::initialize() {
    initialized = true;
    events.push_back({serviceFrame(), "initialize"});
}
void SimulatedMediation::forgetLastBanner(AdNetwork n) {
    events.push_back({serviceFrame(), std::string("forget banner ") + adNetworkName(n)});
}
void SimulatedMediation::setBannersHidden(bool hidden) {
    bannersHidden = hidden;
    events.push_back({serviceFrame(), hidden ? "banners hidden" : "banners shown"});
}
void SimulatedMediation::loadBanner(BannerPosition p) {
    banner = true;
    events.push_back({serviceFrame(), p == BannerPosition::Top ? "banner top" : "banner bottom"});
}
void SimulatedMediation::hideBanners() {
    banner = false;
    events.push_back({serviceFrame(), "hide banners"});
}
bool SimulatedMediation::interstitialReady(AdNetwork n) const {
    if (n == AdNetwork::Any) return fill[0] || fill[1] || fill[2];
    return fill[static_cast<int>(n)];
}
void SimulatedMediation::showInterstitial(AdNetwork n) {
    events.push_back({serviceFrame(), std::string("interstitial ") + adNetworkName(n)});
}
bool SimulatedMediation::rewardedReady(AdNetwork n) const {
    return interstitialReady(n);
}
void SimulatedMediation::showRewarded(AdNetwork n, std::function<void(bool)> completed) {
    events.push_back({serviceFrame(), std::string("rewarded ") + adNetworkName(n)});
    if (completed) completed(rewardCompletes);
}

Services::Services(World&)
    : haptics(std::make_unique<RecordingHaptics>()), links(std::make_unique<RecordingLinks>()),
      analytics(std::make_unique<RecordingAnalytics>()), ads(std::make_unique<SimulatedMediation>()) {}

} // namespace fb
