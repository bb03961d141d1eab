#include "app/desktop/DesktopClient.h"

// Index of this file:
// [SECTION] start-up: the window, the client
// [SECTION] settings and pausing
// [SECTION] the front-end contract
// [SECTION] free play
// [SECTION] scripts

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/desktop/Audio.h"
#include "app/desktop/Browser.h"
#include "app/desktop/DesktopInput.h"
#include "app/desktop/NoticeWindow.h"
#include "app/desktop/SdlPlatform.h"
#include "app/desktop/StartupTimes.h"
#include "app/render/RenderPreparation.h"
#include "app/render/Screenshot.h"
#include "app/runner/FirstScene.h"
#include "app/runner/scenario/Scenario.h"
#include "platform/Engine.h"

namespace ih {

namespace {

constexpr double script_frame = 1.0 / 60.0;

// Thrown out of a scripted frame when the player closes the window: the script stops there.
struct WindowClosed {};

}  // namespace

// [SECTION] start-up: the window, the client
int run_desktop(const Options& options, Engine& engine, const ScenarioScript* script) {
    DesktopClient client(options, engine, script);
    return client.run();
}

bool display_available() {
    // Left to itself without X or Wayland, SDL falls back to drawing off-screen: a window nobody
    // sees that runs for ever.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

void tell_player_in_a_window(const Options& options, const std::string& text) { NoticeWindow(options, text).show(); }

DesktopClient::DesktopClient(const Options& options, Engine& engine, const ScenarioScript* script)
    : FrontEnd(engine), options_(options), test_input_(options), script_(script) {
    test_mode_ = options.after >= 0.0;
    settings_file_ = (options.config_dir.empty() ? engine.config().data_dir : options.config_dir) / "settings.json";
    settings_ = load_settings(settings_file_, engine.notices());
    saved_settings_ = settings_;
    applied_quality_setting_ = settings_.quality;
    std::error_code ec;
    if (!fixed_frames() && !std::filesystem::exists(settings_file_, ec)) save_settings_now();

    glm::ivec2 size = options.window_width > 0 ? glm::ivec2(options.window_width, options.window_height)
                                               : glm::ivec2(settings_.window_width, settings_.window_height);
    open_surface(size, options.fullscreen || settings_.fullscreen);

    Device& device = engine.device();
    device.refresh_rate = platform_->window().refresh_rate();
    if (device.target_frame_rate <= 0) device.target_frame_rate = device.refresh_rate;
    // The privacy policy opens in the desktop's browser; headless runs only record addresses.
    device.url_opener = [this](const std::string& url) { return open_address(url); };
}

void DesktopClient::open_surface(glm::ivec2 size, bool fullscreen) {
    StartupTimes::mark("program");
    std::unique_ptr<RenderPreparation> prepared = FrameComposer::prepare(engine());
    platform_ = std::make_unique<SdlPlatform>("Ironhouse", size, fullscreen, options_.opengl_es, options_.window_width > 0);
    engine().log().info("Drawing with " + platform_->window().gl_description());
    DesktopInput::Listener listener;
    listener.settings_changed = [this] { settings_changed(); };
    listener.paused = [this](bool paused) { set_app_paused(paused); };
    bool fingers_play = script_ != nullptr && !options_.touches.empty();
    input_ = std::make_unique<DesktopInput>(engine(), *platform_, settings_, script_ != nullptr, fingers_play, listener);
    overlays_.hints = !fixed_frames();
    input_->fill(overlays_);
    composer_ = std::make_unique<FrameComposer>(platform_->window(), engine(), quality_for(engine().log()), overlays_, *prepared);
    attach_composer(composer_.get());
    StartupTimes::mark("shaders");
}

DesktopClient::~DesktopClient() {
    attach_composer(nullptr);
    engine().device().url_opener = nullptr;
    if (!fixed_frames()) {
        const Window& window = platform_->window();
        if (!window.fullscreen() && options_.window_width == 0) {
            glm::ivec2 s = window.window_size();
            settings_.window_width = s.x;
            settings_.window_height = s.y;
        }
        if (!(settings_ == saved_settings_)) save_settings_now();
    }
}

// [SECTION] settings and pausing
void DesktopClient::save_settings_now() {
    if (save_settings(settings_file_, settings_, engine().notices())) saved_settings_ = settings_;
}

RenderQuality DesktopClient::quality_for(Log& log) {
    GraphicsQuality wanted = settings_.quality;
    if (auto forced = quality_from_string(options_.quality); forced && !quality_from_menu_) wanted = *forced;
    std::string renderer = platform_->window().renderer();
    // Scripts and --after draw the same frames on every machine: Auto stays at its first guess.
    if (wanted == GraphicsQuality::Auto && !fixed_frames()) {
        if (!auto_quality_)
            auto_quality_.emplace(first_quality_guess(renderer),
                                  frame_rate_limit(settings_.frame_rate_cap, platform_->window().refresh_rate()));
    } else {
        auto_quality_.reset();
    }
    QualityTier auto_tier = auto_quality_ ? auto_quality_->tier() : first_quality_guess(renderer);
    input_->menu().set_auto_quality(to_string(auto_tier));
    QualityTier picked = tier_for(wanted, auto_tier);
    RenderQuality quality = RenderQuality::for_tier(picked, is_software_renderer(renderer));
    log.info(std::string("Graphics quality ") + to_string(picked) + (wanted == GraphicsQuality::Auto ? " (auto)" : "") +
             " on " + (renderer.empty() ? "an unnamed renderer" : renderer) + ": " + quality.summary());
    return quality;
}

void DesktopClient::settings_changed() {
    if (composer_ && settings_.quality != applied_quality_setting_) {
        quality_from_menu_ = true;
        applied_quality_setting_ = settings_.quality;
        RenderQuality q = quality_for(engine().log());
        if (q.tier != composer_->quality().tier) composer_->set_quality(q);
    }
    Window& window = platform_->window();
    if (settings_.fullscreen != window.fullscreen()) window.set_fullscreen(settings_.fullscreen);
    if (!fixed_frames()) save_settings_now();
}

void DesktopClient::set_app_paused(bool paused) {
    if (fixed_frames() || paused == app_paused_) return;
    app_paused_ = paused;
    engine().log().info(paused ? "The game pauses: its window or tab is hidden, minimised or unfocused" : "The game plays on");
    if (audio_) audio_->set_paused(paused);
    input_->cancel_touches();
    engine().device().set_application_paused(paused);
    last_frame_start_ = now();  // no jump in time when the game comes back
}

// [SECTION] the front-end contract
void DesktopClient::handle_event(const SDL_Event& e) {
    composer_->process_event(e);
    input_->handle_event(e);
}

void DesktopClient::poll_events(double seconds) {
    frame_seconds_ = seconds;
    overlays_.delta = static_cast<float>(seconds);
    input_->begin_frame(seconds);
    // The sound device opens once the first frame is on the screen: opening it takes up to a
    // quarter of a second (a browser starts its audio service), and nothing sounds before it.
    if (!audio_ && frame_shown_) audio_ = std::make_unique<Audio>(engine().log());
    for (const std::string& url : browser_.take_failures()) engine().device().url_failed(url);
    // Only --after and scripts have test presses and touches to send.
    test_input_.send_due(game_clock_, *platform_, engine());
    SDL_Event e;
    while (platform_->poll(e)) handle_event(e);
    if (lifecycle() != Lifecycle::Running) return;
    input_->feed();
    input_->fill(overlays_);
}

void DesktopClient::settle_input() {
    input_->settle();
    game_clock_ += frame_seconds_;
    if (test_mode_ && game_clock_ + 1e-9 >= options_.after) {
        engine().log().info("Test run ends with " + player_pose(engine()));
        if (!options_.screenshot.empty() && !write_screenshot_now()) exit_status_ = 2;
        running_ = false;
    }
}

double DesktopClient::now() const { return SdlPlatform::now(); }

void DesktopClient::pace(double frame_start) {
    Device& device = engine().device();
    int limit = frame_rate_limit(settings_.frame_rate_cap, device.refresh_rate);
    if (device.target_frame_rate > 0) limit = std::min(limit, device.target_frame_rate);
    if (limit <= 0) return;
    double wait = 1.0 / limit - (now() - frame_start);
    // Vsync already holds most frames; this only trims a cap below the display's rate.
    if (wait > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(wait - 0.0002));
}

void DesktopClient::present() {
    platform_->window().swap();
    if (composer_->take_loading_drawn()) {
        StartupTimes::mark("loading screen");
        return;  // the scene's first frame comes before the sound device too
    }
    frame_shown_ = true;
    if (!StartupTimes::finished() && !engine().scene_name().empty()) {
        StartupTimes::mark("first draw");
        engine().log().info(StartupTimes::finish());
    }
}

void DesktopClient::play_sounds(const std::vector<std::string>& names, float volume) {
    if (audio_) audio_->play(names, settings_.sound_volume * volume);
}

bool DesktopClient::open_address(const std::string& url) { return browser_.open(url); }

Lifecycle DesktopClient::lifecycle() const {
    if (!running_ || input_->quit_requested()) return Lifecycle::Closing;
    return app_paused_ ? Lifecycle::Paused : Lifecycle::Running;
}

bool DesktopClient::write_screenshot_now() {
    std::string error = write_screenshot(options_.screenshot, platform_->window().drawable_size());
    if (!error.empty()) {
        std::cerr << "ironhouse: --screenshot: " << error << '\n';
        return false;
    }
    engine().log().info("Screenshot written to " + options_.screenshot.string());
    return true;
}

// [SECTION] free play
int DesktopClient::run() {
    if (int status = start()) return status;
    return play_loaded();
}

int DesktopClient::start() {
    auto loading_screen = [this] {
        composer_->draw_loading();
        platform_->window().swap();
        composer_->take_loading_drawn();
    };
    int status = load_first_scene(engine(), options_, script_ != nullptr, loading_screen);
    last_frame_start_ = now();
    return status;
}

int DesktopClient::play_loaded() {
    last_frame_start_ = now();
    if (script_) return run_script();
    while (loop_turn()) {
    }
    return exit_status_;
}

bool DesktopClient::loop_turn() {
    if (lifecycle() == Lifecycle::Paused) {
        // Time and sound stand still; wake for the events that bring the game back.
        SDL_Event e;
        if (platform_->wait(e, paused_wait_ms_)) handle_event(e);
    } else if (lifecycle() == Lifecycle::Running) {
        one_frame();
    }
    return lifecycle() != Lifecycle::Closing;
}

void DesktopClient::one_frame() {
    double start = now();
    double delta = test_mode_ ? 1.0 / 60.0 : std::clamp(start - last_frame_start_, 0.0, 0.1);
    last_frame_start_ = start;
    if (run_frame(delta) && !test_mode_) {
        if (auto_quality_) measure_frame(delta, now() - start);
        pace(start);
    }
}

void DesktopClient::measure_frame(double interval, double work) {
    if (engine().scene_name() != measured_scene_) {
        measured_scene_ = engine().scene_name();
        auto_quality_->restart();
    }
    std::optional<QualityTier> tier = auto_quality_->add_frame(interval, work);
    if (!tier) return;
    RenderQuality quality = RenderQuality::for_tier(*tier, is_software_renderer(platform_->window().renderer()));
    composer_->set_quality(quality);
    input_->menu().set_auto_quality(to_string(*tier));
    engine().log().info(std::string("Graphics quality ") + to_string(*tier) + " (auto, by the frames' times): " + quality.summary());
}

// [SECTION] scripts
int DesktopClient::run_script() {
    engine().log().info("Playing " + script_->file.string() + " in the window");
    script_clock_ = now();
    int status = 0;
    try {
        // A --scene is in before the first command, as after the script's own `load`.
        if (!options_.scene.empty()) scripted_frame(script_frame);
        status = run_scenario(engine(), *script_, std::cout, [this](double seconds) { scripted_frame(seconds); });
    } catch (const WindowClosed&) {
        std::cout << script_->file.string() << ": stopped when the window was closed, at " << game_clock_ << " s\n";
        return 1;
    }
    engine().log().info("The script ended after " + std::to_string(game_clock_) + " s of game time");
    if (!options_.screenshot.empty()) {
        // The back buffer is gone after a swap: draw the final state once more to read it.
        composer_->draw();
        bool written = write_screenshot_now();
        platform_->window().swap();
        if (!written) return 2;
    }
    return status;
}

void DesktopClient::scripted_frame(double seconds) {
    // Scripts never pause: a frame that did not run means the window was closed.
    if (!run_frame(seconds)) throw WindowClosed{};

    // Each frame stands for `seconds` of real time, whatever the display's rate; a machine too
    // slow for that plays on slower rather than hurrying to catch up.
    script_clock_ += seconds;
    double now = this->now();
    if (!script_waits_) return;
    if (script_clock_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(script_clock_ - now));
    else if (now - script_clock_ > 0.25) script_clock_ = now;
}

}  // namespace ih
