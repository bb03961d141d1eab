#include "app/desktop/PointerMarker.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace ih {

namespace {

const ScreenBox* box_at(glm::vec2 at, const std::vector<ScreenBox>& boxes, float margin) {
    for (const ScreenBox& b : boxes) {
        // Smaller than the marker (the crosshair): it would not hide it.
        glm::vec2 size = b.max - b.min;
        if (size.x < margin && size.y < margin) continue;
        if (ScreenBox{b.min - glm::vec2(margin), b.max + glm::vec2(margin)}.contains(at)) return &b;
    }
    return nullptr;
}

// Down past every box the marker would lie on; where that leaves the screen, where it was.
glm::vec2 below_boxes(glm::vec2 at, const std::vector<ScreenBox>& boxes, float margin, float bottom) {
    glm::vec2 moved = at;
    while (const ScreenBox* b = box_at(moved, boxes, margin)) moved.y = b->max.y + margin + 1.0f;
    return moved.y <= bottom ? moved : at;
}

}  // namespace

MarkerPlacement place_marker(const MarkerTarget& target, const glm::mat4& view_proj, glm::ivec2 screen, float margin,
                             const std::vector<ScreenBox>& keep_clear) {
    MarkerPlacement m;
    glm::vec2 size(screen), half = size * 0.5f;
    auto pixel_of = [&](const glm::vec4& clip) {
        return glm::vec2(half.x * (1.0f + clip.x / clip.w), half.y * (1.0f - clip.y / clip.w));
    };
    glm::vec4 clip = view_proj * glm::vec4(target.centre, 1.0f);
    if (clip.w > 1e-4f) {
        glm::vec2 pixel = pixel_of(clip);
        if (pixel.x >= 0.0f && pixel.y >= 0.0f && pixel.x <= size.x && pixel.y <= size.y) {
            m.in_view = true;
            glm::vec2 lo(std::min(margin, half.x)), hi = glm::max(size - glm::vec2(margin), lo);
            auto hang_at = [&](glm::vec3 point) {
                glm::vec4 c = view_proj * glm::vec4(point, 1.0f);
                return glm::clamp(c.w > 1e-4f ? pixel_of(c) : pixel, lo, hi);
            };
            m.position = hang_at(target.above);
            if (box_at(m.position, keep_clear, margin)) {
                glm::vec2 under = below_boxes(hang_at(target.below), keep_clear, margin, hi.y);
                if (!box_at(under, keep_clear, margin)) m.position = under, m.direction = {0.0f, -1.0f};
            }
            return m;
        }
    }
    // Out of view. The side is read from clip x and y before the divide, which keeps it right for
    // a point behind the camera too; straight behind reads as below.
    glm::vec2 d(clip.x * half.x, -clip.y * half.y);
    if (clip.w < 0.0f && glm::length(d) < 1e-3f * std::abs(clip.w) * half.y) d = {0.0f, 1.0f};
    if (glm::length(d) < 1e-6f) d = {0.0f, 1.0f};
    m.direction = glm::normalize(d);
    glm::vec2 reach = glm::max(half - glm::vec2(margin), glm::vec2(1.0f));
    float t = std::min(m.direction.x != 0.0f ? reach.x / std::abs(m.direction.x) : 1e30f,
                       m.direction.y != 0.0f ? reach.y / std::abs(m.direction.y) : 1e30f);
    m.position = below_boxes(half + m.direction * t, keep_clear, margin, size.y - margin);
    return m;
}

void draw_pointer_marker(ImDrawList& list, const MarkerPlacement& marker, glm::ivec2 screen, float seconds) {
    float u = std::min(screen.x, screen.y) / 1080.0f;
    const ImU32 fill = IM_COL32(255, 196, 64, 255), edge = IM_COL32(40, 28, 8, 200);
    auto triangle = [&](glm::vec2 tip, glm::vec2 dir, float length, float width) {
        glm::vec2 side(-dir.y, dir.x);
        glm::vec2 base = tip - dir * length;
        ImVec2 a(tip.x, tip.y), b(base.x + side.x * width, base.y + side.y * width), c(base.x - side.x * width, base.y - side.y * width);
        list.AddTriangleFilled(a, b, c, fill);
        list.AddTriangle(a, b, c, edge, 2.5f * u);
    };
    if (marker.in_view) {
        // Bobs over the target pointing down at it (or under it, pointing up).
        float bob = 12.0f * u * (0.5f + 0.5f * std::sin(seconds * 5.0f));
        glm::vec2 tip = marker.position - marker.direction * bob;
        triangle(tip, marker.direction, 46.0f * u, 30.0f * u);
        return;
    }
    float r = 44.0f * u * (1.0f + 0.06f * std::sin(seconds * 6.0f));
    glm::vec2 centre = marker.position - marker.direction * r * 0.2f;
    list.AddCircleFilled(ImVec2(centre.x, centre.y), r, IM_COL32(24, 30, 42, 200), 32);
    list.AddCircle(ImVec2(centre.x, centre.y), r, fill, 32, 3.0f * u);
    // An arrowhead with a notched back, so it reads as pointing one way only.
    glm::vec2 d = marker.direction, side(-d.y, d.x);
    auto at = [&](float along, float across) {
        glm::vec2 p = centre + d * (along * r) + side * (across * r);
        return ImVec2(p.x, p.y);
    };
    ImVec2 tip = at(0.78f, 0.0f), left = at(-0.5f, 0.52f), notch = at(-0.18f, 0.0f), right = at(-0.5f, -0.52f);
    list.AddTriangleFilled(tip, left, notch, fill);
    list.AddTriangleFilled(tip, notch, right, fill);
    const ImVec2 outline[] = {tip, left, notch, right};
    list.AddPolyline(outline, 4, edge, ImDrawFlags_Closed, 2.0f * u);
}

}  // namespace ih
