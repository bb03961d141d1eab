#pragma once
// The stages that bake boxes into one Detour tile, in the order NavMesh::bake runs them. Each
// stage returns an empty string when it succeeded, otherwise the reason the bake failed.
#include <Recast.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/NavMesh.h"

namespace ih::navbake {

// A box face facing up steeply enough to stand on: its height becomes the true floor height.
struct FloorFace {
    std::array<glm::vec3, 4> corners;
    glm::vec3 normal;
    glm::vec2 lo, hi;  // xz bounds
    float area2;       // signed, xz: gives the winding for the inside test
};

// The settings in voxels.
struct Voxels {
    int walkable_height = 0;
    int walkable_climb = 0;
    int walkable_radius = 0;
};

// What Recast voxelises: every face of every box, floors marked walkable.
struct Triangles {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<FloorFace> floors;
};

struct Grid {
    glm::vec3 lo, hi;
    int width = 0, height = 0;
};

struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
using CompactField = std::unique_ptr<rcCompactHeightfield, CompactFree>;
using PolyMesh = std::unique_ptr<rcPolyMesh, PolyMeshFree>;
using DetailMesh = std::unique_ptr<rcPolyMeshDetail, DetailFree>;

// Recast reports why a step failed only through its log.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string last_error;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override;
};

std::string check_settings(const NavSettings& s, Voxels& voxels);
std::string add_surfaces(const NavBuildInput& input, const NavSettings& s, Triangles& out);
std::string fit_grid(const std::vector<FloorFace>& floors, const NavSettings& s, Grid& grid);
std::string add_obstacles(const NavBuildInput& input, Triangles& out);
std::string voxelise(BuildContext& ctx, const Triangles& tris, const Grid& grid, const NavSettings& s,
                     const Voxels& voxels, CompactField& out);
std::string carve_regions(BuildContext& ctx, const NavBuildInput& input, const NavSettings& s, const Voxels& voxels,
                          rcCompactHeightfield& chf);
std::string build_polygons(BuildContext& ctx, rcCompactHeightfield& chf, const NavSettings& s, PolyMesh& pmesh,
                           DetailMesh& dmesh);
// The tile's data, owned by the caller (free it with dtFree) once it returns no error.
std::string tile_data(rcPolyMesh& pmesh, rcPolyMeshDetail& dmesh, const NavSettings& s,
                      const std::vector<FloorFace>& floors, unsigned char*& data, int& size);

// The baker quantises heights to voxels and lifts its detail mesh by a voxel, so the mesh
// floats up to a few centimetres above the floor. Agents' feet should be on the floor itself:
// move each vertex onto the floor face it came from.
void snap_to_floors(float* verts, int count, const std::vector<FloorFace>& floors, const NavSettings& s);

}  // namespace ih::navbake
