#pragma once
// The next-step pointer on screen: a bobbing arrow over the target while it is in view, and an
// arrow at the screen's edge, turned towards it, while it is not (behind the player included).
#include <glm/glm.hpp>
#include <vector>

#include "app/desktop/AdOverlay.h"

struct ImDrawList;

namespace ih {

struct MarkerPlacement {
    bool in_view = false;
    glm::vec2 position{0.0f};   // pixels: over (or under) the target, or on the edge
    glm::vec2 direction{0.0f, 1.0f};  // unit, screen space (y down): where the target lies
};

// Where the marker may hang for a target in the world: `centre` decides whether it is in view;
// the marker hangs at `above`, or at `below` pointing up when `above` lies on the HUD.
struct MarkerTarget {
    glm::vec3 centre, above, below;
};

// `margin`: pixels the marker keeps clear of the edges and of `keep_clear` (the HUD's panels);
// on the edge it steps down past them.
MarkerPlacement place_marker(const MarkerTarget& target, const glm::mat4& view_proj, glm::ivec2 screen, float margin,
                             const std::vector<ScreenBox>& keep_clear = {});

void draw_pointer_marker(ImDrawList& list, const MarkerPlacement& marker, glm::ivec2 screen, float seconds);

}  // namespace ih
