#pragma once
// The desktop's device under SDL: the window with its GL context, the event queue, the
// keyboard, the mouse and the clock. Knows nothing of the game; the client reads it.
#include <SDL.h>

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop/Window.h"

namespace ih {

class SdlPlatform {
public:
    // Opens the window (see Window); throws std::runtime_error saying what SDL could not do.
    SdlPlatform(const std::string& title, glm::ivec2 size, bool fullscreen, bool es_only, bool refuse_too_large = false);

    Window& window() { return *window_; }
    const Window& window() const { return *window_; }

    bool poll(SDL_Event& event) { return SDL_PollEvent(&event) != 0; }
    // Waits at most `milliseconds` for an event (the paused game's loop).
    bool wait(SDL_Event& event, int milliseconds) { return SDL_WaitEventTimeout(&event, milliseconds) != 0; }
    // Into the window's own queue, as a device would send it (the test input).
    void push(SDL_Event event) { SDL_PushEvent(&event); }
    Uint32 window_id() const { return SDL_GetWindowID(window_->sdl()); }

    // Text input follows the on-screen keyboard. Returns whether that changed it.
    bool set_text_input(bool on);
    void set_relative_mouse(bool on) { SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }
    bool key_down(SDL_Scancode key) const;
    // The mouse pointer in drawable pixels, while it is over the window.
    std::optional<glm::vec2> mouse_pixel() const;

    // Seconds on SDL's performance counter.
    static double now();

private:
    std::unique_ptr<Window> window_;
};

}  // namespace ih
