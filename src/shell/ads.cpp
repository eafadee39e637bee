/*
 * Puts ad display behind one handler that picks a network and falls back to whichever is ready,
 * and builds rewarded unlocks and cycling promotion pictures around it. The handler registers
 * itself in the world's lasting AdsRun, where a reward lock looks it up, and that record also
 * holds the clock spacing the interstitials. Rewarded results travel back through a callback to
 * the lock, which stores the unlock in the preferences so that later starts find it.
 */
#include "shell/ads.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/services.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/navigation.h"
#include "shell/stored_values.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// Facade

AdsRun& AdsHandler::run(World& w) {
    return w.lasting<AdsRun>();
}

AdMediation* AdsHandler::mediation() const {
    return world().system<Services>().ads.get();
}

void AdsHandler::awake() {
    // Registered before the mediation check, so a lock can find the handler even when there is no
    // mediation.
    run(world()).instance = this;
    world().keepAcrossLoads(object());
    AdMediation* m = mediation();
    if (!m) return;
    if (!m->consentWasSet()) m->setConsent(true);
    m->initialize();
    ShowBanner();
}

void AdsHandler::update() {
    run(world()).timeStore += world().time().deltaTime;
}

// Tries the requested network first, then any ready one; with neither ready, nothing is shown and
// the call just returns.
void AdsHandler::showInterstitialOf(AdNetwork n) {
    AdMediation* m = mediation();
    if (!m || !m->adsAllowed()) return;
    if (m->interstitialReady(n))
        m->showInterstitial(n);
    else if (m->interstitialReady(AdNetwork::Any))
        m->showInterstitial(AdNetwork::Any);
}

void AdsHandler::showRewardedOf(AdNetwork n, std::function<void(bool)> completed) {
    AdMediation* m = mediation();
    if (!m || !m->adsAllowed()) return;
    // The callback may run after this component is gone, so it holds a Ref and checks it instead
    // of capturing a bare pointer.
    Ref<AdsHandler> self(this);
    std::function<void(bool)> done = std::move(completed);
    if (!done)
        done = [self](bool result) {
            if (AdsHandler* h = self.get()) h->CloseMethod(result);
        };
    if (m->rewardedReady(n))
        m->showRewarded(n, done);
    else if (m->rewardedReady(AdNetwork::Any))
        m->showRewarded(AdNetwork::Any, done);
}

void AdsHandler::ShowShuffleInterstitial() {
    if (run(world()).timeStore <= 10.0f) return;
    // The clock restarts and the count advances before readiness is known, so an attempt that
    // shows nothing still uses up its turn.
    run(world()).timeStore = 0.0f;
    prefs().setInt(keys::AdsCount, prefs().getInt(keys::AdsCount) + 1);
    const int n = prefs().getInt(keys::AdsCount);
    // The count is raised first: from 0 it becomes 1, odd, and asks AdMob; the next call makes it
    // 2 and asks Second.
    if (n % 2 == 0) {
        Log::write("Second network ad");
        showInterstitialOf(AdNetwork::Second);
    } else {
        Log::write("Admob ad");
        showInterstitialOf(AdNetwork::AdMob);
    }
}

void AdsHandler::ShowIntestitial() {
    run(world()).timeStore = 0.0f;
    showInterstitialOf(AdNetwork::Any);
}

void AdsHandler::ShowIntestitialAterTime(float /*time*/) {
    // Uses the same clock as the shuffle, so a shuffle attempt also restarts this 60-second wait;
    // exactly 60 is still too early.
    if (run(world()).timeStore <= 60.0f) return;
    ShowIntestitial();
}

void AdsHandler::ShowIntestitialADmob() {
    showInterstitialOf(AdNetwork::AdMob);
}

void AdsHandler::ShowIntestitialSecondNetwork() {
    showInterstitialOf(AdNetwork::Second);
}

void AdsHandler::ShowChartboost() {
    AdMediation* m = mediation();
    // Any ready network is enough to go on, because showInterstitialOf falls back when Chartboost
    // itself has nothing.
    if (m && m->interstitialReady(AdNetwork::Any)) showInterstitialOf(AdNetwork::Chartboost);
}

void AdsHandler::ShowRewardedVideo() {
    showRewardedOf(AdNetwork::Any);
}

void AdsHandler::ShowRewardedVideo(std::function<void(bool)> completed) {
    showRewardedOf(AdNetwork::Any, std::move(completed));
}

void AdsHandler::ShowRewardedVideoAdmob() {
    showRewardedOf(AdNetwork::AdMob);
}

void AdsHandler::CloseMethod(bool /*result*/) {}

void AdsHandler::ShowBanner() {
    AdMediation* m = mediation();
    if (!m || !isBannerShow || m->bannerOnScreen() || !m->adsAllowed()) return;
    for (AdNetwork n : {AdNetwork::AdMob, AdNetwork::Second, AdNetwork::Chartboost})
        m->forgetLastBanner(n);
    // Undoes the hidden state that RemoveBanner leaves set, before the new banner is requested.
    m->setBannersHidden(false);
    m->loadBanner(isBannerOnTop ? BannerPosition::Top : BannerPosition::Bottom);
}

void AdsHandler::RemoveBanner() {
    AdMediation* m = mediation();
    if (!m) return;
    m->hideBanners();
    m->setBannersHidden(true);
}

// ---------------------------------------------------------------------------------------------------
// Rewarded lock

void RewardedVideoAdsSingle::start() {
    if (!rewardUniqID.empty() && prefs().getString(rewardUniqID) == keys::Watched) object()->setActive(false);
}

bool adNetworkPresent(World& w) {
    const AdMediation* m = w.system<Services>().ads.get();
    return m && m->hasNetwork();
}

void RewardedVideoAdsSingle::ShowRewardeVideo() {
    // With no ad network the lock opens at once, so the player is not stuck behind a video that
    // cannot play.
    if (!adNetworkPresent(world())) {
        CompleteMethod(true);
        return;
    }
    AdsHandler* ads = AdsHandler::run(world()).instance.get();
    if (!ads) return;
    Ref<RewardedVideoAdsSingle> self(this);
    ads->ShowRewardedVideo([self](bool result) {
        if (RewardedVideoAdsSingle* lock = self.get()) lock->CompleteMethod(result);
    });
}

void RewardedVideoAdsSingle::CompleteMethod(bool result) {
    if (!result) return;
    // Stored before the object is switched off and the scene changes; start() compares this value
    // to keep the lock off next time.
    prefs().setString(rewardUniqID, keys::Watched);
    object()->setActive(false);
    if (IsNavigateToNextscene) world().loadScene(sceneName);
}

// ---------------------------------------------------------------------------------------------------
// Cross-promotion

void adsLink::start() {
    const int shown = advanceCyclingIndex(keys::adsVal, static_cast<int>(ads.size())).next;
    if (shown < 0 || shown >= static_cast<int>(ads.size())) return;
    if (Image* image = object()->get<Image>()) image->sprite = ads[static_cast<size_t>(shown)];
}

void adsLink::clickAds() {
    // Reads the key that start() cycles, so adsUrl must follow the order of ads; it has its own
    // bounds check because the lists can differ in length.
    const int i = prefs().getInt(keys::adsVal);
    if (i < 0 || i >= static_cast<int>(adsUrl.size())) return;
    openLink(world(), adsUrl[static_cast<size_t>(i)]);
}

} // namespace fb
