#pragma once
// A scene object's transform. Local values are stored; world values are derived through the
// parents on every call, so they are never stale. Forward is +Z, right +X, up +Y.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ih {

class BoxCollider;
class SceneObject;

// Euler angles in degrees applied Z, then X, then Y (roll, pitch, yaw), as the scene files write them.
glm::quat quat_from_euler_degrees(glm::vec3 degrees);
glm::vec3 euler_degrees_from_quat(glm::quat q);
// Rotation whose forward points along `direction`, with world up as up.
glm::quat look_rotation(glm::vec3 direction, glm::vec3 up = {0, 1, 0});

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    glm::vec3 local_position() const { return position_; }
    glm::quat local_rotation() const { return rotation_; }
    glm::vec3 local_scale() const { return scale_; }
    void set_local_position(glm::vec3 p) { position_ = p; touch(); }
    void set_local_rotation(glm::quat q) { rotation_ = glm::normalize(q); touch(); }
    void set_local_scale(glm::vec3 s) { scale_ = s; touch(); }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossy_scale() const;
    void set_position(glm::vec3 world);
    void set_rotation(glm::quat world);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 local_matrix() const;
    glm::mat4 world_matrix() const;
    glm::vec3 transform_point(glm::vec3 local) const { return glm::vec3(world_matrix() * glm::vec4(local, 1)); }

    void look_at(glm::vec3 world_point);

    // Bumped by every change made through this transform; engine parts that mirror the
    // transform (navigation agents) tell their own writes from the game's by it.
    uint64_t version() const { return version_; }
    // Its world pose changed from above (a new parent).
    void touch() {
        ++version_;
        if (watchers_ != 0) list_moved();
    }

    // Something mirrors the world pose of this object (a collider): counted here and on every
    // parent, so a change to any of them puts that transform on the engine's list of moved ones
    // (Engine::take_moved), and the mirrors look at nothing that stood still.
    void watch(int delta);
    bool watched() const { return watchers_ != 0; }
    bool watched_below() const { return watchers_ > own_watchers_; }
    // The colliders on this object, threaded through them by the physics system, which goes
    // from a transform that moved straight to them.
    BoxCollider* colliders = nullptr;
    bool listed() const;
    SceneObject& object() const { return owner_; }

private:
    friend class Engine;
    void list_moved();

    SceneObject& owner_;
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1, 0, 0, 0};
    glm::vec3 scale_{1.0f};
    uint64_t version_ = 0;
    int watchers_ = 0;      // mirrors of this object's pose and of those below it
    int own_watchers_ = 0;  // of this object's alone
    uint64_t listed_for_ = 0;  // the engine's take of moved objects it is listed for
};

}  // namespace ih
