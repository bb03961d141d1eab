/*
 * Converts Euler angles and directions to quaternions, derives world poses by recursing through
 * the parents, and turns world values back into local ones. The world setters end in the local
 * setters, whose touch() raises the version and, when this transform or one below it is watched,
 * calls list_moved(). That puts the transform on the engine's list once per take.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/scene/SceneObject.h"

namespace ih {

glm::quat quat_from_euler_degrees(glm::vec3 d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 euler_degrees_from_quat(glm::quat q) {
    // Inverse of Y*X*Z: pitch from the rotated forward's height, yaw from its heading.
    glm::mat3 m = glm::mat3_cast(q);
    // The rotated forward has y = -sin(pitch): at 30 degrees m[2][1] is -0.5, and asin(0.5) gives
    // 30 back.
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin would return NaN.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, yaw and roll turn about the same axis, so the whole turn is
        // given to yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return glm::degrees(glm::vec3(x, y, z));
}

glm::quat look_rotation(glm::vec3 direction, glm::vec3 up) {
    if (glm::length(direction) < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = glm::normalize(direction);
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);  // looking straight up or down
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

void Transform::watch(int delta) {
    own_watchers_ += delta;
    // The walk starts at the owner itself, so watchers_ includes own_watchers_ and any surplus
    // comes from below.
    for (SceneObject* o = &owner_; o; o = o->parent()) o->transform().watchers_ += delta;
}

// No flag needs clearing: once the engine's take number moves on, the old stamp stops matching.
bool Transform::listed() const { return listed_for_ == owner_.engine().next_moved_take(); }

void Transform::list_moved() {
    Engine& engine = owner_.engine();
    if (listed_for_ == engine.next_moved_take()) return;
    listed_for_ = engine.next_moved_take();
    engine.list_moved(*this);
}

glm::mat4 Transform::local_matrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position_);
    m *= glm::mat4_cast(rotation_);
    return glm::scale(m, scale_);
}

glm::mat4 Transform::world_matrix() const {
    const SceneObject* parent = owner_.parent();
    if (!parent) return local_matrix();
    return parent->transform().world_matrix() * local_matrix();
}

glm::vec3 Transform::position() const {
    const SceneObject* parent = owner_.parent();
    if (!parent) return position_;
    return parent->transform().transform_point(position_);
}

glm::quat Transform::rotation() const {
    const SceneObject* parent = owner_.parent();
    if (!parent) return rotation_;
    return parent->transform().rotation() * rotation_;
}

glm::vec3 Transform::lossy_scale() const {
    const SceneObject* parent = owner_.parent();
    if (!parent) return scale_;
    // Multiplied axis by axis, ignoring rotations between the levels, so it is exact only when the
    // axes line up.
    return parent->transform().lossy_scale() * scale_;
}

void Transform::set_position(glm::vec3 world) {
    const SceneObject* parent = owner_.parent();
    if (!parent) {
        set_local_position(world);
        return;
    }
    // With an unrotated parent at x = 10 and scale 2, world x = 14 becomes local x = 2.
    glm::mat4 inv = glm::inverse(parent->transform().world_matrix());
    set_local_position(glm::vec3(inv * glm::vec4(world, 1.0f)));
}

void Transform::set_rotation(glm::quat world) {
    const SceneObject* parent = owner_.parent();
    if (!parent) {
        set_local_rotation(world);
        return;
    }
    set_local_rotation(glm::inverse(parent->transform().rotation()) * world);
}

void Transform::look_at(glm::vec3 world_point) { set_rotation(look_rotation(world_point - position())); }

}  // namespace ih
