#include "app/desktop/Client.h"

#include <algorithm>
#include <iostream>
#include <thread>

#include "app/desktop/DesktopClient.h"
#include "app/render/Screenshot.h"
#include "platform/Engine.h"

#ifndef IRONHOUSE_SOURCE_DIR
#define IRONHOUSE_SOURCE_DIR ""
#endif

namespace ih {

int run_desktop(const Options& options, Engine& engine) {
    Client client(options, engine);
    return client.run();
}

Client::Client(const Options& options, Engine& engine) : options_(options), engine_(engine) {
    test_mode_ = options.after >= 0.0;
    test_presses_ = options.presses;
    std::stable_sort(test_presses_.begin(), test_presses_.end(), [](auto& a, auto& b) { return a.at < b.at; });

    settings_file_ = engine.config().data_dir / "settings.json";
    settings_ = load_settings(settings_file_, engine.log());
    saved_settings_ = settings_;
    std::error_code ec;
    if (!test_mode_ && !std::filesystem::exists(settings_file_, ec)) save_settings_now();

    // Touch comes in as touch only: the joystick must not also be a mouse drag.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    glm::ivec2 size = options.window_width > 0 ? glm::ivec2(options.window_width, options.window_height)
                                               : glm::ivec2(settings_.window_width, settings_.window_height);
    window_ = std::make_unique<Window>("Ironhouse", size, options.fullscreen || settings_.fullscreen);
    SDL_DisableScreenSaver();
    SDL_StopTextInput();  // SDL starts with text input on; the game asks for it when it shows a keyboard
    imgui_ = std::make_unique<ImGuiLayer>(window_->sdl(), window_->context(), window_->glsl_version(), engine.log());
    scene_ = std::make_unique<SceneRenderer>(window_->dialect());
    ui_ = std::make_unique<UiRenderer>(imgui_->fonts());
    audio_ = std::make_unique<Audio>(engine.log());

    Device& device = engine.device();
    device.refresh_rate = window_->refresh_rate();
    if (device.target_frame_rate <= 0) device.target_frame_rate = device.refresh_rate;
    engine.draw = [this] { draw(); };
}

Client::~Client() {
    engine_.draw = nullptr;
    if (!test_mode_) {
        if (window_ && !window_->fullscreen() && options_.window_width == 0) {
            glm::ivec2 s = window_->window_size();
            settings_.window_width = s.x;
            settings_.window_height = s.y;
        }
        if (!(settings_ == saved_settings_)) save_settings_now();
    }
}

void Client::save_settings_now() {
    if (save_settings(settings_file_, settings_, engine_.log())) saved_settings_ = settings_;
}

void Client::settings_changed() {
    if (window_ && settings_.fullscreen != window_->fullscreen()) window_->set_fullscreen(settings_.fullscreen);
    if (!test_mode_) save_settings_now();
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
    touch_.cancel_all();
}

void Client::set_app_paused(bool paused) {
    if (test_mode_ || paused == app_paused_) return;
    app_paused_ = paused;
    audio_->set_paused(paused);
    touch_.cancel_all();
    engine_.device().set_application_paused(paused);
    last_counter_ = SDL_GetPerformanceCounter();  // no jump in time when the game comes back
}

int Client::start_scene() {
    const std::string& scene = options_.scene;
    std::error_code ec;
    if (scene.empty()) {
        auto gym = engine_.scene_path("gym");
        if (std::filesystem::exists(gym, ec)) {
            engine_.load_scene("gym");
            return 0;
        }
        std::filesystem::path fallback = std::filesystem::path(IRONHOUSE_SOURCE_DIR) / "tests" / "scenes" / "doorway.json";
        bool have_fallback = !std::string(IRONHOUSE_SOURCE_DIR).empty() && std::filesystem::exists(fallback, ec);
        engine_.log().error("The gym scene " + gym.string() + " does not exist yet; " +
                            (have_fallback ? "showing the doorway test scene instead" : "nothing to show"));
        if (have_fallback) {
            draw_loading();
            engine_.load_scene_file(fallback);
        }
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
    last_counter_ = SDL_GetPerformanceCounter();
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

void Client::one_frame() {
    uint64_t start = SDL_GetPerformanceCounter();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double delta = test_mode_ ? 1.0 / 60.0 : std::clamp((start - last_counter_) / freq, 0.0, 0.1);
    last_counter_ = start;
    last_delta_ = static_cast<float>(delta);
    real_seconds_ += delta;

    update_frame_state();
    if (test_mode_) send_test_presses();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    if (!running_ || app_paused_) return;
    feed_input();

    if (engine_.scene_load_pending()) draw_loading();
    game_clock_ += delta;
    engine_.frame(delta);

    Device& device = engine_.device();
    audio_->play(device.pending_sounds, settings_.sound_volume * device.sound_volume);
    device.pending_sounds.clear();

    if (test_mode_ && game_clock_ + 1e-9 >= options_.after) {
        if (!options_.screenshot.empty()) {
            std::string error = write_screenshot(options_.screenshot, window_->drawable_size());
            if (!error.empty()) {
                std::cerr << "ironhouse: --screenshot: " << error << '\n';
                exit_status_ = 2;
            } else {
                engine_.log().info("Screenshot written to " + options_.screenshot.string());
            }
        }
        running_ = false;
    }
    window_->swap();
    if (!test_mode_) pace(start);
}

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
