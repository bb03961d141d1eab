#pragma once
// The frame's camera and viewport, and what every pass derives from them once: the matrix from
// the world to the screen and whether the view mirrors the world (which turns windings).
#include <glm/glm.hpp>

namespace ih {

struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
};

// Whether a world box lies wholly outside one side of the space `view_proj` draws.
bool outside(const glm::mat4& view_proj, glm::vec3 lo, glm::vec3 hi);

class View {
public:
    // `size`: the pixels the 3D view is drawn into.
    View(const CameraView& camera, glm::ivec2 size);

    const CameraView& camera() const { return camera_; }
    glm::vec3 position() const { return camera_.position; }
    glm::ivec2 size() const { return size_; }
    const glm::mat4& view_proj() const { return view_proj_; }
    // The engine's world is left-handed and the view mirrors it into GL's.
    bool mirrored() const { return mirrored_; }
    bool sees(glm::vec3 lo, glm::vec3 hi) const { return !outside(view_proj_, lo, hi); }

private:
    CameraView camera_;
    glm::ivec2 size_;
    glm::mat4 view_proj_;
    bool mirrored_;
};

}  // namespace ih
