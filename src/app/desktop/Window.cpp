#include "app/desktop/Window.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "app/desktop/StartupTimes.h"
#include "app/render/Gl.h"
#include "app/render/RendererName.h"

namespace ih {

namespace {

struct Attempt {
    int profile, major, minor;
};

}  // namespace

Window::Window(const std::string& title, glm::ivec2 size, bool fullscreen, bool es_only, bool refuse_too_large) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    // Made small and hidden: only the context can say how large a picture the graphics can draw,
    // and a window far beyond that costs seconds and gigabytes before the first frame.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // No multisampled window: the tiers that smooth edges draw the scene into a buffer of their
    // own, so the tier can change while the game runs and Low pays nothing for it.
    const Attempt attempts[] = {
        {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3},
        {SDL_GL_CONTEXT_PROFILE_ES, 3, 0},
    };
    std::string failure;
    for (const Attempt* at = es_only ? attempts + 1 : attempts; at != std::end(attempts); ++at) {
        const Attempt& a = *at;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::min(size.x, 640),
                                   std::min(size.y, 480), flags);
        StartupTimes::mark("window");
        if (window_) {
            context_ = SDL_GL_CreateContext(window_);
            StartupTimes::mark("context");
            if (context_) {
                dialect_.es = a.profile == SDL_GL_CONTEXT_PROFILE_ES;
                break;
            }
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        failure = SDL_GetError();
    }
    if (!context_)
        throw std::runtime_error(std::string(es_only ? "cannot create an OpenGL ES 3.0 window: " : "cannot create an OpenGL 3.3 or OpenGL ES 3.0 window: ") + failure);
    SDL_GL_MakeCurrent(window_, context_);
    glm::ivec2 most = largest_drawable();
    if (refuse_too_large && (size.x > most.x || size.y > most.y)) {
        std::string wanted = std::to_string(size.x) + "x" + std::to_string(size.y);
        throw std::runtime_error("--size " + wanted + " is larger than this machine's graphics can draw (at most " +
                                 std::to_string(most.x) + "x" + std::to_string(most.y) + ")");
    }
    size = glm::min(size, most);
    SDL_SetWindowSize(window_, size.x, size.y);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(window_);
    // Vsync; adaptive first so a late frame tears instead of waiting a whole refresh.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    StartupTimes::mark("context");
}

Window::~Window() {
    // The context goes before the window it was made for, and the video subsystem last.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string Window::gl_description() const {
    std::string version = gl_string(GL_VERSION);
    return (version.empty() ? "?" : version) + " (" + renderer() + ")";
}

glm::ivec2 Window::largest_drawable() const {
    GLint viewport[2] = {0, 0}, renderbuffer = 0, texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);  // the tiers draw the scene into buffers
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    int side = std::min(renderbuffer, texture);
    return {std::max(64, std::min(viewport[0], side)), std::max(64, std::min(viewport[1], side))};
}

glm::ivec2 Window::drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // At least 1 each way, so callers can divide by the size.
    return {std::max(1, w), std::max(1, h)};
}

glm::ivec2 Window::window_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

glm::vec2 Window::to_pixels(glm::vec2 window_point) const {
    // With an 800 by 600 window drawn at 1600 by 1200, the point (100, 50) becomes (200, 100).
    return window_point * glm::vec2(drawable_size()) / glm::vec2(window_size());
}

int Window::refresh_rate() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    // SDL reports a rate of 0 when it is unspecified; that and any failed query fall back to 60.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

float Window::display_density() const {
    glm::ivec2 window = window_size(), drawable = drawable_size();
    float hidpi = static_cast<float>(drawable.x) / static_cast<float>(window.x);
#ifdef __EMSCRIPTEN__
    // A browser's CSS pixel is already about a phone's 1/160 inch, so its pixel ratio is the
    // density (SDL's dpi there is no screen's).
    return std::clamp(hidpi, 1.0f, 4.0f);
#else
    float dpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0.0f)) return 1.0f;
    return std::clamp(dpi * hidpi / 160.0f, 1.0f, 4.0f);
#endif
}

std::string Window::renderer() const { return renderer_name(); }

// The desktop flag includes SDL's plain full-screen bit, so either kind counts.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::set_fullscreen(bool on) {
    if (on != fullscreen()) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace ih
