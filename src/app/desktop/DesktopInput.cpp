#include "app/desktop/DesktopInput.h"

// Index of this file:
// [SECTION] frame state
// [SECTION] the menu
// [SECTION] presses and keys
// [SECTION] window events
// [SECTION] feeding the engine

#include "app/desktop/FrameComposer.h"
#include "app/desktop/Overlays.h"
#include "app/desktop/SdlPlatform.h"
#include "app/desktop/Settings.h"
#include "game/core/NewGym.h"
#include "platform/Engine.h"
#include "platform/ui/UiLayout.h"

namespace ih {

namespace {

constexpr float mouse_degrees_per_count = 0.12f;

// The page runs in a phone's browser, which takes the screen itself.
#ifdef __EMSCRIPTEN__
constexpr bool in_a_page = true;
#else
constexpr bool in_a_page = false;
#endif

}  // namespace

DesktopInput::DesktopInput(Engine& engine, SdlPlatform& platform, Settings& settings, bool script_plays, bool fingers_play,
                           Listener listener)
    : engine_(engine),
      platform_(platform),
      settings_(settings),
      script_(script_plays),
      fingers_play_(fingers_play),
      listener_(std::move(listener)) {}

// [SECTION] frame state
void DesktopInput::begin_frame(double seconds) {
    real_seconds_ += seconds;
    Window& window = platform_.window();
    glm::ivec2 size = window.drawable_size();
    Device& device = engine_.device();
    device.screen_width = size.x;
    device.screen_height = size.y;
    device.refresh_rate = window.refresh_rate();
    device.display_density = window.display_density();
    menu_.set_density(device.display_density);

    mode_ = decide_mode();
    // A panel, the keyboard or an advertisement freed the cursor: it stays free until the
    // player clicks the view again, and that click only takes the mouse back.
    if (mode_ == InputMode::Panel || mode_ == InputMode::Keyboard || mode_ == InputMode::Advertisement) want_capture_ = false;
    // Text input follows the keyboard on screen, menu or not.
    bool keyboard = engine_.ui().canvas_shown_with_tag(keyboard_canvas_tag);
    if (platform_.set_text_input(keyboard)) engine_.log().info(keyboard ? "Typing goes to the on-screen keyboard" : "Typing ends");
    UiFrame frame = ui_frame(engine_);
    shown_ui_boxes(engine_, frame, hud_boxes_);
    // Only free play has the menu button: the keyboard and the views have the screen's bottom.
    bool free_play = mode_ == InputMode::Play || (mode_ == InputMode::Panel && engine_.ui().modal_panels() == 0);
    float top = frame.top_inset * frame.pixels_per_unit;
    if (!free_play) menu_button_ = ScreenBox{glm::vec2(-1e6f), glm::vec2(-1e6f)};
    else if (touch_mode_) menu_button_ = show_touch_menu_button(size, top, hud_boxes_, frame.min_button_pixels);
    else menu_button_ = touch_menu_button(size, top, hud_boxes_, frame.min_button_pixels);
    bool capture = want_capture_ && focused_ && !minimized_ && !touch_mode_ && mode_ == InputMode::Play && !script_;
    if (capture != captured_) {
        platform_.set_relative_mouse(capture);
        captured_ = capture;
        queue_.clear_look();
    }

    TouchControls::Config touch;
    touch.joystick_radius = 110.0f * settings_.control_size;
    touch.dead_zone = settings_.joystick_dead_zone;
    touch.look_degrees_per_pixel = 0.2f * settings_.look_sensitivity;
    touch_.configure(touch);
    touch_.set_screen(size);
}

void DesktopInput::fill(OverlayState& o) const {
    o.mode = mode_;
    o.settings = &settings_;
    o.menu = &menu_;
    o.captured = captured_;
    o.touch_mode = touch_mode_;
    o.stick = touch_.stick();
    o.stick_radius = touch_.radius_pixels();
    o.hover = captured_ || touch_mode_ ? std::nullopt : platform_.mouse_pixel();
    o.hud_boxes = &hud_boxes_;
    o.menu_button = menu_button_;
    o.real_seconds = real_seconds_;
}

// [SECTION] the menu
void DesktopInput::set_menu_open(bool open) {
    if (open == menu_.is_open()) return;
    // The game stands still behind the menu; whatever speed it ran at comes back after.
    if (open) {
        menu_saved_time_scale_ = engine_.time_scale();
        engine_.set_time_scale(0.0f);
    } else {
        engine_.set_time_scale(menu_saved_time_scale_);
    }
    glm::ivec2 size = platform_.window().drawable_size();
    menu_.set_open(open, in_a_page || (touch_mode_ && size.y > size.x));
    mode_ = decide_mode();
    touch_.cancel_all();
}

// Confirmed in the menu: the save is cleared and the gym loads from the street, at normal speed.
void DesktopInput::start_new_gym() {
    NewGym::start(engine_);
    menu_saved_time_scale_ = 1.0f;
    set_menu_open(false);
    if (!touch_mode_) want_capture_ = true;
}

void DesktopInput::toggle_fullscreen() {
    settings_.fullscreen = !platform_.window().fullscreen();
    listener_.settings_changed();
}

void DesktopInput::handle_menu_action(SettingsMenu::Action action) {
    switch (action) {
        case SettingsMenu::Action::None: break;
        case SettingsMenu::Action::Changed: listener_.settings_changed(); break;
        case SettingsMenu::Action::Resume:
            set_menu_open(false);
            if (!touch_mode_) want_capture_ = true;
            break;
        case SettingsMenu::Action::Quit: quit_ = true; break;
        case SettingsMenu::Action::NewGym: start_new_gym(); break;
    }
}

void DesktopInput::handle_menu_key(SDL_Keycode k) {
    using K = SettingsMenu::Key;
    K nav;
    switch (k) {
        case SDLK_UP: case SDLK_w: nav = K::Up; break;
        case SDLK_DOWN: case SDLK_s: nav = K::Down; break;
        case SDLK_LEFT: case SDLK_a: nav = K::Left; break;
        case SDLK_RIGHT: case SDLK_d: nav = K::Right; break;
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: case SDLK_e: nav = K::Activate; break;
        default: return;
    }
    if (nav == K::Activate) engine_.device().play_sound("press");
    handle_menu_action(menu_.key(nav, platform_.window().drawable_size(), settings_));
}

// [SECTION] presses and keys
void DesktopInput::pointer_press(glm::vec2 pixel, bool from_touch) {
    glm::ivec2 size = platform_.window().drawable_size();
    if (mode_ == InputMode::Menu) {
        // The menu's buttons are heard like the game's.
        bool on_button = menu_.confirming() ? menu_.confirm_hit(pixel, size).has_value() : menu_.hit(pixel, size).has_value();
        if (on_button) engine_.device().play_sound("press");
        handle_menu_action(menu_.click(pixel, size, settings_));
        return;
    }
    // A full-screen advertisement covers the game: only its close button answers.
    if (ad_take_press(engine_.ads(), size, pixel, engine_.device().display_density)) return;
    if (!script_ && from_touch && engine_.ui().modal_panels() == 0 && menu_button_.contains(pixel)) {
        set_menu_open(true);
        return;
    }
    // The engine finds the button in its frame; a click on the open view in free play, which no
    // button takes, then starts mouse look (see settle).
    queue_.add_press(pixel, mode_ == InputMode::Play && !from_touch);
}

// Letters arrive as text input; only the two editing keys are keys here.
void DesktopInput::handle_typing_key(SDL_Keycode k) {
    if (k == SDLK_RETURN || k == SDLK_KP_ENTER) queue_.typing().enter();
    else if (k == SDLK_BACKSPACE) queue_.typing().backspace();
}

void DesktopInput::handle_key(const SDL_KeyboardEvent& key) {
    SDL_Keycode k = key.keysym.sym;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
        if (!key.repeat) toggle_fullscreen();
        return;
    }
    // A script is the player: the keyboard can only stop it, or type on the on-screen keyboard
    // as clicks still press the game's buttons.
    if (script_) {
        if (k == SDLK_ESCAPE) quit_ = true;
        else if (mode_ == InputMode::Keyboard) handle_typing_key(k);
        return;
    }
    if (k == SDLK_ESCAPE) {
        if (!key.repeat && menu_.confirming()) menu_.cancel_confirm();
        else if (!key.repeat) {
            set_menu_open(!menu_.is_open());
            if (!menu_.is_open() && !touch_mode_) want_capture_ = true;
        }
        return;
    }
    if (mode_ == InputMode::Menu || mode_ == InputMode::Keyboard) {
        if (mode_ == InputMode::Menu) handle_menu_key(k);
        else handle_typing_key(k);
        return;
    }
    if (key.repeat) return;
    if (k == SDLK_TAB) want_capture_ = !captured_;
    else if (k == SDLK_e || k == SDLK_SPACE) queue_.press_action();
}

// [SECTION] window events
void DesktopInput::handle_event(const SDL_Event& e) {
    const Window& window = platform_.window();
    glm::vec2 drawable(window.drawable_size());
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_KEYDOWN:
            touch_mode_ = false;
            handle_key(e.key);
            break;
        case SDL_TEXTINPUT:
            if (mode_ == InputMode::Keyboard) queue_.typing().text(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (captured_) {
                float k = mouse_degrees_per_count * settings_.look_sensitivity;
                queue_.add_look(glm::vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)) * k);
            } else if (e.motion.xrel != 0 || e.motion.yrel != 0) {
                touch_mode_ = false;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            touch_mode_ = false;
            if (captured_) queue_.press_action();
            else pointer_press(window.to_pixels({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}), false);
            break;
        case SDL_MOUSEWHEEL:
            if (mode_ == InputMode::Menu && e.wheel.y != 0) menu_.scroll(e.wheel.y > 0 ? -1 : 1, window.drawable_size());
            break;
        case SDL_FINGERDOWN: {
            glm::vec2 p(e.tfinger.x * drawable.x, e.tfinger.y * drawable.y);
            touch_mode_ = true;
            want_capture_ = false;
            // A finger steers (the stick, the look pad) only in play and beside a panel, and not
            // from the menu button or a button of the game.
            bool steers = moves_player() && !menu_button_.contains(p) && button_at(engine_, p) == nullptr;
            touch_.finger_down(static_cast<int64_t>(e.tfinger.fingerId), p, real_seconds_, !steers);
            break;
        }
        case SDL_FINGERMOTION:
            touch_.finger_move(static_cast<int64_t>(e.tfinger.fingerId), {e.tfinger.x * drawable.x, e.tfinger.y * drawable.y});
            break;
        case SDL_FINGERUP:
            touch_.finger_up(static_cast<int64_t>(e.tfinger.fingerId), {e.tfinger.x * drawable.x, e.tfinger.y * drawable.y}, real_seconds_);
            for (glm::vec2 tap : touch_.take_taps()) pointer_press(tap, true);
            break;
        case SDL_WINDOWEVENT: handle_window_event(e.window); break;
        default: break;
    }
}

void DesktopInput::handle_window_event(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_SHOWN: minimized_ = hidden_ = false; break;
        default: break;
    }
    listener_.paused(minimized_ || hidden_ || !focused_);
}

// [SECTION] feeding the engine
void DesktopInput::feed() {
    bool play = moves_player();
    glm::vec2 move(0.0f);
    if (play && !touch_mode_ && !script_) {
        if (platform_.key_down(SDL_SCANCODE_W) || platform_.key_down(SDL_SCANCODE_UP)) move.y += 1;
        if (platform_.key_down(SDL_SCANCODE_S) || platform_.key_down(SDL_SCANCODE_DOWN)) move.y -= 1;
        if (platform_.key_down(SDL_SCANCODE_D) || platform_.key_down(SDL_SCANCODE_RIGHT)) move.x += 1;
        if (platform_.key_down(SDL_SCANCODE_A) || platform_.key_down(SDL_SCANCODE_LEFT)) move.x -= 1;
    }
    if (play) move += touch_.move();
    queue_.feed(engine_, mode_, play, move, touch_.take_look(), settings_.invert_look);
}

void DesktopInput::settle() {
    if (queue_.settle(engine_)) want_capture_ = true;
}

}  // namespace ih
