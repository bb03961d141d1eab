#pragma once
// Draws the scene's canvases with Dear ImGui draw lists: images as (rounded) rectangles, labels
// in DejaVu Sans with their colour markup, scaled from the 1920x1080 reference to the window.
// Canvases draw by their order, each in hierarchy order.
#include <glm/glm.hpp>
#include <optional>

struct ImDrawList;

namespace ih {

class Engine;
class Fonts;
class SceneObject;
class Text;
struct UiBox;

class UiRenderer {
public:
    explicit UiRenderer(const Fonts& fonts) : fonts_(fonts) {}
    // `hover`: the free mouse pointer in pixels, to light the button under it.
    void draw(Engine& engine, ImDrawList& list, glm::ivec2 screen, std::optional<glm::vec2> hover);

    // A label in a box given in pixels (also used by the client's own panels).
    void draw_text(ImDrawList& list, const Text& text, glm::vec2 box_min, glm::vec2 box_max, float scale) const;

private:
    void draw_object(ImDrawList& list, const SceneObject& obj, glm::vec2 canvas, float scale, bool root);

    const Fonts& fonts_;
};

}  // namespace ih
