#pragma once
// The window's main loop and its state; split over Client.cpp (loop, scenes, settings),
// ClientInput.cpp (devices into the engine's input) and ClientDraw.cpp (one picture a frame).
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/CommandLine.h"
#include "app/desktop/Audio.h"
#include "app/desktop/Overlays.h"
#include "app/desktop/Settings.h"
#include "app/desktop/SettingsMenu.h"
#include "app/desktop/TouchControls.h"
#include "app/desktop/Window.h"
#include "app/render/ImGuiLayer.h"
#include "app/render/OutlineRenderer.h"
#include "app/render/PictureCache.h"
#include "app/render/SceneRenderer.h"
#include "app/render/UiRenderer.h"
#include "platform/scene/Handle.h"

namespace ih {

class Engine;
class Log;
struct ScenarioScript;

struct TypedPiece {
    std::string text;
    bool backspace = false;
    bool enter = false;
};

// Who the player's devices talk to this frame, decided once at its start (and again when the
// client opens or closes its own menu), first match winning:
//   Menu           the settings menu is open: every key and click is the menu's;
//   Keyboard       the on-screen keyboard shows: typing goes to it, clicks press the game's
//                  buttons (a full-screen advertisement still takes them first);
//   Advertisement  a full-screen advertisement covers the game: only its close button answers;
//   Script         a script plays: clicks press the game's buttons, Escape stops it;
//   Panel          a modal panel shows: the pointer is free for its buttons, keys still walk;
//   Play           free play: a click on the open view starts mouse look.
enum class InputMode { Play, Panel, Keyboard, Menu, Advertisement, Script };

// Seconds one window frame took: all of it, the game's own step, and drawing (the scene, the
// UI and the buffer swap, where a software renderer does most of its work).
struct FrameTiming {
    double frame = 0.0;
    double logic = 0.0;
    double drawing = 0.0;
};

class Client {
public:
    // `script`: run it at play speed instead of free play (null: free play).
    Client(const Options& options, Engine& engine, const ScenarioScript* script);
    ~Client();
    int run();
    // Plays the scene already in the engine, as run() does after loading it (benchmarks warm a
    // gym up headless first).
    int play_loaded();
    // Hears every frame's timing (the window benchmark).
    std::function<void(const FrameTiming&)> on_frame_timed;

private:
    // Client.cpp
    int start_scene();
    void one_frame();
    int run_script();
    void scripted_frame(double seconds);
    // The frame both share: devices in, the game's frame, sound out, the picture shown. False
    // when it did not run (the window closed, or the game is paused).
    bool run_frame(double seconds);
    void pace(uint64_t frame_start);
    bool write_screenshot_now();
    void set_menu_open(bool open);
    void start_new_gym();
    void set_app_paused(bool paused);
    void toggle_fullscreen();
    void settings_changed();
    // The tier to draw with: --quality for this run until the menu changes it, else the
    // setting; Auto asks the GL renderer's name. Logs the choice.
    RenderQuality quality_for(Log& log);
    void save_settings_now();

    // ClientInput.cpp
    void handle_event(const SDL_Event& e);
    void handle_key(const SDL_KeyboardEvent& key);
    void handle_menu_action(SettingsMenu::Action action);
    void pointer_press(glm::vec2 pixel, bool from_touch);
    void send_test_presses();
    void send_test_touches();
    std::string player_pose() const;
    void handle_menu_key(SDL_Keycode k);
    void handle_typing_key(SDL_Keycode k);
    InputMode decide_mode() const;
    void update_frame_state();
    void feed_input();
    void settle_presses();
    void press_action_button();
    void add_typing(const std::string& text, bool backspace, bool enter);
    // The player walks and looks (the keys still walk beside an open panel).
    bool moves_player() const { return mode_ == InputMode::Play || mode_ == InputMode::Panel; }
    // --after and scripts run frames of 1/60 s, never pause and leave the settings file alone.
    bool fixed_frames() const { return test_mode_ || script_; }

    // ClientDraw.cpp
    void draw();
    void draw_loading();
    // The next-step pointer's target, if the scene has a pointer and it names one.
    const SceneObject* next_step_target();
    void draw_next_step_marker(ImDrawList& list, glm::ivec2 size, const CameraView& view, const SceneObject& target,
                               const std::vector<MeshItem>& meshes);
    CameraView camera_view(glm::ivec2 size) const;

    const Options& options_;
    Engine& engine_;
    std::filesystem::path settings_file_;
    Settings settings_;
    Settings saved_settings_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<ImGuiLayer> imgui_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<OutlineRenderer> outline_;
    ComponentRef next_step_;  // the scene's next-step pointer, once found
    double next_step_search_ = -1.0;  // real seconds of the last search that found none
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<PictureCache> pictures_;
    WalkTracker walkers_;
    SceneItems items_;       // what the view draws, gathered again each frame into the same lists
    SceneItems next_items_;  // the next step's meshes, outlined
    std::unique_ptr<Audio> audio_;
    TouchControls touch_;
    ScreenBox menu_button_;  // the touch user's menu button, placed clear of the HUD each frame
    std::vector<ScreenBox> hud_boxes_;  // the scene's UI pieces on screen this frame, in pixels
    SettingsMenu menu_;

    bool test_mode_ = false;  // --after: fixed 1/60 s frames, no pacing, no pauses
    const ScenarioScript* script_ = nullptr;  // a script plays: fixed frames kept to the clock
    bool fingers_play_ = false;  // a script with test fingers: they walk and look, the script only waits and checks
    double script_clock_ = 0.0;  // real seconds when the next scripted frame is due
    bool running_ = true;
    int exit_status_ = 0;
    bool want_capture_ = false;  // the player asked for mouse look (clicked the view)
    bool captured_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    bool app_paused_ = false;
    bool touch_mode_ = false;
    InputMode mode_ = InputMode::Play;
    float menu_saved_time_scale_ = 1.0f;

    glm::vec2 mouse_look_{0.0f};
    struct PointerPress {
        glm::vec2 pixel;
        bool looks = false;  // if no button takes it, mouse look starts (a click on the open view)
    };
    std::vector<PointerPress> presses_;  // this frame's, until the engine has hit-tested them
    bool action_pressed_ = false;
    // Typing in the order it came: text, then at most one Backspace or Enter, per piece.
    std::vector<TypedPiece> typed_;

    double game_clock_ = 0.0;  // seconds of frames run, for --after and --press-at
    size_t next_test_press_ = 0;
    std::vector<Options::Press> test_presses_;
    size_t next_test_touch_ = 0;
    std::vector<Options::Touch> test_touches_;
    float last_delta_ = 1.0f / 60.0f;
    uint64_t last_counter_ = 0;
    double real_seconds_ = 0.0;
    double draw_seconds_ = 0.0;  // spent in draw() this frame
    GraphicsQuality applied_quality_setting_ = GraphicsQuality::Auto;
    bool quality_from_menu_ = false;
};

}  // namespace ih
