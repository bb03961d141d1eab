#pragma once
// Where a label placed in the world (a Text without a Rect) lands on a camera's screen, as far
// as its letters' estimated widths tell. The HUD wins over a floating label (one that is not
// printed on a board): one that would lie over one of the UI's boxes is not drawn (the front
// end drops it; layout checks hold the scene to keeping its labels clear where the player
// meets them). Words printed on a board go where the board goes.
#include <optional>
#include <vector>

#include "platform/ui/UiLayout.h"

namespace ih {

class Camera;

// The label's box on a `screen_w` by `screen_h` screen, in pixels; nothing when any of it is
// behind the camera.
std::optional<UiBox> world_label_box(const SceneObject& label, const Text& text, const Camera& camera, int screen_w,
                                     int screen_h);

// A label that floats in the air rather than being printed on its parent's board.
bool floats(const SceneObject& label);

// Whether a label's box keeps clear of every one of `taken` (pixels).
bool clear_of(const UiBox& label, const std::vector<UiBox>& taken);

}  // namespace ih
