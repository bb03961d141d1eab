#pragma once
// Scene markers for the navigation mesh, and the agent that walks on it.
//
// NavSurface: a box whose top is walkable floor. NavObstacle: a box cut out of the floor (walls,
// desks). Both: "centre" and "size" in the object's local space, metres, scaled with the object.
// The mesh is baked once when a scene loads, from the markers active at that moment.
//
// NavAgent fields: "speed" (m/s), "acceleration" (m/s², also braking), "angular_speed"
// (degrees/s the body turns toward its walking direction), "radius", "height" (metres).
// Setting the object's transform from code warps the agent there. Disabled or inactive, the
// agent leaves the crowd and stands; enabled again, it rejoins where it stands, with no path.
#include "platform/navigation/NavCrowd.h"
#include "platform/scene/TypeRegistry.h"

namespace ih {

class NavSurface : public Component {
public:
    static constexpr const char* type_name = "NavSurface";
    static void describe(Describe<NavSurface>& d) { d.field("centre", &NavSurface::centre).field("size", &NavSurface::size); }
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
};

class NavObstacle : public Component {
public:
    static constexpr const char* type_name = "NavObstacle";
    static void describe(Describe<NavObstacle>& d) { d.field("centre", &NavObstacle::centre).field("size", &NavObstacle::size); }
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
};

class NavAgent : public Component {
public:
    static constexpr const char* type_name = "NavAgent";
    static void describe(Describe<NavAgent>& d) {
        d.field("speed", &NavAgent::speed)
            .field("acceleration", &NavAgent::acceleration)
            .field("angular_speed", &NavAgent::angular_speed)
            .field("radius", &NavAgent::radius)
            .field("height", &NavAgent::height);
    }

    float speed = 3.5f;
    float acceleration = 8.0f;
    float angular_speed = 360.0f;
    float radius = 0.3f;
    float height = 1.8f;

    // Plans to the mesh point nearest `target` and walks there; false when the agent is not
    // in the crowd (disabled, inactive, off the mesh) or no mesh point is near.
    bool set_destination(glm::vec3 target);
    void stop();
    glm::vec3 destination() const { return destination_; }
    glm::vec3 velocity() const;
    bool walking() const;
    bool on_crowd() const { return id_ != no_agent; }

    void on_activate() override;
    void on_deactivate() override;
    void on_remove() override;

private:
    friend class NavigationSystem;
    AgentId id_ = no_agent;
    uint32_t walker_ = 0;  // its place among the navigation system's walkers, while it has one
    bool registered_ = false;
    glm::vec3 destination_{0.0f};
};

}  // namespace ih
