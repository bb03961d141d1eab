#pragma once
// A box collider on its object's layer. Fields set by the scene: "centre" and "size" (local
// space, metres, scaled with the object), "trigger" (reports enter/leave instead of stopping
// rays). Enabled and active: in the collision world; otherwise out of it (a trigger it was
// inside reports it leaving). A field or layer changed from code shows once the object next
// moves or is switched on.
#include "platform/physics/CollisionWorld.h"
#include "platform/scene/TypeRegistry.h"

namespace ih {

class BoxCollider : public Component {
public:
    static constexpr const char* type_name = "BoxCollider";
    static void describe(Describe<BoxCollider>& d) {
        d.field("centre", &BoxCollider::centre).field("size", &BoxCollider::size).field("trigger", &BoxCollider::trigger);
    }

    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
    bool trigger = false;

    void on_activate() override;
    void on_deactivate() override;
    void on_remove() override;

    // The box's centre in world space.
    glm::vec3 world_centre() const;
    ColliderId id() const { return id_; }

private:
    friend class PhysicsSystem;
    ColliderId id_ = no_collider;
    CollisionWorld::Box* box_ = nullptr;  // the world's, while id_ names one
    BoxCollider* next_on_object_ = nullptr;
    BoxDesc applied_;                     // as last handed to the collision world
};

}  // namespace ih
