#pragma once
// Dear ImGui used only as a 2D drawing layer: its SDL2 and OpenGL3 backends, the built fonts'
// atlas, two draw lists a frame in drawable pixels (what stays until it changes, and what moves
// every frame). Writes no imgui.ini.
#include <SDL.h>

#include <functional>
#include <memory>
#include <glm/glm.hpp>

#include "app/render/Fonts.h"
#include "app/render/Gl.h"

struct ImDrawData;
struct ImDrawList;

namespace ih {

class ImGuiLayer {
public:
    // `fonts` are built (Fonts::build); `on_phase` hears "shaders" once the GL objects are made.
    ImGuiLayer(SDL_Window* window, SDL_GLContext context, const char* glsl_version, std::unique_ptr<Fonts> fonts,
               const std::function<void(const char*)>& on_phase = {});
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    void process_event(const SDL_Event& event);
    // Starts a frame `size` drawable pixels large and gives its list for what stays until it
    // changes (the HUD, the panels); moving() is the one for what moves every frame.
    ImDrawList& begin(glm::ivec2 size, float delta_seconds);
    ImDrawList& moving();
    // Ends the frame: its two lists, each as the draw data of its own, valid until the next
    // begin().
    struct Drawing {
        const ImDrawData& steady;
        const ImDrawData& moving;
    };
    [[nodiscard]] Drawing end();
    // Into the bound framebuffer.
    static void draw(const ImDrawData& data);
    // Whether the pictures drawn from the lists may be stale though the lists are the same (the
    // atlas was remade, an input came) since the last call.
    bool take_stale();

    const Fonts& fonts() const { return *fonts_; }
    // The font atlas texture; valid once the first frame has begun.
    GLuint atlas() const;

private:
    std::unique_ptr<Fonts> fonts_;  // outlives the context, which only shares its atlas
    bool stale_ = true;
    struct Parts;
    std::unique_ptr<Parts> parts_;  // the two draw data, Dear ImGui's types kept out of this header
};

}  // namespace ih
