#pragma once
// The game's gateway to the advertising service: one per run, kept across scene loads. It
// initialises the service, loads a banner at the top and a first interstitial, shows
// interstitials and rewarded videos behind a 3 s loading overlay (real time), hands a reward
// to the requester's callback, and answers the service's events (most with nothing).
// Scene fields: Appkey (the service's app key: a setting of the scene), LoadAdImg (the loading
// overlay), AdsNotAvailable (the no-advertisement panel).
#include <functional>

#include "platform/ads/AdsService.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Sequence.h"

class AdsManager : public ih::Component {
public:
    static constexpr const char* type_name = "AdsManager";
    static void describe(ih::Describe<AdsManager>& d);

    // Null until the first manager is created, then that manager for the whole run (later
    // copies remove themselves); null again once it is gone.
    static AdsManager* Instance;
    // The loading overlay of Instance: set each time it becomes active, empty before and once
    // the manager is gone (and at each new engine).
    static ih::ObjectRef LoadingAd;

    std::string Appkey;
    ih::ObjectRef LoadAdImg;
    ih::ObjectRef AdsNotAvailable;

    ~AdsManager() override;
    void on_create() override;
    void on_activate() override;
    void on_start() override;

    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    void ShowInterstitial();
    static void ShowInterstitialPlacement(std::string placementName, bool _loadingAdEnable);
    static void ShowInterstitialPlacementWithCustomTime(std::string placementName, bool _loadingAdEnable, float _time);
    static void ShowRewardedVideoAd();
    void ShowRewardedVideoAdCallBack(std::function<void()> callBack);
    ih::Sequence RewardedAdsNotAvailable();
    void RewardedVideoOnAdUnavailable();

private:
    using Handler = void (AdsManager::*)(const ih::AdEvent&);
    void add_handler(ih::AdEventKind kind, Handler handler);
    static ih::AdsService* service();
    static void LoadBanner();
    static void LoadInterstitialAd();
    static ih::Sequence InterstitialAdShow(std::string placementName, float _time);
    ih::Sequence ShowLoading();

    void InterstitialAdReadyEvent(const ih::AdEvent&) {}
    void InterstitialAdLoadFailedEvent(const ih::AdEvent&) {}
    void InterstitialAdShowSucceededEvent(const ih::AdEvent&) { LoadInterstitialAd(); }
    void InterstitialAdShowFailedEvent(const ih::AdEvent&) {}
    void InterstitialAdClickedEvent(const ih::AdEvent&) {}
    void InterstitialAdOpenedEvent(const ih::AdEvent&) {}
    void InterstitialAdClosedEvent(const ih::AdEvent&) { LoadInterstitialAd(); }
    void ImpressionSuccessEvent(const ih::AdEvent&) {}
    void InterstitialOnAdReadyEvent(const ih::AdEvent&) {}
    void InterstitialOnAdLoadFailed(const ih::AdEvent&) {}
    void InterstitialOnAdOpenedEvent(const ih::AdEvent&) {}
    void InterstitialOnAdClickedEvent(const ih::AdEvent&) {}
    void InterstitialOnAdShowSucceededEvent(const ih::AdEvent&) { LoadInterstitialAd(); }
    void InterstitialOnAdShowFailedEvent(const ih::AdEvent&) {}
    void InterstitialOnAdClosedEvent(const ih::AdEvent&) { LoadInterstitialAd(); }
    void BannerAdLoadedEvent(const ih::AdEvent&) {}
    void BannerAdLoadFailedEvent(const ih::AdEvent&) {}
    void BannerAdClickedEvent(const ih::AdEvent&) {}
    void BannerAdScreenPresentedEvent(const ih::AdEvent&) {}
    void BannerAdScreenDismissedEvent(const ih::AdEvent&) {}
    void BannerAdLeftApplicationEvent(const ih::AdEvent&) {}
    void RewardedVideoAdOpenedEvent(const ih::AdEvent&) {}
    void RewardedVideoAdClickedEvent(const ih::AdEvent&) {}
    void RewardedVideoAdClosedEvent(const ih::AdEvent&);
    void RewardedVideoAvailabilityChangedEvent(const ih::AdEvent&) {}
    void RewardedVideoAdStartedEvent(const ih::AdEvent&) {}
    void RewardedVideoAdEndedEvent(const ih::AdEvent&) {}
    void RewardedVideoAdRewardedEvent(const ih::AdEvent&);
    void RewardedVideoAdShowFailedEvent(const ih::AdEvent&) {}
    void RewardedVideoOnAdOpenedEvent(const ih::AdEvent&) {}
    void RewardedVideoOnAdClosedEvent(const ih::AdEvent&) {}
    void RewardedVideoOnAdAvailable(const ih::AdEvent&) {}
    void RewardedVideoOnAdUnavailableEvent(const ih::AdEvent&) { RewardedVideoOnAdUnavailable(); }
    void RewardedVideoOnAdShowFailedEvent(const ih::AdEvent&) {}
    void RewardedVideoOnAdRewardedEvent(const ih::AdEvent&) {}
    void RewardedVideoOnAdClickedEvent(const ih::AdEvent&) {}
    void SdkInitializationCompletedEvent(const ih::AdEvent&);

    std::function<void()> rewardCallBack;
    bool duplicate_ = false;
};
