#pragma once
// What the game may ask of the phone or desktop it runs on. The front end fills in the screen
// and display facts; headless runs keep the defaults below so they are deterministic.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace ih {

class Log;

enum class Reachability { NotReachable, Carrier, LocalNetwork };

class Device {
public:
    static constexpr int sleep_never = -1;

    explicit Device(Log& log, uint64_t seed = 0);

    int screen_width = 1920;
    int screen_height = 1080;
    int refresh_rate = 60;
    float display_density = 1.0f;  // pixels per 160 dpi: 1 on a desktop monitor, 2 to 4 on phones
    int target_frame_rate = -1;   // -1: the platform's default
    int sleep_timeout = -2;       // -2: the system setting, -1: never sleep
    float sound_volume = 1.0f;    // global volume, 0 mutes everything
    Reachability reachability = Reachability::LocalNetwork;
    bool offline_forced = false;  // --offline: reachability stays NotReachable

    Reachability internet_reachability() const {
        return offline_forced ? Reachability::NotReachable : reachability;
    }

    // Short sound effects by name ("coin", "pickup", "door"); the front end plays and clears
    // them each frame at sound_volume. Headless nobody clears them, so past a frame's worth
    // the queue takes no more and a long run's memory stays flat.
    static constexpr std::size_t max_pending_sounds = 64;
    void play_sound(const std::string& name) {
        if (pending_sounds.size() < max_pending_sounds) pending_sounds.push_back(name);
    }
    std::vector<std::string> pending_sounds;

    // The application pause: the front end reports the window minimised or in the background
    // (true) and back (false); listeners (the advertising layer) hear every change.
    void set_application_paused(bool paused);
    void add_pause_listener(std::function<void(bool)> listener) { pause_listeners_.push_back(std::move(listener)); }

    // Uniform integer in [min, max_exclusive); max_exclusive <= min gives min. The same seed
    // draws the same numbers with every C++ library (see Device.cpp).
    int random_int(int min, int max_exclusive);
    // For scripts that need a particular draw whatever the seed: every draw gives `value` (the
    // last of its range when `value` lies past it) until fixed to nothing again.
    void fix_draws(std::optional<int> value) { fixed_draw_ = value; }

    // Opens http and https addresses in the system browser, without a shell; anything else is
    // refused with an error line. Returns whether the address was handed to the opener.
    bool open_url(const std::string& url);
    // The front end decides how an address is opened; headless runs only record it.
    std::function<bool(const std::string&)> url_opener;
    std::vector<std::string> opened_urls;
    // No browser could show the address (none could be started, or it gave up): logged, and
    // kept so the game can tell the player where to go by hand. The front end reports a
    // browser that failed after it started.
    void url_failed(const std::string& url);
    std::vector<std::string> failed_urls;

private:
    Log& log_;
    std::mt19937_64 rng_;
    std::optional<int> fixed_draw_;
    bool application_paused_ = false;
    std::vector<std::function<void(bool)>> pause_listeners_;
};

}  // namespace ih
