#pragma once
// The scene's collision world: keeps the colliders in step with their objects, looking only at
// those whose object or a parent moved, answers rays, and after each physics step hands trigger
// enter and leave to the components of the trigger's object. A collider removed while inside a
// trigger is reported leaving at once, while it still exists, so the handler can still look at
// it.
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
    // Hands the world the poses of the colliders on objects that moved, and below them.
    void sync_moved();
    void sync_tree(Transform& moved);
    void sync(BoxCollider& collider);
    void deliver(BoxCollider& trigger, BoxCollider& other, bool enter);

    Engine& engine_;
    CollisionWorld world_;
    std::unordered_map<ColliderId, Ref<BoxCollider>> colliders_;
    BoxCollider* find(ColliderId id);
    std::vector<Transform*> moved_;  // scratch of sync_moved
    using Contact = std::pair<ColliderId, ColliderId>;  // (trigger, other)
    // Pairs reported entered, sorted: a vector keeps its room, so contacts coming and going
    // allocate nothing once the busiest moment has been seen.
    std::vector<Contact> inside_;
    bool is_inside(const Contact& pair) const;
    void set_inside(const Contact& pair, bool inside);
};

// The engine's physics.
PhysicsSystem& physics(Engine& engine);

}  // namespace ih
