#pragma once
// A Rect with every layout field given, for the UI tests.
#include <glm/glm.hpp>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

namespace ih::test {

inline Rect& add_rect(Engine& engine, SceneObject& obj, glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 pivot,
               glm::vec2 position, glm::vec2 size) {
    auto& r = engine.add_component<Rect>(obj);
    r.anchor_min = anchor_min;
    r.anchor_max = anchor_max;
    r.pivot = pivot;
    r.position = position;
    r.size = size;
    return r;
}

}  // namespace ih::test
