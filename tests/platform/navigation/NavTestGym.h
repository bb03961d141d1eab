#pragma once
// The small gym the navigation tests bake and walk: a floor split by a wall with a doorway, a
// desk, a plate too low to step over yet cut out, and a closed room nothing can enter.
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ih::navtest {

inline constexpr float dt = 0.02f;
inline constexpr int max_steps = 1500;  // 30 s of game time: every walk here needs well under half

// 20 x 20 m, top at y = 0, split along z = 0 by the wall; the doorway is at x in [1, 2.5].
inline constexpr float door_lo = 1.0f, door_hi = 2.5f;
inline const NavBox desk{{-2, 0.4f, 7.5f}, {1, 0.4f, 0.5f}};
inline const NavBox plate{{-6, 0.05f, -7}, {0.5f, 0.05f, 0.5f}};

inline NavBuildInput gym_input() {
    NavBuildInput in;
    in.surfaces.push_back({{0, -0.1f, 0}, {10, 0.1f, 10}});
    in.obstacles.push_back({{(-10 + door_lo) / 2, 1.5f, 0}, {(door_lo + 10) / 2, 1.5f, 0.1f}});
    in.obstacles.push_back({{(door_hi + 10) / 2, 1.5f, 0}, {(10 - door_hi) / 2, 1.5f, 0.1f}});
    in.obstacles.push_back(desk);
    in.obstacles.push_back(plate);
    in.obstacles.push_back({{6, 1.5f, 3}, {2.1f, 1.5f, 0.1f}});
    in.obstacles.push_back({{6, 1.5f, 7}, {2.1f, 1.5f, 0.1f}});
    in.obstacles.push_back({{4, 1.5f, 5}, {0.1f, 1.5f, 2.1f}});
    in.obstacles.push_back({{8, 1.5f, 5}, {0.1f, 1.5f, 2.1f}});
    return in;
}
inline const glm::vec3 closed_room_centre{6, 0, 5};

inline const NavMesh& gym() {
    static const std::unique_ptr<NavMesh> mesh = [] {
        std::string error;
        auto m = NavMesh::bake(gym_input(), {}, &error);
        EXPECT_NE(m, nullptr) << error;
        return m;
    }();
    return *mesh;
}

// Steps until the agent has stopped walking and come to rest; the step count, or -1.
inline int walk_until_rest(NavCrowd& crowd, AgentId id, int limit = max_steps) {
    for (int i = 1; i <= limit; ++i) {
        crowd.step(dt);
        if (!crowd.walking(id) && glm::length(crowd.velocity(id)) < 1e-4f) return i;
    }
    return -1;
}

}  // namespace ih::navtest
