/*
 * Fades or whitens a UI tree by recomputing every colour from the one stored at capture, not from
 * the current one, so repeated calls do not drift and full alpha without flash gives the stored
 * colours back.
 */
#include "game/core/FadeGroup.h"

#include <algorithm>

namespace {

ih::Color faded(ih::Color c, float alpha, float flash) {
    // Each channel covers part of its remaining distance to 1: 0.6 with flash 0.5 becomes 0.8.
    c.r += (1.0f - c.r) * flash;
    c.g += (1.0f - c.g) * flash;
    c.b += (1.0f - c.b) * flash;
    c.a *= std::clamp(alpha, 0.0f, 1.0f);
    return c;
}

}  // namespace

void FadeGroup::capture(const ih::SceneObject& root) {
    images_.clear();
    texts_.clear();
    auto walk = [&](auto& self, const ih::SceneObject& o) -> void {
        if (auto* image = o.get_component<ih::Image>()) images_.emplace_back(image->ref_as<ih::Image>(), image->color);
        if (auto* text = o.get_component<ih::Text>()) texts_.emplace_back(text->ref_as<ih::Text>(), text->color);
        for (auto& child : o.children()) self(self, *child);
    };
    walk(walk, root);
}

void FadeGroup::set(float alpha, float flash) {
    for (auto& [image, color] : images_)
        if (image.alive()) image->color = faded(color, alpha, flash);
    for (auto& [text, color] : texts_)
        if (text.alive()) text->color = faded(color, alpha, flash);
}
