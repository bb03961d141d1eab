// Index of this file:
// [SECTION] input mode and frame state
// [SECTION] test input
// [SECTION] menu, presses and keys
// [SECTION] window events
// [SECTION] feeding the engine
#include <cstdio>

#include "app/runner/KeyboardTyping.h"
#include "app/desktop/AdOverlay.h"
#include "app/desktop/Client.h"
#include "app/desktop/Overlays.h"
#include "platform/Engine.h"
#include "platform/player/FirstPersonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace ih {

// [SECTION] input mode and frame state
namespace {

constexpr float mouse_degrees_per_count = 0.12f;
// The tag of the on-screen keyboard's canvas.
constexpr const char* keyboard_tag = "Keyboard";

void add_shown_boxes(const SceneObject& o, bool in_canvas, const UiFrame& frame, float screen_area, std::vector<ScreenBox>& boxes) {
    if (!o.active_self()) return;
    in_canvas = in_canvas || o.get_component<Canvas>();
    if (in_canvas && o.get_component<Rect>()) {
        auto* image = o.get_component<Image>();
        auto* text = o.get_component<Text>();
        if ((image && image->enabled() && image->color.a > 0.05f) || (text && text->enabled() && !text->text.empty())) {
            UiBox box = ui_box(o, frame);
            glm::vec2 s = box.size();
            if (s.x * s.y < 0.3f * screen_area) boxes.push_back({box.min * frame.pixels_per_unit, box.max * frame.pixels_per_unit});
        }
    }
    for (auto& c : o.children()) add_shown_boxes(*c, in_canvas, frame, screen_area, boxes);
}

// The pieces of the scene's UI on screen, in pixels, that the client's own controls keep clear
// of; a panel covering much of the screen does not count (the controls hide under it). Into
// `boxes`, emptied first.
void shown_ui_boxes(const Engine& engine, const UiFrame& frame, std::vector<ScreenBox>& boxes) {
    boxes.clear();
    for (auto& root : engine.roots()) add_shown_boxes(*root, false, frame, frame.canvas.x * frame.canvas.y, boxes);
}

}  // namespace

InputMode Client::decide_mode() const {
    if (menu_.is_open()) return InputMode::Menu;
    // The keyboard keeps the typing even under an advertisement or a script.
    if (engine_.ui().canvas_shown_with_tag(keyboard_tag)) return InputMode::Keyboard;
    if (engine_.ads().showing() != FullScreenAd::None) return InputMode::Advertisement;
    // A script is the player, unless test fingers play beside it.
    if (script_ && !fingers_play_) return InputMode::Script;
    if (engine_.ui().modal_panels() > 0) return InputMode::Panel;
    return InputMode::Play;
}

void Client::update_frame_state() {
    glm::ivec2 size = window_->drawable_size();
    Device& device = engine_.device();
    device.screen_width = size.x;
    device.screen_height = size.y;
    device.refresh_rate = window_->refresh_rate();
    device.display_density = window_->display_density();

    mode_ = decide_mode();
    // Text input follows the keyboard on screen, menu or not.
    bool keyboard = engine_.ui().canvas_shown_with_tag(keyboard_tag);
    if (keyboard != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (keyboard) SDL_StartTextInput();
        else SDL_StopTextInput();
        engine_.log().info(keyboard ? "Typing goes to the on-screen keyboard" : "Typing ends");
    }
    UiFrame frame = ui_frame(engine_);
    shown_ui_boxes(engine_, frame, hud_boxes_);
    menu_button_ = touch_menu_button(size, frame.top_inset * frame.pixels_per_unit, hud_boxes_);
    bool capture = want_capture_ && focused_ && !minimized_ && !touch_mode_ && mode_ == InputMode::Play && !script_;
    if (capture != captured_) {
        SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
        captured_ = capture;
        mouse_look_ = glm::vec2(0.0f);
    }

    TouchControls::Config touch;
    touch.joystick_radius = 110.0f * settings_.control_size;
    touch.dead_zone = settings_.joystick_dead_zone;
    touch.look_degrees_per_pixel = 0.2f * settings_.look_sensitivity;
    touch_.configure(touch);
    touch_.set_screen(size);
}

// [SECTION] test input
void Client::send_test_presses() {
    // Real window events, so a test click takes the same road as the player's.
    glm::vec2 ratio = glm::vec2(window_->drawable_size()) / glm::vec2(window_->window_size());
    while (next_test_press_ < test_presses_.size() && test_presses_[next_test_press_].at <= game_clock_ + 1e-9) {
        const auto& p = test_presses_[next_test_press_++];
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(window_->sdl());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(p.x / ratio.x);
            e.button.y = static_cast<Sint32>(p.y / ratio.y);
            SDL_PushEvent(&e);
        }
        engine_.log().info("Test press at " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
    }
}

void Client::send_test_touches() {
    // Xvfb has no touch screen: the fingers go into the window's event queue as one would send them.
    glm::vec2 window(window_->window_size());
    while (next_test_touch_ < test_touches_.size() && test_touches_[next_test_touch_].at <= game_clock_ + 1e-9) {
        const auto& t = test_touches_[next_test_touch_++];
        using K = Options::Touch::Kind;
        SDL_Event e{};
        e.type = t.kind == K::Down ? SDL_FINGERDOWN : t.kind == K::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = t.finger;
        e.tfinger.x = t.x / window.x;
        e.tfinger.y = t.y / window.y;
        e.tfinger.pressure = t.kind == K::Up ? 0.0f : 1.0f;
        e.tfinger.windowID = SDL_GetWindowID(window_->sdl());
        SDL_PushEvent(&e);
        const char* kind = t.kind == K::Down ? "down" : t.kind == K::Move ? "move" : "up";
        engine_.log().info("Test touch " + std::string(kind) + " " + std::to_string(t.finger) + " at " +
                           std::to_string(static_cast<int>(t.x)) + "," + std::to_string(static_cast<int>(t.y)) + " with " +
                           player_pose());
    }
}

// "the player at X, Y, Z, yaw Y, pitch P" (degrees), for tests to read from the log.
std::string Client::player_pose() const {
    const FirstPersonController* player = engine_.find_component<FirstPersonController>();
    if (!player) return "no player";
    glm::vec3 p = player->object().transform().position();
    char text[128];
    std::snprintf(text, sizeof text, "the player at %.3f, %.3f, %.3f, yaw %.2f, pitch %.2f", p.x, p.y, p.z, player->yaw(),
                  player->pitch());
    return text;
}

// [SECTION] menu, presses and keys
void Client::handle_menu_action(SettingsMenu::Action action) {
    switch (action) {
        case SettingsMenu::Action::None: break;
        case SettingsMenu::Action::Changed: settings_changed(); break;
        case SettingsMenu::Action::Resume:
            set_menu_open(false);
            if (!touch_mode_) want_capture_ = true;
            break;
        case SettingsMenu::Action::Quit: running_ = false; break;
        case SettingsMenu::Action::NewGym: start_new_gym(); break;
    }
}

void Client::pointer_press(glm::vec2 pixel, bool from_touch) {
    glm::ivec2 size = window_->drawable_size();
    if (mode_ == InputMode::Menu) {
        // The menu's buttons are heard like the game's.
        bool on_button = menu_.confirming() ? menu_.confirm_hit(pixel, size).has_value() : menu_.hit(pixel, size).has_value();
        if (on_button) engine_.device().play_sound("press");
        handle_menu_action(menu_.click(pixel, size, settings_));
        return;
    }
    // A full-screen advertisement covers the game: only its close button answers.
    if (ad_take_press(engine_.ads(), size, pixel)) return;
    if (!script_ && from_touch && engine_.ui().modal_panels() == 0 && menu_button_.contains(pixel)) {
        set_menu_open(true);
        return;
    }
    // The engine finds the button in its frame; a click on the open view in free play, which no
    // button takes, then starts mouse look (see settle_presses).
    presses_.push_back({pixel, mode_ == InputMode::Play && !from_touch});
}

void Client::handle_menu_key(SDL_Keycode k) {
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
    handle_menu_action(menu_.key(nav, settings_));
}

// Letters arrive as text input; only the two editing keys are keys here.
void Client::handle_typing_key(SDL_Keycode k) {
    if (k == SDLK_RETURN || k == SDLK_KP_ENTER) add_typing("", false, true);
    else if (k == SDLK_BACKSPACE) add_typing("", true, false);
}

void Client::handle_key(const SDL_KeyboardEvent& key) {
    SDL_Keycode k = key.keysym.sym;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
        if (!key.repeat) toggle_fullscreen();
        return;
    }
    // A script is the player: the keyboard can only stop it, or type on the on-screen keyboard
    // as clicks still press the game's buttons.
    if (script_) {
        if (k == SDLK_ESCAPE) running_ = false;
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
    else if (k == SDLK_e || k == SDLK_SPACE) action_pressed_ = true;
}

// [SECTION] window events
void Client::handle_event(const SDL_Event& e) {
    imgui_->process_event(e);
    glm::vec2 drawable(window_->drawable_size());
    switch (e.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_KEYDOWN:
            touch_mode_ = false;
            handle_key(e.key);
            break;
        case SDL_TEXTINPUT:
            if (mode_ == InputMode::Keyboard) add_typing(e.text.text, false, false);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (captured_) {
                float k = mouse_degrees_per_count * settings_.look_sensitivity;
                mouse_look_ += glm::vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)) * k;
            } else if (e.motion.xrel != 0 || e.motion.yrel != 0) {
                touch_mode_ = false;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            touch_mode_ = false;
            if (captured_) action_pressed_ = true;
            else pointer_press(window_->to_pixels({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}), false);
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
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
                default: break;
            }
            set_app_paused(minimized_ || !focused_);
            break;
        default: break;
    }
}

// [SECTION] feeding the engine
void Client::add_typing(const std::string& text, bool backspace, bool enter) {
    if (typed_.empty() || typed_.back().backspace || typed_.back().enter) typed_.emplace_back();
    typed_.back().text += text;
    typed_.back().backspace = backspace;
    typed_.back().enter = enter;
}

// The action button is the shown button whose event list calls OnActionClick.
void Client::press_action_button() {
    if (Button* button = topmost_button_calling(engine_, "OnActionClick")) button->press();
}

void Client::feed_input() {
    Input& in = engine_.input();
    bool play = moves_player();
    glm::vec2 move(0.0f);
    if (play && !touch_mode_ && !script_) {
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        if (keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) move.y += 1;
        if (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]) move.y -= 1;
        if (keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) move.x += 1;
        if (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]) move.x -= 1;
    }
    if (play) move += touch_.move();
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    in.move = move;

    glm::vec2 look = mouse_look_ + touch_.take_look();
    mouse_look_ = glm::vec2(0.0f);
    if (settings_.invert_look) look.y = -look.y;
    in.look = play ? look : glm::vec2(0.0f);

    if (mode_ == InputMode::Menu) presses_.clear();
    for (const PointerPress& p : presses_) in.presses.push_back(p.pixel);
    // Piece by piece, so a Backspace or Enter lands after the letters typed before it.
    if (mode_ == InputMode::Keyboard)
        for (const TypedPiece& piece : typed_) {
            in.typed = piece.text;
            in.backspace_pressed = piece.backspace;
            in.enter_pressed = piece.enter;
            type_from_physical_keyboard(engine_);
        }
    typed_.clear();
    if (action_pressed_ && play) press_action_button();
    action_pressed_ = false;
}

// After the frame: a click on the open view that no button took starts mouse look.
void Client::settle_presses() {
    const std::vector<bool>& taken = engine_.input().presses_taken;
    // This client's presses were the last the engine was given.
    std::size_t first = taken.size() >= presses_.size() ? taken.size() - presses_.size() : 0;
    for (std::size_t i = 0; i < presses_.size() && first + i < taken.size(); ++i)
        if (presses_[i].looks && !taken[first + i]) want_capture_ = true;
    presses_.clear();
}

}  // namespace ih
