/*
 * Swaps an object's local pose between the scene's own and a portrait one, checking the screen's
 * shape each frame. The scene's pose is saved at start, before the first swap could overwrite it.
 */
#include "platform/visual/PortraitPose.h"

#include "platform/Engine.h"

namespace ih {

void PortraitPose::on_start() {
    scene_position_ = object().transform().local_position();
    scene_rotation_ = object().transform().local_rotation();
    follow_the_screen();
}

void PortraitPose::on_frame() { follow_the_screen(); }

void PortraitPose::follow_the_screen() {
    const Device& device = engine().device();
    int upright = device.screen_height > device.screen_width ? 1 : 0;
    // Starting at -1, upright_ matches neither shape, so the first call always applies a pose;
    // later ones write only when the shape flips. A square screen counts as landscape.
    if (upright == upright_) return;
    upright_ = upright;
    Transform& t = object().transform();
    t.set_local_position(upright ? position : scene_position_);
    t.set_local_rotation(upright ? quat_from_euler_degrees(rotation) : scene_rotation_);
}

}  // namespace ih
