#pragma once
// Layout of UI objects in the reference space, and where pointer presses land.
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace ih {

class Engine;
class SceneObject;
class Button;

struct UiBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
    glm::vec2 size() const { return max - min; }
};

constexpr float reference_height = 1080.0f;
constexpr float reference_width = 1920.0f;

// Reference units per window pixel are 1080 / window height; the canvas spans the window.
glm::vec2 canvas_size(int screen_w, int screen_h);
// The object's box in reference units (its Rect within its parents' Rects; the canvas box for
// an object with no Rect).
UiBox ui_box(const SceneObject& obj, glm::vec2 canvas);
// The topmost active, interactable button under a window pixel, or null.
Button* button_at(Engine& engine, glm::vec2 pixel);
// The topmost active, interactable button whose event list calls `operation` (with an argument
// whose text is `*arg`, when given), or null: what a player sees and can press.
Button* topmost_button_calling(Engine& engine, const std::string& operation, const std::string* arg = nullptr);
// Every active, interactable button in drawing order, with its canvas order.
void for_each_shown_button(Engine& engine, const std::function<void(Button&, int order)>& visit);

}  // namespace ih
