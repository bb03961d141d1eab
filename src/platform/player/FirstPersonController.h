#pragma once
// The player's first-person body. Reads the engine's one input state (move axis, look delta),
// turns the body for yaw and the camera for pitch, and walks along the navigation mesh so walls
// and obstacles block and the player never leaves the floor. Stands still while inactive.
// Fields set by the scene: "camera" (the child that pitches), "speed" (m/s), "look_speed"
// (multiplier of the look delta), "min_pitch", "max_pitch" (degrees, up positive),
// "block_mask" (layers whose colliders also stop the body, such as closed doors the floor
// mesh cannot know about; bit i = layer i).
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

private:
    void apply_view();
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
};

}  // namespace ih
