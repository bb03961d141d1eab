#pragma once
// Box colliders for rays and trigger zones; nothing here moves anything. Every pose and
// direction is in world space, with the engine's axes: forward +Z, right +X, up +Y.
// Not thread-safe: rays and updates come from the game thread only.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace ih {

// Ids start at 1 and are never reused within one world, so an event that arrives after its
// collider is gone can't be taken for a newer one. 0 is never a collider.
using ColliderId = uint32_t;
inline constexpr ColliderId no_collider = 0;

struct BoxDesc {
    glm::vec3 centre{0.0f};  // in the owning object's local space
    glm::vec3 size{1.0f};    // full extents, local space
    int layer = 0;           // 0..31; only rays look at it
    bool trigger = false;
    bool enabled = true;  // component enabled AND object active in the hierarchy
};

// World transform of the owning object. Scale applies per axis to the box's size and centre,
// before the rotation, as in the object's world matrix. It must be finite; a negative scale
// mirrors the centre, and the box keeps its size.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
};

struct RayHit {
    ColliderId collider;
    glm::vec3 point;
    float distance;  // from the ray's origin, in metres
};

struct TriggerEvent {
    ColliderId trigger;
    ColliderId other;
    bool enter;  // false: leave
    bool operator==(const TriggerEvent&) const = default;
};

class CollisionWorld {
public:
    CollisionWorld();
    ~CollisionWorld();
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    // Throws std::invalid_argument for a layer outside 0..31.
    ColliderId add_box(const BoxDesc& desc, const Pose& pose);
    // A trigger contact the collider had is reported as a leave by the next update_triggers().
    void remove(ColliderId id);
    void set_pose(ColliderId id, const Pose& pose);
    // The box behind an id (null for one this world doesn't hold), for a caller that moves the
    // same box every step and so hands it over without the id's look-up; good until removed.
    struct Box;
    Box* find(ColliderId id) const;
    void set_pose(Box& box, const Pose& pose);
    // Replaces the whole description, enabled flag included. Throws like add_box.
    void set_desc(ColliderId id, const BoxDesc& desc);
    // Disabling while inside a trigger gives a leave on the next update_triggers().
    void set_enabled(ColliderId id, bool enabled);
    // The setters and remove ignore ids this world doesn't hold, so late calls are harmless.
    bool contains(ColliderId id) const;

    // Nearest enabled, non-trigger box whose layer is in layer_mask (bit i = layer i), hit at a
    // distance <= max_distance (inclusive). direction need not be normalised; a zero or
    // non-finite direction hits nothing. A box the ray starts inside is not hit, so a ray from
    // inside the player's own box sees past it. Equal distances go to the lower id.
    std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                  uint32_t layer_mask) const;

    // Whether an enabled, non-trigger box on a layer in layer_mask overlaps the upright
    // cylinder standing on `base` (radius, height upward); touching does not count. Exact for
    // boxes turned only about the vertical, against the world-aligned bounds of any other box.
    bool overlaps_upright_cylinder(glm::vec3 base, float radius, float height, uint32_t layer_mask) const;

    // Call once after each physics step. Reports overlap changes between every enabled trigger
    // and every enabled non-trigger box since the previous call; touching counts as overlap.
    // Triggers don't sense each other. Order: all leaves, then all enters, each sorted by
    // trigger id then other id. Overlap is sampled, so a box that passes right through a
    // trigger between two calls is never seen.
    // The list lives until the next call.
    const std::vector<TriggerEvent>& update_triggers();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Ray from a perspective camera through a screen point: pixels, origin top-left, y down, with
// the screen centre at (w/2, h/2). The origin lies on the near plane and the direction is
// normalised. fov_y_degrees is the full vertical field of view.
struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;
};
Ray screen_point_ray(const Pose& camera, float fov_y_degrees, float near_plane, int screen_w, int screen_h,
                     float px, float py);

}  // namespace ih
