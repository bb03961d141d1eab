#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <functional>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace ih {

void Button::press() {
    if (!interactable || !is_active_and_enabled()) return;
    OnClick.invoke(engine().log());
}

glm::vec2 canvas_size(int screen_w, int screen_h) {
    if (screen_h <= 0 || screen_w <= 0) return {reference_width, reference_height};
    return {reference_height * static_cast<float>(screen_w) / static_cast<float>(screen_h), reference_height};
}

UiBox ui_box(const SceneObject& obj, glm::vec2 canvas) {
    UiBox parent{{0, 0}, canvas};
    if (obj.parent() && !obj.get_component<Canvas>()) parent = ui_box(*obj.parent(), canvas);
    const Rect* r = obj.get_component<Rect>();
    if (!r) return parent;
    glm::vec2 span = parent.size();
    glm::vec2 a0 = parent.min + span * r->anchor_min;
    glm::vec2 a1 = parent.min + span * r->anchor_max;
    glm::vec2 size = (a1 - a0) + r->size;
    glm::vec2 pivot_at = a0 + (a1 - a0) * r->pivot + r->position;
    UiBox box;
    box.min = pivot_at - size * r->pivot;
    box.max = box.min + size;
    return box;
}

void for_each_shown_button(Engine& engine, const std::function<void(Button&, int order)>& visit) {
    std::function<void(SceneObject&, int)> walk = [&](SceneObject& o, int order) {
        if (!o.active_in_hierarchy()) return;
        if (auto* c = o.get_component<Canvas>()) order = c->order;
        if (auto* b = o.get_component<Button>(); b && b->enabled() && b->interactable) visit(*b, order);
        for (auto& child : o.children()) walk(*child, order);
    };
    for (auto& root : engine.roots()) walk(*root, 0);
}

namespace {

// Drawn last is on top: higher canvas order, then later in the hierarchy.
Button* topmost(Engine& engine, const std::function<bool(Button&)>& wanted) {
    Button* best = nullptr;
    int best_order = 0;
    for_each_shown_button(engine, [&](Button& b, int order) {
        if (wanted(b) && (!best || order >= best_order)) {
            best = &b;
            best_order = order;
        }
    });
    return best;
}

}  // namespace

Button* button_at(Engine& engine, glm::vec2 pixel) {
    glm::vec2 canvas = canvas_size(engine.device().screen_width, engine.device().screen_height);
    glm::vec2 p = pixel * (reference_height / static_cast<float>(std::max(1, engine.device().screen_height)));
    return topmost(engine, [&](Button& b) { return ui_box(b.object(), canvas).contains(p); });
}

Button* topmost_button_calling(Engine& engine, const std::string& operation, const std::string* arg) {
    return topmost(engine, [&](Button& b) {
        return arg ? b.OnClick.calls_operation(operation, *arg) : b.OnClick.calls_operation(operation);
    });
}

}  // namespace ih
