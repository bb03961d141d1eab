/*
 * Bakes navigation meshes from small box scenes and checks what bake refuses, where the resulting
 * surface lies, and what the point, movement and path queries answer on it. The bake tests build
 * their own inputs, so each can break or vary one thing at a time. The query tests share the gym
 * mesh, which is baked on first use and then only read, so they may run in whatever order.
 * Expected positions follow from the box sizes, with ranges wherever the clearance kept for the
 * agent shifts the result.
 */
#include "platform/navigation/NavTestGym.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ih {
namespace {

using namespace navtest;

// Each row spoils one thing and names a fragment of the message it must produce, so a bake that
// fails for some other reason is caught too. Rewording an error in NavMesh::bake means updating
// the fragment here.
TEST(NavMeshBake, FailsWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const NavBox floor{{0, -0.1f, 0}, {5, 0.1f, 5}};
    struct Case {
        const char* name;
        NavBuildInput input;
        NavSettings settings;
        const char* reason;
    };
    // These three each change a single setting and leave the rest at their defaults, paired with a
    // plain floor that is good by itself.
    NavSettings thin_cells;
    thin_cells.cell_size = 0.0f;
    NavSettings short_agent;
    short_agent.agent_height = 0.1f;
    NavSettings steep;
    steep.max_slope_degrees = 90.0f;
    // Boxes are given by centre and half extents. The covered floor has its top at y = 0 and an
    // obstacle from y = 0 to 1 reaching 6 m out over its 5 m, so nothing is left to walk on. At
    // the float limit, turning 3e38 by 45 degrees gives about 4.2e38, which overflows to infinity,
    // and that still has to end in the size cap message.
    const Case cases[] = {
        {"empty", {}, {}, "no surfaces"},
        {"obstacles only", {{}, {floor}}, {}, "no surfaces"},
        {"nan centre", {{{{nan, 0, 0}, {1, 1, 1}}}, {}}, {}, "non-finite"},
        {"nan obstacle", {{floor}, {{{0, 0, 0}, {1, nan, 1}}}}, {}, "non-finite"},
        {"zero rotation", {{{{0, 0, 0}, {1, 1, 1}, {0, 0, 0, 0}}}, {}}, {}, "zero rotation"},
        {"zero-size surface", {{{{0, 0, 0}, {0, 0, 0}}}, {}}, {}, "upward face"},
        {"surface on its side",
         {{{{0, 0, 0}, {5, 0, 5}, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0))}}, {}},
         {},
         "upward face"},
        {"floor covered", {{floor}, {{{0, 0.5f, 0}, {6, 0.5f, 6}}}}, {}, "no walkable floor"},
        {"floor narrower than an agent", {{{{0, 0, 0}, {0.2f, 0.1f, 5}}}, {}}, {}, "no walkable floor"},
        {"10 km floor", {{{{0, 0, 0}, {5000, 0.1f, 5000}}}, {}}, {}, "capped at 4096"},
        {"floor at the float limit, turned",
         {{{{0, 0, 0}, {3e38f, 0.1f, 3e38f}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0))}}, {}},
         {},
         "capped"},
        {"floors 500 m apart in height", {{floor, {{0, 500, 0}, {5, 0.1f, 5}}}, {}}, {}, "too tall"},
        {"zero cell size", {{floor}, {}}, thin_cells, "cell_size"},
        {"agent shorter than 3 cells", {{floor}, {}}, short_agent, "agent_height"},
        {"vertical slope limit", {{floor}, {}}, steep, "max_slope"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(NavMesh::bake(c.input, c.settings, &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // The error pointer is optional: the same failure must come back as null without writing a
        // message through it.
        EXPECT_EQ(NavMesh::bake(c.input, c.settings, nullptr), nullptr) << c.name;
    }
}

TEST(NavMeshBake, OddButValidInput) {
    NavBuildInput in;
    in.surfaces.push_back({{0, -0.1f, 0}, {-5, -0.1f, 5}});              // negative extents
    in.surfaces.push_back({{30, 0, 30}, {0, 0, 0}});                     // zero size: ignored
    in.obstacles.push_back({{1, 0.5f, 1}, {0, 0, 0}});                   // zero size: ignored
    in.obstacles.push_back({{0, 1, 3}, {0.5f, 1, 0.5f}, {2, 0, 0, 0}});  // rotation not unit length
    in.obstacles.push_back({{500, 0, 500}, {1, 1, 1}});                  // far off the floor
    std::string error;
    const auto mesh = NavMesh::bake(in, {}, &error);
    ASSERT_NE(mesh, nullptr) << error;
    // The zero-size obstacle stands exactly here. Had it been grown by the agent's clearance,
    // floor would be missing around it, and a search of 1 cm to each side would find none.
    EXPECT_TRUE(mesh->nearest_point({1, 0, 1}, {0.01f, 0.5f, 0.01f}).has_value());
    // The quaternion of length 2 must act as no rotation. The search reaches just to the
    // obstacle's sides, and the mesh begins further out by the agent's clearance, so a correctly
    // placed box leaves nothing to find.
    EXPECT_FALSE(mesh->nearest_point({0, 0, 3}, {0.5f, 0.5f, 0.5f}).has_value());
}

TEST(NavMeshBake, ZeroThicknessWallStillDivides) {
    NavBuildInput in;
    in.surfaces.push_back({{0, -0.1f, 0}, {5, 0.1f, 5}});
    // Half extent 0 in z makes the wall a plane, and 6 m to each side of a 5 m floor leaves no way
    // round its ends.
    in.obstacles.push_back({{0, 1, 0}, {6, 1, 0}});
    const auto mesh = NavMesh::bake(in, {}, nullptr);
    ASSERT_NE(mesh, nullptr);
    // The goal is 2 m behind the wall, so a tolerance of 1 m cannot accept a route that stops in
    // front of it. The next check makes sure the wall did not swallow the floor beside it.
    EXPECT_FALSE(mesh->has_path({0, 0, -2}, {0, 0, 2}, 1.0f));
    EXPECT_TRUE(mesh->has_path({-3, 0, -2}, {3, 0, -2}, 0.1f));
}

// The mesh must sit on the floor's top, not on the voxel grid a few centimetres above it.
TEST(NavMeshBake, MeshLiesOnTheFloorTop) {
    struct Case {
        const char* name;
        NavBox floor;
    };
    const Case cases[] = {
        {"at zero", {{0, -0.1f, 0}, {4, 0.1f, 4}}},
        {"off the voxel grid", {{0, 1.237f - 0.3f, 0}, {4, 0.3f, 4}}},
        {"thin plate", {{0, 0.51f, 0}, {4, 0, 4}}},
        {"turned", {{3, -2.05f, 1}, {4, 0.2f, 3}, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0))}},
        {"tilted 10 degrees", {{0, 0, 0}, {4, 0.2f, 4}, glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 0, 1))}},
    };
    for (const Case& c : cases) {
        const auto mesh = NavMesh::bake({{c.floor}, {}}, {}, nullptr);
        ASSERT_NE(mesh, nullptr) << c.name;
        const glm::vec3 up = c.floor.rotation * glm::vec3(0, 1, 0);
        // Centre of the top face, found by going half the thickness along the floor's own up axis;
        // it serves as the known point of the top plane.
        const glm::vec3 top = c.floor.centre + c.floor.rotation * glm::vec3(0, std::abs(c.floor.half_extents.y), 0);
        for (glm::vec2 d : {glm::vec2(0, 0), glm::vec2(1.3f, -0.7f), glm::vec2(-2.1f, 1.9f)}) {
            const glm::vec3 above = c.floor.centre + glm::vec3(d.x, 1.0f, d.y);
            const auto p = mesh->nearest_point(above);
            ASSERT_TRUE(p.has_value()) << c.name;
            // Solves the plane through top with normal up for y, at the x and z actually returned,
            // since on a slope these may differ from the ones asked for. Tilted 10 degrees, up is
            // about (-0.174, 0.985, 0), so 1 m further along x the floor lies 0.176 m higher.
            const float floor_y = top.y - (up.x * (p->x - top.x) + up.z * (p->z - top.z)) / up.y;
            EXPECT_NEAR(p->y, floor_y, 0.01f) << c.name << " at " << d.x << ", " << d.y;
        }
    }
}

TEST(NavMeshQuery, NearestPoint) {
    const NavMesh& mesh = gym();
    EXPECT_FALSE(mesh.nearest_point({50, 0, 50}).has_value());
    EXPECT_FALSE(mesh.nearest_point({0, std::numeric_limits<float>::infinity(), 0}).has_value());
    // Inside an obstacle, at its middle and near an end: the answer is floor beside it.
    for (const NavBox& box : {desk, plate}) {
        // The second point lies 80% of the way from the centre to a corner, where the nearest way
        // out differs from the one at the middle.
        for (glm::vec3 inside : {box.centre, box.centre + 0.8f * box.half_extents}) {
            const auto p = mesh.nearest_point(inside);
            ASSERT_TRUE(p.has_value());
            // Distance beyond the box's faces on each axis, negative while within them. One
            // horizontal axis clear by 0.2 m is enough: a point straight in front of a face is
            // still inside the box's span on the other axis. This works because both boxes are
            // unrotated.
            const glm::vec3 off = glm::abs(*p - box.centre) - box.half_extents;
            EXPECT_GT(std::max(off.x, off.z), 0.2f) << "still within reach of the obstacle at " << box.centre.x;
            EXPECT_NEAR(p->y, 0.0f, 1e-3f);
        }
    }
}

TEST(NavMeshQuery, MoveAlongSurface) {
    const NavMesh& mesh = gym();
    struct Case {
        const char* name;
        glm::vec3 from, to;
        // Ranges rather than exact points, because the move stops short of walls and edges by the
        // agent's clearance: heading for x = 12 on a floor that ends at 10 must stop between 9.5
        // and 9.75.
        float min_x, max_x, min_z, max_z;  // where the result must land
    };
    const Case cases[] = {
        {"into the wall", {-5, 0, -1}, {-5, 0, 1}, -5.01f, -4.99f, -1, -0.3f},
        {"into the wall from the north", {6, 0, 1}, {6, 0, -1}, 5.99f, 6.01f, 0.3f, 1},
        {"slides along the wall", {-5, 0, -1}, {-3, 0, 1}, -3.5f, -2.9f, -1, -0.3f},
        {"through the doorway", {1.75f, 0, -1}, {1.75f, 0, 1}, 1.7f, 1.8f, 0.99f, 1.01f},
        {"off the floor edge", {8, 0, -5}, {12, 0, -5}, 9.5f, 9.75f, -5.01f, -4.99f},
        {"from eye height", {-5, 1.7f, -3}, {-4, 0, -3}, -4.01f, -3.99f, -3.01f, -2.99f},
    };
    for (const Case& c : cases) {
        const glm::vec3 p = mesh.move_along_surface(c.from, c.to);
        EXPECT_TRUE(p.x >= c.min_x && p.x <= c.max_x && p.z >= c.min_z && p.z <= c.max_z)
            << c.name << ": got " << p.x << ", " << p.z;
        EXPECT_NEAR(p.y, 0.0f, 1e-3f) << c.name;
    }
    const glm::vec3 nowhere{40, 0, 40};
    // With no mesh under the start there is nothing to move along, so the start comes back
    // unchanged, compared exactly.
    EXPECT_EQ(mesh.move_along_surface(nowhere, {41, 0, 40}), nowhere);
}

TEST(NavMeshQuery, Paths) {
    const NavMesh& mesh = gym();
    struct Case {
        const char* name;
        glm::vec3 from, to;
        float tolerance;
        bool expected;
    };
    // The tolerance is how far from the goal a route may end. A goal 1.5 m up fails with 1.0 and
    // passes with 1.6, while the room's centre is 2 m from its walls, too far for 1.0 to reach
    // from outside. It does not help a start that is off the mesh, even at 100 m.
    const Case cases[] = {
        {"through the doorway", {-5, 0, -5}, {-5, 0, 5}, 0.01f, true},
        {"into the closed room", {-5, 0, -5}, closed_room_centre, 1.0f, false},
        {"inside the closed room", closed_room_centre, closed_room_centre + glm::vec3(1, 0, 1), 0.01f, true},
        {"1.5 m above the floor", {-5, 0, -5}, {-5, 1.5f, 5}, 1.0f, false},
        {"1.5 m above, looser tolerance", {-5, 0, -5}, {-5, 1.5f, 5}, 1.6f, true},
        {"from off the mesh", {40, 0, 40}, {-5, 0, 5}, 100.0f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(mesh.has_path(c.from, c.to, c.tolerance), c.expected) << c.name;

    // The route bends through the doorway, not through the wall.
    const std::vector<glm::vec3> path = mesh.find_path({-5, 0, -5}, {-5, 0, 5});
    // Start and goal both have x = -5, where the wall is solid, so a valid route needs at least
    // one corner between them.
    ASSERT_GE(path.size(), 3u);
    for (std::size_t i = 1; i < path.size(); ++i) {
        const glm::vec3 a = path[i - 1], b = path[i];
        if ((a.z < 0) == (b.z < 0)) continue;
        // Interpolates x where the segment meets z = 0. The check above leaves only segments whose
        // ends lie on different sides, so b.z - a.z is never zero here. From (1, -1) to (2, 1) in
        // x and z this gives 1 + 1 * 1 / 2 = 1.5, inside the doorway.
        const float x = a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z);
        EXPECT_TRUE(x > door_lo && x < door_hi) << "crosses the wall at x = " << x;
    }
}

}  // namespace
}  // namespace ih
