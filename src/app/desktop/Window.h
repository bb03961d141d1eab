#pragma once
// The game's SDL window with its OpenGL context: resizable, high-DPI aware, full screen on
// request. Tries OpenGL 3.3 core first and OpenGL ES 3.0 after; `es_only` asks for OpenGL ES
// 3.0 alone, as a phone has. The window itself is never multisampled (the renderer does that
// where the quality tier asks for it).
#include <SDL.h>

#include <glm/glm.hpp>
#include <string>

#include "app/render/Shader.h"

namespace ih {

class Window {
public:
    // Throws std::runtime_error saying what SDL could not do. A `size` beyond what the graphics can
    // draw is cut down to it, or refused (naming --size) with `refuse_too_large`.
    Window(const std::string& title, glm::ivec2 size, bool fullscreen, bool es_only = false, bool refuse_too_large = false);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    SDL_GLContext context() const { return context_; }
    const GlslDialect& dialect() const { return dialect_; }
    // What the driver made, such as "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe)".
    std::string gl_description() const;
    const char* glsl_version() const { return dialect_.es ? "#version 300 es" : "#version 330 core"; }

    // The largest picture the context can draw: its viewport and its buffers' limits.
    glm::ivec2 largest_drawable() const;
    glm::ivec2 drawable_size() const;
    glm::ivec2 window_size() const;
    // Window coordinates to drawable pixels (they differ on high-DPI screens).
    glm::vec2 to_pixels(glm::vec2 window_point) const;
    int refresh_rate() const;
    // Drawable pixels per 160 dpi (the display's reported dpi, times the high-DPI scale; in a
    // browser, the device's pixel ratio); 1 where the display does not say.
    float display_density() const;

    bool fullscreen() const;
    void set_fullscreen(bool on);
    void swap() { SDL_GL_SwapWindow(window_); }
    // Names a software renderer ("llvmpipe (LLVM 15.0.6, 256 bits)") or the GPU (renderer_name).
    std::string renderer() const;

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlslDialect dialect_;
};

}  // namespace ih
