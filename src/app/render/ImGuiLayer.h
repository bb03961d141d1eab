#pragma once
// Dear ImGui used only as a 2D drawing layer: its SDL2 and OpenGL3 backends, DejaVu Sans in
// its font atlas, one draw list a frame in drawable pixels. Writes no imgui.ini.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>

#include "app/render/Fonts.h"
#include "app/render/Gl.h"

struct ImDrawList;

namespace ih {

class Log;

class ImGuiLayer {
public:
    // `on_phase` hears "fonts" once the atlas is rasterised (or read from `font_cache`, a file;
    // empty: rasterised every time) and "shaders" once its GL objects are.
    ImGuiLayer(SDL_Window* window, SDL_GLContext context, const char* glsl_version, Log& log,
               const std::filesystem::path& font_cache = {}, const std::function<void(const char*)>& on_phase = {});
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    void process_event(const SDL_Event& event);
    // Starts a frame `size` drawable pixels large; the list draws over everything.
    ImDrawList& begin(glm::ivec2 size, float delta_seconds);
    void end();

    const Fonts& fonts() const { return fonts_; }
    // The font atlas texture; valid once the first frame has begun.
    GLuint atlas() const;

private:
    Fonts fonts_;
};

}  // namespace ih
