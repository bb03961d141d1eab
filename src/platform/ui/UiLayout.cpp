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

Button* button_at(Engine& engine, glm::vec2 pixel) {
    glm::vec2 canvas = canvas_size(engine.device().screen_width, engine.device().screen_height);
    glm::vec2 p = pixel * (reference_height / static_cast<float>(std::max(1, engine.device().screen_height)));
    struct Hit {
        int order;
        int sequence;
        Button* button;
    };
    std::vector<Hit> hits;
    int sequence = 0;
    std::function<void(SceneObject&, int)> walk = [&](SceneObject& o, int order) {
        if (!o.active_in_hierarchy()) return;
        if (auto* c = o.get_component<Canvas>()) order = c->order;
        auto* b = o.get_component<Button>();
        if (b && b->enabled() && b->interactable && ui_box(o, canvas).contains(p)) hits.push_back({order, sequence, b});
        ++sequence;
        for (auto& child : o.children()) walk(*child, order);
    };
    for (auto& root : engine.roots()) walk(*root, 0);
    if (hits.empty()) return nullptr;
    // Drawn last is on top: higher canvas order, then later in the hierarchy.
    auto top = std::max_element(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    return top->button;
}

}  // namespace ih
