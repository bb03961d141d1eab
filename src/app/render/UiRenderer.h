#pragma once
// Draws the scene's canvases with Dear ImGui draw lists: images as (rounded) rectangles, labels
// in DejaVu Sans with their colour markup, laid out for the window by the engine's UI layout.
// Canvases draw by their order, each in hierarchy order; a modal panel's shade lies under it.
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "app/render/LabelCache.h"

struct ImDrawList;

namespace ih {

class Engine;
class Fonts;
class SceneObject;
class Text;
struct UiBox;
struct UiFrame;

class UiRenderer {
public:
    explicit UiRenderer(const Fonts& fonts) : fonts_(fonts) {}
    // `hover`: the free mouse pointer in pixels, to light the button under it.
    void draw(Engine& engine, ImDrawList& list, glm::ivec2 screen, std::optional<glm::vec2> hover);

    // Gives the texture of an image's picture (as Dear ImGui names textures), null for none.
    std::function<void*(const SceneObject&)> pictures;

    // A label in a box given in pixels, its letters `pixels` tall.
    void draw_text(ImDrawList& list, const Text& text, glm::vec2 box_min, glm::vec2 box_max, float pixels, float min_pixels);

private:
    // `hide_buttons`: leave out buttons, with all they hold (a canvas under a modal panel).
    void draw_object(ImDrawList& list, const SceneObject& obj, const UiFrame& frame, bool root, bool hide_buttons);

    const Fonts& fonts_;
    LabelCache labels_;
    std::vector<const SceneObject*> canvases_;  // kept: the frame allocates nothing
};

}  // namespace ih
