#pragma once
// The player's devices into the engine's input: keys, mouse, touch and typing, read as the
// frame's InputMode says, the settings menu (Esc) with its keys and clicks, mouse look, and the
// touch controls. Also what the window's events say of the app's life (closed, minimised,
// unfocused), for the front end's lifecycle.
#include <SDL.h>

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "app/desktop/AdOverlay.h"
#include "app/desktop/InputMode.h"
#include "app/desktop/InputQueue.h"
#include "app/desktop/SettingsMenu.h"
#include "app/desktop/TouchControls.h"

namespace ih {

class Engine;
class SdlPlatform;
struct OverlayState;
struct Settings;

class DesktopInput {
public:
    struct Listener {
        std::function<void()> settings_changed;  // the menu changed a setting
        std::function<void(bool)> paused;        // the window was minimised or lost focus, or is back
    };
    // `script_plays`: a script drives the game; `fingers_play`: test fingers walk and look
    // beside it, so the script only waits and checks.
    DesktopInput(Engine& engine, SdlPlatform& platform, Settings& settings, bool script_plays, bool fingers_play,
                 Listener listener);

    // The frame's state from the UI model and the window: the mode, text input, mouse capture,
    // the touch controls' sizes, the device's screen; `seconds` is the frame about to run.
    void begin_frame(double seconds);
    void handle_event(const SDL_Event& e);
    // This frame's walking, looking, presses and typing into the engine's input.
    void feed();
    // After the frame: a click on the open view that no button took starts mouse look.
    void settle();
    // What the front end's own controls show this frame.
    void fill(OverlayState& overlays) const;

    InputMode mode() const { return mode_; }
    SettingsMenu& menu() { return menu_; }
    bool quit_requested() const { return quit_; }
    bool touch_mode() const { return touch_mode_; }
    // A touch screen: its controls and hints show before the first finger lands.
    void start_in_touch_mode() { touch_mode_ = true; }
    void cancel_touches() { touch_.cancel_all(); }

private:
    void set_menu_open(bool open);
    void start_new_gym();
    void toggle_fullscreen();
    void handle_key(const SDL_KeyboardEvent& key);
    void handle_menu_action(SettingsMenu::Action action);
    void handle_menu_key(SDL_Keycode k);
    void handle_typing_key(SDL_Keycode k);
    void handle_window_event(const SDL_WindowEvent& e);
    void pointer_press(glm::vec2 pixel, bool from_touch);
    InputMode decide_mode() { return decide_input_mode(engine_, menu_.is_open(), script_ && !fingers_play_); }
    // The player walks and looks (the keys still walk beside an open panel).
    bool moves_player() const { return mode_ == InputMode::Play || mode_ == InputMode::Panel; }

    Engine& engine_;
    SdlPlatform& platform_;
    Settings& settings_;
    bool script_;
    bool fingers_play_;
    Listener listener_;
    SettingsMenu menu_;
    TouchControls touch_;
    ScreenBox menu_button_;  // the touch user's menu button, placed clear of the HUD each frame
    std::vector<ScreenBox> hud_boxes_;  // the scene's UI pieces on screen this frame, in pixels

    InputMode mode_ = InputMode::Play;
    bool quit_ = false;
    bool want_capture_ = false;  // the player asked for mouse look (clicked the view)
    bool captured_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    bool hidden_ = false;  // a hidden window, or a page's hidden tab
    bool touch_mode_ = false;
    float menu_saved_time_scale_ = 1.0f;
    double real_seconds_ = 0.0;
    InputQueue queue_;
};

}  // namespace ih
