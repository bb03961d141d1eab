#pragma once
// The scene's navigation mesh and crowd. Agents move on the fixed physics step, after every
// on_physics_step and before trigger contacts, so a run is deterministic for a seed.
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMesh.h"

namespace ih {

class NavAgent;

class NavigationSystem : public Engine::System {
public:
    explicit NavigationSystem(Engine& engine) : engine_(engine) {}

    // Null when the scene has no walkable surface or its baking failed (logged).
    const NavMesh* mesh() const { return mesh_.get(); }
    NavCrowd* crowd() { return crowd_.get(); }
    // Wall-clock seconds the last scene load spent making its mesh (the start-up report).
    double bake_seconds() const { return bake_seconds_; }

    void add(NavAgent& agent);
    void remove(NavAgent& agent);

    void scene_built() override;
    void physics_step(double dt) override;

private:
    Engine& engine_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<Ref<NavAgent>> agents_;
    double bake_seconds_ = 0.0;
};

NavigationSystem& navigation(Engine& engine);

}  // namespace ih
