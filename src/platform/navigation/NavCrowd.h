#pragma once
// Agents walking a NavMesh: routes, steering around each other and arrival. Positions are at
// the feet, on the mesh. The same calls and steps give the same positions, run after run.
// The NavMesh must outlive the crowd. Not thread-safe: game thread only.
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace ih {

class NavMesh;

// Ids start at 1 and are never reused within one crowd, so a stale id can't reach a newer
// agent. 0 is never an agent.
using AgentId = uint32_t;
inline constexpr AgentId no_agent = 0;

struct AgentParams {
    float radius = 0.3f;  // above the mesh's agent_radius the agent brushes walls
    float height = 1.8f;
    float max_speed = 3.5f;         // m/s; 0 stands still
    float max_acceleration = 8.0f;  // m/s²; also how hard it brakes
};

class NavCrowd {
public:
    explicit NavCrowd(const NavMesh& mesh);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Stands at the mesh point nearest `position`. With no mesh near, it stays at `position`,
    // never moves and refuses destinations until warped onto the mesh. Non-positive or
    // non-finite params fall back to the defaults (max_speed: to 0); a non-finite position
    // counts as the origin. `owner` is the caller's own tag for it, handed back with its moves.
    AgentId add(glm::vec3 position, const AgentParams& params, uint32_t owner = 0);
    // Every call below ignores an id this crowd doesn't hold, so late calls are harmless.
    void remove(AgentId id);
    bool contains(AgentId id) const;

    // Walks to the reachable mesh point nearest `target` and stops there; a new destination
    // replaces the old one. A target out of reach leads as close as the mesh allows. False,
    // and the agent stops, when it is off the mesh or no mesh is near `target`.
    bool set_destination(AgentId id, glm::vec3 target);
    // Drops the destination; the agent brakes to a stop.
    void stop(AgentId id);
    // At once at the mesh point nearest `position` (exactly `position` with no mesh near), at
    // rest. An agent still on its way goes on to its destination from there.
    void warp(AgentId id, glm::vec3 position);
    void set_params(AgentId id, const AgentParams& params);
    void set_owner(AgentId id, uint32_t owner);

    glm::vec3 position(AgentId id) const;  // (0,0,0) for an unknown id
    glm::vec3 velocity(AgentId id) const;
    // What the last step moved: each agent whose position changed or that has a velocity, and
    // each placed since the step before (added or warped), in the crowd's own order, so a
    // caller mirroring positions reads them in a row and never looks at one standing still.
    struct Move {
        uint32_t owner;
        glm::vec3 position;
        glm::vec3 velocity;
    };
    const std::vector<Move>& moved() const;
    // From set_destination until it arrives (within 0.2 m), is stopped, or gives up where
    // others crowd its destination (no headway for 1.5 s with 2 m or less left to walk).
    bool walking(AgentId id) const;

    // Moves every agent on by dt seconds; the engine calls it with a fixed 0.02 s.
    void step(float dt);
    std::size_t size() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ih
