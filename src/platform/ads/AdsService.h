#pragma once
// The advertising service: what a mediation service offers a game (initialise with an app key
// and ad units, banners, interstitials, rewarded videos, metadata, pause forwarding, event
// handlers), served from a test inventory whose fill is a setting. Events are queued and handed
// to the handlers on the main thread at the start of the next frame. The front end draws the
// banner and the full-screen advertisements from the state below; scenarios watch or close them.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ih {

enum class AdEventKind {
    // General set.
    InterstitialReady, InterstitialLoadFailed, InterstitialShowSucceeded, InterstitialShowFailed,
    InterstitialClicked, InterstitialOpened, InterstitialClosed, ImpressionSuccess,
    BannerLoaded, BannerLoadFailed, BannerClicked, BannerScreenPresented, BannerScreenDismissed,
    BannerLeftApplication,
    RewardedOpened, RewardedClicked, RewardedClosed, RewardedAvailabilityChanged, RewardedStarted,
    RewardedEnded, RewardedRewarded, RewardedShowFailed,
    InitializationCompleted,
    // Per-format sets.
    InterstitialOnReady, InterstitialOnLoadFailed, InterstitialOnOpened, InterstitialOnClicked,
    InterstitialOnShowSucceeded, InterstitialOnShowFailed, InterstitialOnClosed,
    RewardedOnOpened, RewardedOnClosed, RewardedOnAvailable, RewardedOnUnavailable, RewardedOnShowFailed,
    RewardedOnRewarded, RewardedOnClicked,
};

struct AdEvent {
    AdEventKind kind;
    bool available = false;   // availability changes
    std::string error;        // failures
    std::string placement;    // rewards and clicks
};

enum class BannerSize { Smart };
enum class BannerPosition { Top, Bottom };
enum class FullScreenAd { None, Interstitial, RewardedVideo };

class AdsService {
public:
    using Handler = std::function<void(const AdEvent&)>;

    // How long the test rewarded video runs, in real seconds.
    static constexpr float rewarded_length = 15.0f;

    bool fill = true;  // whether the test inventory has advertisements to serve

    void set_network_tracking(bool on);
    void init(const std::string& app_key);
    void init(const std::string& app_key, const std::vector<std::string>& units);
    void validate_integration();
    void set_metadata(const std::string& key, const std::string& value);
    void set_adapters_debug(bool on);
    void load_banner(BannerSize size, BannerPosition position);
    void display_banner();
    void hide_banner();
    void destroy_banner();
    void load_interstitial();
    bool is_interstitial_placement_capped(const std::string& placement) const;
    void show_interstitial();
    bool is_rewarded_available() const { return fill; }
    void show_rewarded();
    void on_application_pause(bool paused);

    // Handlers of a kind run in the order they were added; adding one twice runs it twice.
    void on(AdEventKind kind, Handler handler) { handlers_[kind].push_back(std::move(handler)); }

    // ---- the engine and the front end ----
    // At the start of a frame: the events raised so far become due.
    void begin_frame();
    // Later in that frame: hands the due events to their handlers; events raised meanwhile
    // wait for the next frame.
    void deliver();
    // Real time passing: the rewarded video plays on.
    void advance(double real_seconds);
    // The player closes the full-screen advertisement; a rewarded video pays only if it had
    // played to the end.
    void close();
    // The player watches the rewarded video to its end (scenarios; the window lets it run).
    void watch_to_end();

    bool banner_visible() const { return banner_visible_; }
    BannerPosition banner_position() const { return banner_position_; }
    FullScreenAd showing() const { return showing_; }
    float rewarded_remaining() const { return rewarded_remaining_; }
    bool paused() const { return paused_; }
    // Every call the game made, as "operation arguments", for tests.
    const std::vector<std::string>& calls() const { return calls_; }

private:
    void raise(AdEventKind kind, std::string error = "", std::string placement = "");
    // Most events go out under the provider's two names for them, its older and its "On" one.
    void raise_both(AdEventKind older, AdEventKind newer, const std::string& error = "",
                    const std::string& placement = "");
    void record(std::string call) { calls_.push_back(std::move(call)); }

    std::map<AdEventKind, std::vector<Handler>> handlers_;
    std::vector<AdEvent> queue_;
    std::vector<AdEvent> due_;
    std::vector<std::string> calls_;
    bool initialised_ = false;
    bool banner_loaded_ = false;
    bool banner_visible_ = false;
    BannerPosition banner_position_ = BannerPosition::Top;
    bool interstitial_ready_ = false;
    FullScreenAd showing_ = FullScreenAd::None;
    float rewarded_remaining_ = 0.0f;
    bool paused_ = false;
};

}  // namespace ih
