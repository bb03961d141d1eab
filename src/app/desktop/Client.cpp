#include "app/desktop/Client.h"

// Index of this file:
// [SECTION] start-up: the window, the client
// [SECTION] settings, the menu and pausing
// [SECTION] the scene and free play
// [SECTION] the frame body
// [SECTION] scripts
// [SECTION] pacing

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/runner/scenario/Scenario.h"
#include "app/desktop/Browser.h"
#include "app/desktop/DesktopClient.h"
#include "app/desktop/StartupTimes.h"
#include "app/render/Screenshot.h"
#include "game/core/NewGym.h"
#include "platform/Engine.h"
#include "platform/navigation/NavigationSystem.h"

namespace ih {

namespace {

constexpr double script_frame = 1.0 / 60.0;

// Thrown out of a scripted frame when the player closes the window: the script stops there.
struct WindowClosed {};

}  // namespace

// [SECTION] start-up: the window, the client
int run_desktop(const Options& options, Engine& engine, const ScenarioScript* script) {
    Client client(options, engine, script);
    return client.run();
}

bool display_available() {
    // Left to itself without X or Wayland, SDL falls back to drawing off-screen: a window nobody
    // sees that runs for ever.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

Client::Client(const Options& options, Engine& engine, const ScenarioScript* script)
    : options_(options), engine_(engine), script_(script) {
    test_mode_ = options.after >= 0.0;
    fingers_play_ = script != nullptr && !options.touches.empty();
    test_presses_ = options.presses;
    std::stable_sort(test_presses_.begin(), test_presses_.end(), [](auto& a, auto& b) { return a.at < b.at; });
    test_touches_ = options.touches;
    std::stable_sort(test_touches_.begin(), test_touches_.end(), [](auto& a, auto& b) { return a.at < b.at; });

    settings_file_ = (options.config_dir.empty() ? engine.config().data_dir : options.config_dir) / "settings.json";
    settings_ = load_settings(settings_file_, engine.log());
    saved_settings_ = settings_;
    applied_quality_setting_ = settings_.quality;
    std::error_code ec;
    if (!fixed_frames() && !std::filesystem::exists(settings_file_, ec)) save_settings_now();

    // Touch comes in as touch only: the joystick must not also be a mouse drag.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    glm::ivec2 size = options.window_width > 0 ? glm::ivec2(options.window_width, options.window_height)
                                               : glm::ivec2(settings_.window_width, settings_.window_height);
    StartupTimes::mark("program");
    window_ = std::make_unique<Window>("Ironhouse", size, options.fullscreen || settings_.fullscreen, options.opengl_es);
    engine.log().info("Drawing with " + window_->gl_description());
    SDL_DisableScreenSaver();
    SDL_StopTextInput();  // SDL starts with text input on; the game asks for it when it shows a keyboard
    const std::filesystem::path& cache = engine.config().cache_dir;
    imgui_ = std::make_unique<ImGuiLayer>(window_->sdl(), window_->context(), window_->glsl_version(), engine.log(),
                                          cache.empty() ? std::filesystem::path() : cache / "font-atlas.bin",
                                          [](const char* phase) { StartupTimes::mark(phase); });
    scene_ = std::make_unique<SceneRenderer>(window_->dialect(), quality_for(engine.log()));
    outline_ = std::make_unique<OutlineRenderer>(window_->dialect());
    ui_ = std::make_unique<UiRenderer>(imgui_->fonts());
    pictures_ = std::make_unique<PictureCache>(*scene_, imgui_->fonts());
    ui_->pictures = [this](const SceneObject& obj) -> void* {
        return reinterpret_cast<void*>(static_cast<uintptr_t>(pictures_->picture(obj)));
    };
    StartupTimes::mark("shaders");
    audio_ = std::make_unique<Audio>(engine.log());
    StartupTimes::mark("sound");

    Device& device = engine.device();
    device.refresh_rate = window_->refresh_rate();
    if (device.target_frame_rate <= 0) device.target_frame_rate = device.refresh_rate;
    // The privacy policy opens in the desktop's browser; headless runs only record addresses.
    device.url_opener = spawn_browser;
    engine.draw = [this] { draw(); };
}

Client::~Client() {
    engine_.draw = nullptr;
    engine_.device().url_opener = nullptr;
    if (!fixed_frames()) {
        if (window_ && !window_->fullscreen() && options_.window_width == 0) {
            glm::ivec2 s = window_->window_size();
            settings_.window_width = s.x;
            settings_.window_height = s.y;
        }
        if (!(settings_ == saved_settings_)) save_settings_now();
    }
}

// [SECTION] settings, the menu and pausing
void Client::save_settings_now() {
    if (save_settings(settings_file_, settings_, engine_.log())) saved_settings_ = settings_;
}

RenderQuality Client::quality_for(Log& log) {
    GraphicsQuality wanted = settings_.quality;
    if (auto forced = quality_from_string(options_.quality); forced && !quality_from_menu_) wanted = *forced;
    // A software renderer draws every pixel on the CPU: it gets the tier made for that.
    std::string renderer = window_->renderer();
    QualityTier picked = is_software_renderer(renderer) ? QualityTier::Low : QualityTier::High;
    menu_.set_auto_quality(to_string(picked));
    switch (wanted) {
        case GraphicsQuality::Low: picked = QualityTier::Low; break;
        case GraphicsQuality::Medium: picked = QualityTier::Medium; break;
        case GraphicsQuality::High: picked = QualityTier::High; break;
        case GraphicsQuality::Auto: break;
    }
    log.info(std::string("Graphics quality ") + to_string(picked) + (wanted == GraphicsQuality::Auto ? " (auto)" : "") +
             " on " + (renderer.empty() ? "an unnamed renderer" : renderer));
    return RenderQuality::for_tier(picked);
}

void Client::settings_changed() {
    if (scene_ && settings_.quality != applied_quality_setting_) {
        quality_from_menu_ = true;
        applied_quality_setting_ = settings_.quality;
        RenderQuality q = quality_for(engine_.log());
        if (q.tier != scene_->quality().tier) scene_->set_quality(q);
    }
    if (window_ && settings_.fullscreen != window_->fullscreen()) window_->set_fullscreen(settings_.fullscreen);
    if (!fixed_frames()) save_settings_now();
}

void Client::toggle_fullscreen() {
    settings_.fullscreen = !window_->fullscreen();
    settings_changed();
}

void Client::set_menu_open(bool open) {
    if (open == menu_.is_open()) return;
    // The game stands still behind the menu; whatever speed it ran at comes back after.
    if (open) {
        menu_saved_time_scale_ = engine_.time_scale();
        engine_.set_time_scale(0.0f);
    } else {
        engine_.set_time_scale(menu_saved_time_scale_);
    }
    menu_.set_open(open);
    mode_ = decide_mode();
    touch_.cancel_all();
}

// Confirmed in the menu: the save is cleared and the gym loads from the street, at normal speed.
void Client::start_new_gym() {
    NewGym::start(engine_);
    menu_saved_time_scale_ = 1.0f;
    set_menu_open(false);
    if (!touch_mode_) want_capture_ = true;
}

void Client::set_app_paused(bool paused) {
    if (fixed_frames() || paused == app_paused_) return;
    app_paused_ = paused;
    audio_->set_paused(paused);
    touch_.cancel_all();
    engine_.device().set_application_paused(paused);
    last_counter_ = SDL_GetPerformanceCounter();  // no jump in time when the game comes back
}

// [SECTION] the scene and free play
int Client::start_scene() {
    std::string scene = options_.scene;
    std::error_code ec;
    if (scene.empty()) {
        if (script_) return 0;  // the script loads its own scenes
        // The consent panel comes first; it loads the gym behind the loading screen.
        scene = "startup";
        if (!std::filesystem::exists(engine_.scene_path(scene), ec)) {
            std::cerr << "ironhouse: the start-up scene " << engine_.scene_path(scene).string()
                      << " is missing; reinstall the game or point --assets at its assets\n";
            return 2;
        }
        engine_.load_scene(scene);
        return 0;
    }
    bool is_file = scene.size() > 5 && scene.substr(scene.size() - 5) == ".json";
    if (is_file || scene.find('/') != std::string::npos) {
        if (!std::filesystem::is_regular_file(scene, ec)) {
            std::cerr << "ironhouse: --scene: no scene file " << scene << '\n';
            return 2;
        }
        draw_loading();
        engine_.load_scene_file(scene);
        return 0;
    }
    if (!std::filesystem::exists(engine_.scene_path(scene), ec)) {
        std::cerr << "ironhouse: --scene: no scene named \"" << scene << "\" (looked for " << engine_.scene_path(scene).string() << ")\n";
        return 2;
    }
    engine_.load_scene(scene);
    return 0;
}

int Client::run() {
    if (int status = start_scene()) return status;
    return play_loaded();
}

int Client::play_loaded() {
    last_counter_ = SDL_GetPerformanceCounter();
    if (script_) return run_script();
    while (running_) {
        if (app_paused_) {
            // Time and sound stand still; wake for the events that bring the game back.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 250)) handle_event(e);
            continue;
        }
        one_frame();
    }
    return exit_status_;
}

// [SECTION] the frame body
void Client::one_frame() {
    uint64_t start = SDL_GetPerformanceCounter();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double delta = test_mode_ ? 1.0 / 60.0 : std::clamp((start - last_counter_) / freq, 0.0, 0.1);
    last_counter_ = start;
    if (run_frame(delta) && !test_mode_) pace(start);
}

bool Client::run_frame(double seconds) {
    uint64_t start = SDL_GetPerformanceCounter();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    last_delta_ = static_cast<float>(seconds);
    real_seconds_ += seconds;

    update_frame_state();
    // Only --after and scripts have test presses and touches to send.
    send_test_presses();
    send_test_touches();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    if (!running_ || app_paused_) return false;
    feed_input();

    if (engine_.scene_load_pending()) {
        draw_loading();
        StartupTimes::mark("loading screen");
    }
    game_clock_ += seconds;
    draw_seconds_ = 0.0;
    uint64_t logic_start = SDL_GetPerformanceCounter();
    engine_.frame(seconds);
    double frame_seconds = (SDL_GetPerformanceCounter() - logic_start) / freq;
    settle_presses();

    Device& device = engine_.device();
    audio_->play(device.pending_sounds, settings_.sound_volume * device.sound_volume);
    device.pending_sounds.clear();

    if (test_mode_ && game_clock_ + 1e-9 >= options_.after) {
        engine_.log().info("Test run ends with " + player_pose());
        if (!options_.screenshot.empty() && !write_screenshot_now()) exit_status_ = 2;
        running_ = false;
    }
    uint64_t swap_start = SDL_GetPerformanceCounter();
    window_->swap();
    uint64_t end = SDL_GetPerformanceCounter();
    if (!StartupTimes::finished() && !engine_.scene_name().empty()) {
        StartupTimes::mark("first draw");
        engine_.log().info(StartupTimes::finish());
    }
    if (on_frame_timed) {
        double swap_seconds = (end - swap_start) / freq;
        FrameTiming timing;
        timing.frame = (end - start) / freq;
        timing.drawing = draw_seconds_ + swap_seconds;
        timing.logic = frame_seconds - draw_seconds_;
        on_frame_timed(timing);
    }
    return true;
}

bool Client::write_screenshot_now() {
    std::string error = write_screenshot(options_.screenshot, window_->drawable_size());
    if (!error.empty()) {
        std::cerr << "ironhouse: --screenshot: " << error << '\n';
        return false;
    }
    engine_.log().info("Screenshot written to " + options_.screenshot.string());
    return true;
}

// [SECTION] scripts
int Client::run_script() {
    engine_.log().info("Playing " + script_->file.string() + " in the window");
    script_clock_ = SDL_GetPerformanceCounter() / static_cast<double>(SDL_GetPerformanceFrequency());
    int status = 0;
    try {
        // A --scene is in before the first command, as after the script's own `load`.
        if (!options_.scene.empty()) scripted_frame(script_frame);
        status = run_scenario(engine_, *script_, std::cout, [this](double seconds) { scripted_frame(seconds); });
    } catch (const WindowClosed&) {
        std::cout << script_->file.string() << ": stopped when the window was closed, at " << game_clock_ << " s\n";
        return 1;
    }
    engine_.log().info("The script ended after " + std::to_string(game_clock_) + " s of game time");
    if (!options_.screenshot.empty()) {
        // The back buffer is gone after a swap: draw the final state once more to read it.
        draw();
        bool written = write_screenshot_now();
        window_->swap();
        if (!written) return 2;
    }
    return status;
}

void Client::scripted_frame(double seconds) {
    // Scripts never pause: a frame that did not run means the window was closed.
    if (!run_frame(seconds)) throw WindowClosed{};

    // Each frame stands for `seconds` of real time, whatever the display's rate; a machine too
    // slow for that plays on slower rather than hurrying to catch up.
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    script_clock_ += seconds;
    double now = SDL_GetPerformanceCounter() / freq;
    if (script_clock_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(script_clock_ - now));
    else if (now - script_clock_ > 0.25) script_clock_ = now;
}

// [SECTION] pacing
void Client::pace(uint64_t frame_start) {
    Device& device = engine_.device();
    int limit = frame_rate_limit(settings_.frame_rate_cap, device.refresh_rate);
    if (device.target_frame_rate > 0) limit = std::min(limit, device.target_frame_rate);
    if (limit <= 0) return;
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double spent = (SDL_GetPerformanceCounter() - frame_start) / freq;
    double wait = 1.0 / limit - spent;
    // Vsync already holds most frames; this only trims a cap below the display's rate.
    if (wait > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(wait - 0.0002));
}

}  // namespace ih
