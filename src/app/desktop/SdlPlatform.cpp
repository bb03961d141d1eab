#include "app/desktop/SdlPlatform.h"

namespace ih {

SdlPlatform::SdlPlatform(const std::string& title, glm::ivec2 size, bool fullscreen, bool es_only, bool refuse_too_large) {
    // Touch comes in as touch only: the joystick must not also be a mouse drag.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    window_ = std::make_unique<Window>(title, size, fullscreen, es_only, refuse_too_large);
    SDL_DisableScreenSaver();
    SDL_StopTextInput();  // SDL starts with text input on; the game asks for it when it shows a keyboard
}

bool SdlPlatform::set_text_input(bool on) {
    if (on == (SDL_IsTextInputActive() == SDL_TRUE)) return false;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
    return true;
}

bool SdlPlatform::key_down(SDL_Scancode key) const { return SDL_GetKeyboardState(nullptr)[key] != 0; }

std::optional<glm::vec2> SdlPlatform::mouse_pixel() const {
    if (!(SDL_GetWindowFlags(window_->sdl()) & SDL_WINDOW_MOUSE_FOCUS)) return std::nullopt;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return window_->to_pixels({static_cast<float>(x), static_cast<float>(y)});
}

double SdlPlatform::now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace ih
