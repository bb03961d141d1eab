#pragma once
// The player's first-person body. Reads the engine's one input state (move axis, look delta),
// turns the body for yaw and the camera for pitch, and walks along the navigation mesh so walls
// and obstacles block and the player never leaves the floor. Stands still while inactive.
// Fields set by the scene: "camera" (the child that pitches), "speed" (m/s), "look_speed"
// (multiplier of the look delta), "min_pitch", "max_pitch" (degrees, up positive),
// "block_mask" (layers whose colliders the body never overlaps: things the floor mesh cannot
// know about, such as closed doors, people and machines set down during play; bit i = layer i).
// The body is an upright cylinder; a step into a blocking collider slides along it or stays,
// and a blocking collider that comes to overlap the body (set down on it, or walking into it)
// moves the body to the nearest free floor it can walk to.
#include "platform/scene/TypeRegistry.h"

namespace ih {

class FirstPersonController : public Component {
public:
    static constexpr const char* type_name = "FirstPersonController";
    static void describe(Describe<FirstPersonController>& d) {
        d.field("camera", &FirstPersonController::camera)
            .field("speed", &FirstPersonController::speed)
            .field("look_speed", &FirstPersonController::look_speed)
            .field("min_pitch", &FirstPersonController::min_pitch)
            .field("max_pitch", &FirstPersonController::max_pitch)
            .field("block_mask", &FirstPersonController::block_mask);
    }

    ObjectRef camera;
    float speed = 3.0f;
    float look_speed = 1.0f;
    float min_pitch = -80.0f;
    float max_pitch = 80.0f;
    int block_mask = 0;

    void on_create() override;
    void on_frame() override;

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    // Turns to the given angles at once (pitch clamped).
    void set_view(float yaw_degrees, float pitch_degrees);
    // Moves the body's feet toward `to` along the floor, as a walk would; returns where it got.
    glm::vec3 walk_to(glm::vec3 to);
    // Places the body at once (feet on the floor below/near `position` when there is a mesh).
    void place(glm::vec3 position);
    // Whether the body standing with its feet at `feet` would overlap a blocking collider.
    bool blocked_at(glm::vec3 feet);
    // When the body overlaps a blocking collider, moves it to the nearest free floor within
    // 3 m that it can walk to; returns whether it moved.
    bool stand_clear();

    static constexpr float body_radius = 0.35f;
    static constexpr float body_height = 1.8f;
    static constexpr float step_height = 0.1f;  // what lies lower than this is stepped over

private:
    void apply_view();
    glm::vec3 along_floor(glm::vec3 from, glm::vec3 to) const;
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
};

}  // namespace ih
