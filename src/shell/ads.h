// Advertising through the ad-mediation library, reached only through AdsHandler; the rewarded lock that can
// hide a toy button; and the cross-promotion banner.
//
// Only the loading overlay calls the facade (ShowShuffleInterstitial): at most one interstitial per 10 s,
// alternating between AdMob (odd counts) and the second network (even counts) by the stored "AdsCount".
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <functional>
#include <string>
#include <vector>

namespace fb {

class AdMediation;
enum class AdNetwork;

// [SECTION] facade
// What the ads facade keeps for the run of the game (World::lasting): the facade registered last (each facade
// that starts registers itself; none checks for another) and the seconds since the last timed interstitial
// (every live facade adds its frame time; not stored).
class AdsHandler;
struct AdsRun {
    Ref<AdsHandler> instance;
    float timeStore = 0.0f;
};

class AdsHandler : public Behaviour {
  public:
    static AdsRun& run(World& w);

    bool isBannerOnTop = false;
    bool isBannerShow = true;

    void ShowShuffleInterstitial();
    void ShowIntestitial();
    void ShowIntestitialAterTime(float time);
    void ShowIntestitialADmob();
    void ShowIntestitialSecondNetwork();
    void ShowChartboost();
    void ShowRewardedVideo();
    // The same, with the result going to `completed` (when a video was shown) instead of CloseMethod.
    void ShowRewardedVideo(std::function<void(bool)> completed);
    void ShowRewardedVideoAdmob();
    void CloseMethod(bool result);
    void ShowBanner();
    void RemoveBanner();

  protected:
    void awake() override;
    void update() override;

  private:
    AdMediation* mediation() const;
    // Network n if it has one ready, else whatever the mediation picks, if anything is ready.
    void showInterstitialOf(AdNetwork n);
    void showRewardedOf(AdNetwork n, std::function<void(bool)> completed = {});
};

// [SECTION] rewarded lock: hides its own object once "Watched" is stored under rewardUniqID
class RewardedVideoAdsSingle : public Behaviour {
  public:
    std::string rewardUniqID;
    bool IsNavigateToNextscene = false;
    std::string sceneName;

    // The lock's button. With an ad network it asks the facade for a rewarded video, whose result goes to
    // CompleteMethod; a build with no ad network has no video to show, so the reward is granted at once.
    void ShowRewardeVideo();
    void CompleteMethod(bool result);

  protected:
    void start() override;
};

// Whether the world's ad mediation has any network: what the rewarded lock offers depends on it.
bool adNetworkPresent(World& w);

// [SECTION] cross-promotion: a different picture at each start, its link on a tap
class adsLink : public Behaviour {
  public:
    std::vector<std::string> ads;    // sprites
    std::vector<std::string> adsUrl; // one link per sprite, same order

    void clickAds();

  protected:
    void start() override;
};

} // namespace fb
