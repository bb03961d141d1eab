#pragma once
// Walkable surface baked from boxes, with the queries the game needs: snapping, paths and the
// player's sliding movement. World space, metres, engine axes (up +Y). Positions on the mesh
// are at the feet: y is the top of the floor there.
// Not thread-safe, the const queries included (they share one search buffer): game thread only.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtNavMesh;

namespace ih {

struct NavBox {
    glm::vec3 centre{0.0f};
    glm::vec3 half_extents{0.5f};  // the sign is ignored
    glm::quat rotation{1, 0, 0, 0};
};

struct NavBuildInput {
    // Solid boxes whose upward faces are floor (faces steeper than max_slope_degrees are not).
    std::vector<NavBox> surfaces;
    // Walls, desks, machines: their footprint is cut out of the floor, whatever their height,
    // and the cut grows by agent_radius. One hanging higher than agent_height above a floor
    // leaves that floor walkable.
    std::vector<NavBox> obstacles;
};

struct NavSettings {
    float agent_radius = 0.3f;  // the mesh keeps this far from walls and drops
    float agent_height = 1.8f;  // floor needs this much headroom
    float agent_climb = 0.3f;   // steps up to this height are walked over
    float max_slope_degrees = 45.0f;
    float cell_size = 0.1f;     // horizontal voxel size: detail of cut-outs and gaps
    float cell_height = 0.05f;  // vertical voxel size
};

class NavMesh {
public:
    // The voxel grid is at most this many cells along x and along z; a bigger level fails to
    // bake (raise cell_size or split the level).
    static constexpr int max_grid_cells = 4096;

    // nullptr with a reason in *error (when error is not null) for empty input, a non-finite
    // number, bad settings, a level too large for the grid, no walkable floor left after the
    // cut-outs, or a failure inside the baker.
    static std::unique_ptr<NavMesh> bake(const NavBuildInput& input, const NavSettings& settings, std::string* error);
    // A mesh from the bytes tile() gave; nullptr with a reason when they do not hold a whole,
    // consistent one (they may come from a damaged file).
    static std::unique_ptr<NavMesh> from_tile(const std::vector<unsigned char>& tile, const NavSettings& settings,
                                              std::string* error);
    // Names a bake's input: equal keys, equal meshes (the format's version is part of it).
    static uint64_t input_key(const NavBuildInput& input, const NavSettings& settings);
    // The baked mesh as bytes, for from_tile.
    std::vector<unsigned char> tile() const;
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavSettings& settings() const;

    // Nearest point on the mesh inside the box p +- search_extents; nullopt when there is none.
    std::optional<glm::vec3> nearest_point(glm::vec3 p, glm::vec3 search_extents = {2, 4, 2}) const;

    // Slides from `from` toward `to` along the mesh, stopped by walls and edges, and returns the
    // position reached, on the mesh. Only x and z of `to` count. `from` is first snapped onto
    // the mesh; when no mesh is near it, `from` comes back unchanged. Meant for short steps
    // (one frame of the player's movement), not for crossing the level.
    glm::vec3 move_along_surface(glm::vec3 from, glm::vec3 to) const;

    // Corners of the shortest route from the mesh point nearest `from` to the reachable mesh
    // point nearest `to`: first the start, last that end. When `to` can't be reached the route
    // ends as close to it as the mesh allows. Empty when either end has no mesh near it.
    std::vector<glm::vec3> find_path(glm::vec3 from, glm::vec3 to) const;

    // True when find_path's end lies within `tolerance` of `to` (3D distance).
    bool has_path(glm::vec3 from, glm::vec3 to, float tolerance) const;

    // Detour's own mesh, for NavCrowd and for a benchmark's bare Detour crowd on the same floor.
    dtNavMesh* detour_mesh() const;

private:
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace ih
