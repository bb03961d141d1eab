#pragma once
// The scene's navigation mesh and crowd. Agents move on the fixed physics step, after every
// on_physics_step and before trigger contacts, so a run is deterministic for a seed.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMesh.h"

namespace ih {

class NavAgent;

class NavigationSystem : public Engine::System {
public:
    explicit NavigationSystem(Engine& engine) : engine_(engine) {}

    // Null when the scene has no walkable surface or its baking failed (logged). A load makes
    // the mesh on a thread of its own while the scene starts and its first frames are drawn, as
    // long as nobody walks; asking for the mesh or the crowd, or an agent coming, waits until it
    // is there, so a run is the same as if the load had made it.
    const NavMesh* mesh();
    NavCrowd* crowd();
    // Wall-clock seconds the main thread spent on the last load's mesh: reading or baking it
    // where no thread could, and waiting for it (the start-up report).
    double bake_seconds() const { return bake_seconds_; }

    void add(NavAgent& agent);
    void remove(NavAgent& agent);

    void scene_built() override;
    void physics_step(double dt) override;

private:
    struct Made {
        std::unique_ptr<NavMesh> mesh;
        std::string error, note;  // logged on the main thread when it is taken
    };
    // Takes the mesh under way, if any, and sets the crowd up on it.
    void settle();

    // An agent and what the crowd mirrors of it, side by side so a step reads them in a row.
    // Kept in the order they joined (that order places warped agents in the crowd's slots, so
    // it decides the walk); one that leaves leaves a gap until gaps outnumber the rest.
    struct Walker {
        NavAgent* agent = nullptr;  // null: a gap
        Transform* transform = nullptr;
        uint64_t written_version = 0;  // the transform version our own last write left
        AgentParams applied;           // as the crowd has them: only a change reaches it
    };
    void join_crowd(Walker& w, uint32_t index);
    void close_gaps();

    Engine& engine_;
    std::future<Made> making_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<Walker> walkers_;
    std::size_t gaps_ = 0;
    double bake_seconds_ = 0.0;
};

NavigationSystem& navigation(Engine& engine);

}  // namespace ih
