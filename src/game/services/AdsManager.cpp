/*
 * Connects the game to the advertising service through one manager that survives scene loads.
 * on_create settles which copy stays, on_activate publishes its overlay and registers the
 * interstitial handlers, and on_start loads the first advertisements and registers the banner and
 * rewarded handlers. Static methods reach the service through Instance and do nothing without it,
 * while the member methods use their own engine. Successful shows and closings of an interstitial
 * request the next one, and a reward event runs the callback stored by the last request that gave
 * one.
 */
#include "game/services/AdsManager.h"

#include "platform/Engine.h"
#include "platform/scene/SetActive.h"

AdsManager* AdsManager::Instance = nullptr;
ih::ObjectRef AdsManager::LoadingAd;

using Kind = ih::AdEventKind;

namespace {
// The names of the units started together in on_start, which then starts each of them by itself
// too.
const std::vector<std::string> all_units = {"rewardedvideo", "interstitial", "offerwall", "banner"};
}

void AdsManager::describe(ih::Describe<AdsManager>& d) {
    d.field("Appkey", &AdsManager::Appkey)
        .field("LoadAdImg", &AdsManager::LoadAdImg)
        .field("AdsNotAvailable", &AdsManager::AdsNotAvailable)
        .op("ShowInterstitial", &AdsManager::ShowInterstitial)
        .op("RewardedVideoOnAdUnavailable", &AdsManager::RewardedVideoOnAdUnavailable);
}

AdsManager::~AdsManager() {
    // A duplicate that is destroyed must leave the kept manager's pointer and overlay untouched.
    if (Instance == this) {
        Instance = nullptr;
        LoadingAd.reset();
    }
}

// Gives the static methods their way to the service. It returns null when no manager exists, so
// callers test the result before use.
ih::AdsService* AdsManager::service() { return Instance ? &Instance->engine().ads() : nullptr; }

// Handlers hold a handle: a manager removed later (a second copy) must never be called.
void AdsManager::add_handler(Kind kind, Handler handler) {
    ih::Ref<AdsManager> self = ref_as<AdsManager>();
    // The member pointer is bound together with the handle, so this one lambda form serves every
    // event kind. An event that arrives after the manager has gone finds a null handle and is
    // dropped.
    engine().ads().on(kind, [self, handler](const ih::AdEvent& e) {
        if (AdsManager* manager = self.get()) (manager->*handler)(e);
    });
}

void AdsManager::on_create() {
    ih::AdsService& ads = engine().ads();
    // A manager already marked for removal doesn't count as present; otherwise the new copy would
    // remove itself too and none would remain.
    if (!Instance || Instance->object().marked_for_removal()) {
        Instance = this;
        engine().keep_across_loads(object());
        ih::Ref<AdsManager> self = ref_as<AdsManager>();
        // Registered only by the copy that stays, so duplicates don't forward pauses as well. The
        // handle guards against a call after the manager is gone.
        engine().device().add_pause_listener([self](bool paused) {
            if (AdsManager* manager = self.get()) manager->engine().ads().on_application_pause(paused);
        });
    } else {
        // Removal isn't immediate, so on_start can still run on this copy; the flag tells it to
        // stop there.
        duplicate_ = true;
        engine().remove(object());
    }
    ads.set_network_tracking(true);
    ads.init(Appkey);
}

void AdsManager::on_activate() {
    // The test keeps a duplicate from replacing the kept manager's overlay with its own. The
    // static copy exists because the static show methods have no object to take LoadAdImg from.
    if (Instance == this) LoadingAd = LoadAdImg;
    add_handler(Kind::InterstitialReady, &AdsManager::InterstitialAdReadyEvent);
    add_handler(Kind::InterstitialLoadFailed, &AdsManager::InterstitialAdLoadFailedEvent);
    add_handler(Kind::InterstitialShowSucceeded, &AdsManager::InterstitialAdShowSucceededEvent);
    add_handler(Kind::InterstitialShowFailed, &AdsManager::InterstitialAdShowFailedEvent);
    add_handler(Kind::InterstitialClicked, &AdsManager::InterstitialAdClickedEvent);
    add_handler(Kind::InterstitialOpened, &AdsManager::InterstitialAdOpenedEvent);
    add_handler(Kind::InterstitialClosed, &AdsManager::InterstitialAdClosedEvent);
    add_handler(Kind::ImpressionSuccess, &AdsManager::ImpressionSuccessEvent);
    add_handler(Kind::InterstitialOnReady, &AdsManager::InterstitialOnAdReadyEvent);
    add_handler(Kind::InterstitialOnLoadFailed, &AdsManager::InterstitialOnAdLoadFailed);
    add_handler(Kind::InterstitialOnOpened, &AdsManager::InterstitialOnAdOpenedEvent);
    add_handler(Kind::InterstitialOnClicked, &AdsManager::InterstitialOnAdClickedEvent);
    add_handler(Kind::InterstitialOnShowSucceeded, &AdsManager::InterstitialOnAdShowSucceededEvent);
    add_handler(Kind::InterstitialOnShowFailed, &AdsManager::InterstitialOnAdShowFailedEvent);
    add_handler(Kind::InterstitialOnClosed, &AdsManager::InterstitialOnAdClosedEvent);
}

void AdsManager::on_start() {
    if (duplicate_) return;  // removed at the end of its first frame
    // Both loads go through service() and so rely on Instance, which on_create has set by now.
    LoadBanner();
    LoadInterstitialAd();
    add_handler(Kind::BannerLoaded, &AdsManager::BannerAdLoadedEvent);
    add_handler(Kind::BannerLoadFailed, &AdsManager::BannerAdLoadFailedEvent);
    add_handler(Kind::BannerClicked, &AdsManager::BannerAdClickedEvent);
    add_handler(Kind::BannerScreenPresented, &AdsManager::BannerAdScreenPresentedEvent);
    add_handler(Kind::BannerScreenDismissed, &AdsManager::BannerAdScreenDismissedEvent);
    add_handler(Kind::BannerLeftApplication, &AdsManager::BannerAdLeftApplicationEvent);
    add_handler(Kind::RewardedOpened, &AdsManager::RewardedVideoAdOpenedEvent);
    add_handler(Kind::RewardedClicked, &AdsManager::RewardedVideoAdClickedEvent);
    add_handler(Kind::RewardedClosed, &AdsManager::RewardedVideoAdClosedEvent);
    add_handler(Kind::RewardedAvailabilityChanged, &AdsManager::RewardedVideoAvailabilityChangedEvent);
    add_handler(Kind::RewardedStarted, &AdsManager::RewardedVideoAdStartedEvent);
    add_handler(Kind::RewardedEnded, &AdsManager::RewardedVideoAdEndedEvent);
    add_handler(Kind::RewardedRewarded, &AdsManager::RewardedVideoAdRewardedEvent);
    add_handler(Kind::RewardedShowFailed, &AdsManager::RewardedVideoAdShowFailedEvent);
    add_handler(Kind::RewardedOnOpened, &AdsManager::RewardedVideoOnAdOpenedEvent);
    add_handler(Kind::RewardedOnClosed, &AdsManager::RewardedVideoOnAdClosedEvent);
    add_handler(Kind::RewardedOnAvailable, &AdsManager::RewardedVideoOnAdAvailable);
    add_handler(Kind::RewardedOnUnavailable, &AdsManager::RewardedVideoOnAdUnavailableEvent);
    add_handler(Kind::RewardedOnShowFailed, &AdsManager::RewardedVideoOnAdShowFailedEvent);
    add_handler(Kind::RewardedOnRewarded, &AdsManager::RewardedVideoOnAdRewardedEvent);
    add_handler(Kind::RewardedOnClicked, &AdsManager::RewardedVideoOnAdClickedEvent);
    ih::AdsService& ads = engine().ads();
    ads.init(Appkey, all_units);
    ads.init(Appkey, {"rewardedvideo"});
    ads.init(Appkey, {"interstitial"});
    ads.init(Appkey, {"offerwall"});
    ads.init(Appkey, {"banner"});
    add_handler(Kind::InitializationCompleted, &AdsManager::SdkInitializationCompletedEvent);
    ads.validate_integration();
    ads.set_metadata("Facebook_IS_CacheFlag", "IMAGE");
    ads.set_adapters_debug(true);
}

void AdsManager::LoadBanner() {
    if (ih::AdsService* ads = service()) ads->load_banner(ih::BannerSize::Smart, ih::BannerPosition::Top);
}

void AdsManager::LoadInterstitialAd() {
    if (ih::AdsService* ads = service()) ads->load_interstitial();
}

// Requests a banner before displaying it, so the call also works after DestroyBanner has removed
// the earlier one.
void AdsManager::ShowBanner() {
    LoadBanner();
    if (ih::AdsService* ads = service()) ads->display_banner();
}

void AdsManager::HideBanner() {
    if (ih::AdsService* ads = service()) ads->hide_banner();
}

void AdsManager::DestroyBanner() {
    if (ih::AdsService* ads = service()) ads->destroy_banner();
}

// Waits in real time, so the overlay goes after 3 s even if game time is slowed or stopped. Each
// step tests that the overlay is alive, as it may vanish during the wait.
ih::Sequence AdsManager::ShowLoading() {
    ih::set_active_if_alive(LoadAdImg, true);
    co_await ih::wait_real(3.0f);
    ih::set_active_if_alive(LoadAdImg, false);
}

// The overlay runs as a sequence of its own: the show request below doesn't wait for its 3 s. The
// next interstitial is requested straight after.
void AdsManager::ShowInterstitial() {
    start_sequence(ShowLoading());
    ih::AdsService& ads = engine().ads();
    (void)ads.is_interstitial_placement_capped("MAKE");
    ads.show_interstitial();
    LoadInterstitialAd();
}

// The same as the version with a custom time, with the delay fixed at 4 s.
void AdsManager::ShowInterstitialPlacement(std::string placementName, bool _loadingAdEnable) {
    ShowInterstitialPlacementWithCustomTime(std::move(placementName), _loadingAdEnable, 4.0f);
}

void AdsManager::ShowInterstitialPlacementWithCustomTime(std::string placementName, bool _loadingAdEnable, float _time) {
    if (_loadingAdEnable) ih::set_active_if_alive(LoadingAd, true);
    // Being static, this needs the manager to run the sequence. With no Instance, no advertisement
    // is scheduled.
    if (Instance) Instance->start_sequence(InterstitialAdShow(std::move(placementName), _time));
}

// The name is taken by value because the sequence outlives the call that started it; a reference
// could dangle after the wait.
ih::Sequence AdsManager::InterstitialAdShow(std::string placementName, float _time) {
    co_await ih::wait_real(_time);
    // Looked up after the wait, not before, as the manager may have gone in the meantime.
    if (ih::AdsService* ads = service()) {
        (void)ads->is_interstitial_placement_capped(placementName);
        ads->show_interstitial();
    }
    LoadInterstitialAd();
}

void AdsManager::ShowRewardedVideoAd() {
    if (ih::AdsService* ads = service()) ads->show_rewarded();
}

void AdsManager::ShowRewardedVideoAdCallBack(std::function<void()> callBack) {
    start_sequence(ShowLoading());
    engine().ads().show_rewarded();
    // Kept as a member because the reward comes later as an event. RewardedVideoAdRewardedEvent
    // runs it, and it stays stored until another call replaces it.
    rewardCallBack = std::move(callBack);
}

// Shows the panel for 2 s of real time, in the same way as ShowLoading does with its overlay.
ih::Sequence AdsManager::RewardedAdsNotAvailable() {
    ih::set_active_if_alive(AdsNotAvailable, true);
    co_await ih::wait_real(2.0f);
    ih::set_active_if_alive(AdsNotAvailable, false);
}

// Has no effect at present. It is both a named operation and the target of
// RewardedVideoOnAdUnavailableEvent, so code added here would run for either.
void AdsManager::RewardedVideoOnAdUnavailable() {}

// Each closed video starts the rewarded unit again with the same app key and sets network tracking
// anew.
void AdsManager::RewardedVideoAdClosedEvent(const ih::AdEvent&) {
    ih::AdsService& ads = engine().ads();
    ads.init(Appkey, {"rewardedvideo"});
    ads.set_network_tracking(true);
}

void AdsManager::RewardedVideoAdRewardedEvent(const ih::AdEvent&) {
    // Calling an empty std::function throws, so a reward that comes before any callback was given
    // is ignored.
    if (rewardCallBack) rewardCallBack();
}

void AdsManager::SdkInitializationCompletedEvent(const ih::AdEvent&) {
    engine().log().info("Your SDk Has Been Successfully Initialized");
}
