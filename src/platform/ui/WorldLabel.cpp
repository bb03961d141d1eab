/*
 * Estimates where a world label lands on screen by projecting the four corners of its text
 * rectangle through the camera and boxing the results. The box is in pixels, so UI boxes in
 * reference units must be multiplied by pixels_per_unit before clear_of compares them with it.
 */
#include "platform/ui/WorldLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Markup.h"
#include "platform/visual/Camera.h"
#include "platform/visual/Mesh.h"

namespace ih {

std::optional<UiBox> world_label_box(const SceneObject& label, const Text& text, const Camera& camera, int screen_w,
                                     int screen_h) {
    if (screen_w <= 0 || screen_h <= 0) return std::nullopt;
    const Transform& eye = camera.object().transform();
    const Transform& at = label.transform();
    // Letters `size` centimetres tall; a label with a width keeps to it.
    float height = text.size * 0.01f;
    float width = estimated_text_width(strip_markup(text.text), height);
    if (text.max_width > 0.0f) width = std::min(width, text.max_width);
    // Seen from behind, the label turns round (as the renderer draws it).
    glm::vec3 across = glm::dot(eye.position() - at.position(), at.forward()) >= 0.0f ? -at.right() : at.right();
    float from = text.align == TextAlign::Left ? 0.0f : text.align == TextAlign::Right ? -width : -0.5f * width;

    float w = static_cast<float>(screen_w), h = static_cast<float>(screen_h);
    float tan_y = std::tan(glm::radians(camera.vertical_fov(screen_w, screen_h)) * 0.5f);
    float tan_x = tan_y * w / h;
    // Starts inside out, so the first corner sets both ends.
    UiBox box{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (float x : {from, from + width})
        for (float y : {-0.5f * height, 0.5f * height}) {
            glm::vec3 v = at.position() + across * x + at.up() * y - eye.position();
            float depth = glm::dot(v, eye.forward());
            // One corner at or before the near plane drops the whole label, and the divisions by
            // depth below rely on this test.
            if (depth <= camera.near_plane) return std::nullopt;
            // A point straight ahead lands at the middle, 640 on a screen 1280 wide. The vertical
            // term is subtracted because pixels count downwards.
            glm::vec2 p((1.0f + glm::dot(v, eye.right()) / (depth * tan_x)) * 0.5f * w,
                        (1.0f - glm::dot(v, eye.up()) / (depth * tan_y)) * 0.5f * h);
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
    return box;
}

// Only the direct parent is asked: a Mesh further up still leaves the label floating.
bool floats(const SceneObject& label) { return !label.parent() || !label.parent()->get_component<Mesh>(); }

bool clear_of(const UiBox& label, const std::vector<UiBox>& taken) {
    return std::none_of(taken.begin(), taken.end(), [&](const UiBox& b) { return b.overlaps(label); });
}

}  // namespace ih
