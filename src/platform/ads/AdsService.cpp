/*
 * Plays the provider's part with a small state machine: flags for the banner and for a loaded
 * interstitial, and one slot for the full-screen advertisement, which turns a second one away
 * until close() empties it. Requests change that state and raise events into queue_. begin_frame()
 * moves these to due_ and deliver() runs the handlers, so no handler runs inside the request that
 * caused its event. advance() counts the rewarded video down, and the time left decides in close()
 * whether a reward is paid.
 */
#include "platform/ads/AdsService.h"

namespace ih {

namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string s;
    for (auto& p : parts) s += (s.empty() ? "" : ",") + p;
    return s;
}

const char* const no_fill = "No Fill";

}  // namespace

void AdsService::raise(AdEventKind kind, std::string error, std::string placement) {
    // The event takes the value of fill as it is now; a handler that runs a frame later sees this
    // one even if the setting has changed since.
    queue_.push_back({kind, fill, std::move(error), std::move(placement)});
}

void AdsService::raise_both(AdEventKind older, AdEventKind newer, const std::string& error,
                            const std::string& placement) {
    raise(older, error, placement);
    raise(newer, error, placement);
}

void AdsService::set_network_tracking(bool on) { record(std::string("set_network_tracking ") + (on ? "true" : "false")); }

void AdsService::init(const std::string& app_key) { init(app_key, {}); }

void AdsService::init(const std::string& app_key, const std::vector<std::string>& units) {
    record("init " + app_key + (units.empty() ? "" : " " + joined(units)));
    // A repeated init is recorded but raises nothing, so handlers hear of one initialisation at
    // most.
    if (initialised_) return;
    initialised_ = true;
    raise(AdEventKind::InitializationCompleted);
    raise(AdEventKind::RewardedAvailabilityChanged);
    raise(fill ? AdEventKind::RewardedOnAvailable : AdEventKind::RewardedOnUnavailable);
}

void AdsService::validate_integration() { record("validate_integration"); }

void AdsService::set_metadata(const std::string& key, const std::string& value) {
    record("set_metadata " + key + " " + value);
}

void AdsService::set_adapters_debug(bool on) { record(std::string("set_adapters_debug ") + (on ? "true" : "false")); }

void AdsService::load_banner(BannerSize, BannerPosition position) {
    record(std::string("load_banner smart ") + (position == BannerPosition::Top ? "top" : "bottom"));
    banner_position_ = position;
    if (!fill) {
        raise(AdEventKind::BannerLoadFailed, no_fill);
        return;
    }
    // A loaded banner shows at once, as mediation banners do.
    banner_loaded_ = banner_visible_ = true;
    raise(AdEventKind::BannerLoaded);
}

void AdsService::display_banner() {
    record("display_banner");
    // Works after hide_banner(), which keeps the banner loaded, but not after destroy_banner(),
    // which needs a new load_banner() first.
    if (banner_loaded_) banner_visible_ = true;
}

void AdsService::hide_banner() {
    record("hide_banner");
    banner_visible_ = false;
}

void AdsService::destroy_banner() {
    record("destroy_banner");
    banner_loaded_ = banner_visible_ = false;
}

void AdsService::load_interstitial() {
    record("load_interstitial");
    // One interstitial is held at a time; loading again while it waits raises no second ready
    // event.
    if (interstitial_ready_) return;
    if (!fill) {
        raise_both(AdEventKind::InterstitialLoadFailed, AdEventKind::InterstitialOnLoadFailed, no_fill);
        return;
    }
    interstitial_ready_ = true;
    raise_both(AdEventKind::InterstitialReady, AdEventKind::InterstitialOnReady);
}

bool AdsService::is_interstitial_placement_capped(const std::string&) const { return false; }

void AdsService::show_interstitial() {
    record("show_interstitial");
    if (!interstitial_ready_ || showing_ != FullScreenAd::None) {
        raise_both(AdEventKind::InterstitialShowFailed, AdEventKind::InterstitialOnShowFailed, "Interstitial not ready");
        return;
    }
    // Used up by showing: the next show fails until load_interstitial() has run again.
    interstitial_ready_ = false;
    showing_ = FullScreenAd::Interstitial;
    raise_both(AdEventKind::InterstitialOpened, AdEventKind::InterstitialOnOpened);
    raise_both(AdEventKind::InterstitialShowSucceeded, AdEventKind::InterstitialOnShowSucceeded);
    raise(AdEventKind::ImpressionSuccess);
}

void AdsService::show_rewarded() {
    record("show_rewarded");
    if (!fill || showing_ != FullScreenAd::None) {
        raise_both(AdEventKind::RewardedShowFailed, AdEventKind::RewardedOnShowFailed, "Rewarded video not available");
        return;
    }
    showing_ = FullScreenAd::RewardedVideo;
    rewarded_remaining_ = rewarded_length;
    raise_both(AdEventKind::RewardedOpened, AdEventKind::RewardedOnOpened);
    raise(AdEventKind::RewardedStarted);
    raise(AdEventKind::ImpressionSuccess);
}

void AdsService::on_application_pause(bool paused) {
    record(std::string("on_application_pause ") + (paused ? "true" : "false"));
    paused_ = paused;
}

void AdsService::begin_frame() {
    // Appends rather than replaces, so events not yet delivered keep their place ahead of the
    // newer ones.
    due_.insert(due_.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

void AdsService::deliver() {
    // The list is taken out of due_ before a handler runs, so handlers can call back into the
    // service without changing what this loop walks over.
    auto events = std::move(due_);
    due_.clear();
    for (const AdEvent& e : events) {
        auto it = handlers_.find(e.kind);
        if (it == handlers_.end()) continue;
        // Index loop: a handler may register more handlers.
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            // A copy, because a handler that adds another of its own kind may make the vector
            // reallocate and so move the function being run. The one added is reached by this same
            // loop and gets the current event too.
            Handler h = it->second[i];
            h(e);
        }
    }
}

void AdsService::advance(double real_seconds) {
    // The test for time left keeps RewardedEnded to one per showing: after the end, the
    // advertisement stays up at 0 until it is closed. A pause stops the countdown.
    if (showing_ != FullScreenAd::RewardedVideo || rewarded_remaining_ <= 0.0f || paused_) return;
    rewarded_remaining_ -= static_cast<float>(real_seconds);
    if (rewarded_remaining_ <= 0.0f) {
        rewarded_remaining_ = 0.0f;
        raise(AdEventKind::RewardedEnded);
    }
}

void AdsService::watch_to_end() {
    if (showing_ != FullScreenAd::RewardedVideo) return;
    // False when advance() has already played the video out and raised RewardedEnded; then only
    // the closing remains.
    if (rewarded_remaining_ > 0.0f) {
        rewarded_remaining_ = 0.0f;
        raise(AdEventKind::RewardedEnded);
    }
    close();
}

void AdsService::close() {
    if (showing_ == FullScreenAd::Interstitial) {
        raise_both(AdEventKind::InterstitialClosed, AdEventKind::InterstitialOnClosed);
    } else if (showing_ == FullScreenAd::RewardedVideo) {
        // The reward goes out before the closed events. With 15 seconds to run, closing after 14
        // leaves 1 and pays nothing; at 0 it pays.
        if (rewarded_remaining_ <= 0.0f) {
            raise_both(AdEventKind::RewardedRewarded, AdEventKind::RewardedOnRewarded, "", "DefaultRewardedVideo");
        }
        raise_both(AdEventKind::RewardedClosed, AdEventKind::RewardedOnClosed);
    }
    showing_ = FullScreenAd::None;
}

}  // namespace ih
