#pragma once
// The one input state the engine reads, filled alike by the desktop client (touch, mouse and
// keys), the scenarios and the autoplay. Cleared of per-frame parts after each frame.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/device/TypedKeys.h"

namespace ih {

struct Input {
    glm::vec2 move{0.0f};        // x strafe right, y forward; length at most 1
    glm::vec2 look{0.0f};        // degrees this frame: x yaw right, y pitch up
    std::vector<glm::vec2> presses;  // pointer presses this frame, in window pixels (origin top-left)
    // After a frame: whether a button took each of its presses, in their order. Kept until the
    // next frame, so the front end reads it once the frame has run.
    std::vector<bool> presses_taken;
    TypedKeys typed;             // typed on a physical keyboard this frame

    void end_frame() {
        look = glm::vec2(0.0f);
        presses.clear();
        typed.clear();
    }
};

}  // namespace ih
