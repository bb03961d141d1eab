#pragma once
// The scene's collision world: keeps the colliders in step with their objects, answers rays,
// and after each physics step hands trigger enter and leave to the components of the
// trigger's object. A collider removed while inside a trigger is reported leaving at once,
// while it still exists, so the handler can still look at it.
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/CollisionWorld.h"

namespace ih {

class BoxCollider;
class Camera;

struct PhysicsHit {
    BoxCollider* collider;
    glm::vec3 point;
    float distance;
};

class PhysicsSystem : public Engine::System {
public:
    static constexpr uint32_t all_layers = 0xffffffffu;

    explicit PhysicsSystem(Engine& engine) : engine_(engine) {}

    // Nearest enabled, non-trigger collider on an active object whose layer is in the mask,
    // within max_distance (inclusive).
    std::optional<PhysicsHit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                      uint32_t layer_mask = all_layers);
    // Whether an enabled, non-trigger collider on an active object whose layer is in the mask
    // overlaps the upright cylinder standing on `base` (see CollisionWorld).
    bool overlaps_upright_cylinder(glm::vec3 base, float radius, float height, uint32_t layer_mask);
    // The ray from a camera through a screen point (window pixels, origin top-left).
    Ray screen_ray(const Camera& camera, float px, float py) const;

    void add(BoxCollider& collider);
    void set_enabled(BoxCollider& collider, bool enabled);
    void remove(BoxCollider& collider);

    void physics_step(double dt) override;

private:
    // Every step; before a query only when something moved since.
    void sync_poses();
    void sync_if_moved();
    void deliver(BoxCollider& trigger, BoxCollider& other, bool enter);

    Engine& engine_;
    CollisionWorld world_;
    struct Entry {
        ColliderId id = no_collider;
        Ref<BoxCollider> collider;
        BoxDesc desc;  // as last handed to the world, so unchanged colliders cost nothing
        Pose pose;
        uint64_t moved = 0;  // the object's world version when the pose was taken
    };
    Entry* entry(ColliderId id);
    BoxCollider* find(ColliderId id);
    // Side by side, as every step reads them all; the index finds one by id.
    std::vector<Entry> entries_;
    std::unordered_map<ColliderId, std::size_t> index_;
    using Contact = std::pair<ColliderId, ColliderId>;  // (trigger, other)
    // Pairs reported entered, sorted: a vector keeps its room, so contacts coming and going
    // allocate nothing once the busiest moment has been seen.
    std::vector<Contact> inside_;
    bool is_inside(const Contact& pair) const;
    void set_inside(const Contact& pair, bool inside);
    uint64_t synced_at_ = 0;  // Transform::last_version() at the last sync
};

// The engine's physics.
PhysicsSystem& physics(Engine& engine);

}  // namespace ih
