#include "platform/navigation/NavBake.h"

// Index of this file:
// [SECTION] geometry: box corners, faces, hulls
// [SECTION] stages
// [SECTION] snapping to the floors

#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ih::navbake {

// [SECTION] geometry: box corners, faces, hulls
namespace {

constexpr int max_verts_per_poly = 6;  // Detour's maximum; fewer, larger polygons
// Faces with no area add nothing but can upset the rasteriser: a zero-size box is skipped.
constexpr float min_face_area = 1e-8f;

struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(glm::quat q) { return std::isfinite(q.w) && finite(glm::vec3(q.x, q.y, q.z)); }

struct BoxCorners {
    std::array<glm::vec3, 8> p;
};

// Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2.
BoxCorners corners_of(const NavBox& b, glm::quat q) {
    BoxCorners c;
    const glm::vec3 h = glm::abs(b.half_extents);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        c.p[static_cast<std::size_t>(i)] = b.centre + q * local;
    }
    return c;
}

struct Face {
    std::array<int, 4> idx;  // corners, in order around the face
    glm::vec3 normal;        // local
};
constexpr std::array<Face, 6> box_faces{{
    {{1, 3, 7, 5}, {1, 0, 0}},
    {{0, 4, 6, 2}, {-1, 0, 0}},
    {{2, 3, 7, 6}, {0, 1, 0}},
    {{0, 1, 5, 4}, {0, -1, 0}},
    {{4, 5, 7, 6}, {0, 0, 1}},
    {{0, 2, 3, 1}, {0, 0, -1}},
}};

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

float segment_distance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

// Horizontal distance from p to the face's footprint; 0 inside.
float footprint_distance(const FloorFace& f, glm::vec2 p) {
    bool inside = true;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec2 a{f.corners[i].x, f.corners[i].z};
        const glm::vec2 b{f.corners[(i + 1) % 4].x, f.corners[(i + 1) % 4].z};
        if (cross2(b - a, p - a) * f.area2 < 0.0f) inside = false;
        best = std::min(best, segment_distance(p, a, b));
    }
    return inside ? 0.0f : best;
}


// Convex hull of points in xz (monotone chain), as Recast polygon vertices at height y.
std::vector<float> footprint_hull(const BoxCorners& c, float y) {
    std::array<glm::vec2, 8> pts;
    for (std::size_t i = 0; i < 8; ++i) pts[i] = {c.p[i].x, c.p[i].z};
    std::sort(pts.begin(), pts.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::array<glm::vec2, 16> hull;
    std::size_t k = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        while (k >= 2 && cross2(hull[k - 1] - hull[k - 2], pts[i] - hull[k - 2]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    for (std::size_t i = 7, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross2(hull[k - 1] - hull[k - 2], pts[i] - hull[k - 2]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    std::vector<float> out;
    if (k < 4) return out;  // collinear: no area to cut
    for (std::size_t i = 0; i + 1 < k; ++i) out.insert(out.end(), {hull[i].x, y, hull[i].y});
    return out;
}

std::string number(double v, const char* format = "%.6g") {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

bool rotation_of(const NavBox& b, glm::quat& q) {
    const float len = glm::length(b.rotation);
    if (!(len > 1e-6f) || !std::isfinite(len)) return false;
    q = b.rotation / len;
    return true;
}

std::string check_box(const NavBox& b, const char* kind, std::size_t i, glm::quat& q) {
    if (!finite(b.centre) || !finite(b.half_extents) || !finite(b.rotation))
        return std::string(kind) + " " + std::to_string(i) + " has a non-finite number";
    if (!rotation_of(b, q)) return std::string(kind) + " " + std::to_string(i) + " has a zero rotation";
    return {};
}

void add_tri(Triangles& out, const BoxCorners& c, int a, int b, int d, unsigned char area) {
    const int base = static_cast<int>(out.verts.size() / 3);
    for (int k : {a, b, d}) {
        const glm::vec3& p = c.p[static_cast<std::size_t>(k)];
        out.verts.insert(out.verts.end(), {p.x, p.y, p.z});
    }
    out.tris.insert(out.tris.end(), {base, base + 1, base + 2});
    out.areas.push_back(area);
}

float face_area(const BoxCorners& c, const Face& f) {
    return glm::length(glm::cross(c.p[f.idx[1]] - c.p[f.idx[0]], c.p[f.idx[3]] - c.p[f.idx[0]]));
}

// A face as Recast takes it: two triangles.
void add_face(Triangles& out, const BoxCorners& c, const Face& f, unsigned char area) {
    add_tri(out, c, f.idx[0], f.idx[1], f.idx[2], area);
    add_tri(out, c, f.idx[0], f.idx[2], f.idx[3], area);
}

// Calls face(corners, face, rotation) for every face of every box that has area enough to
// voxelise; the first bad box's reason (`kind` names it), or "".
template <typename FaceFn>
std::string each_face(const std::vector<NavBox>& boxes, const char* kind, FaceFn&& face) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const NavBox& b = boxes[i];
        glm::quat q;
        if (auto why = check_box(b, kind, i, q); !why.empty()) return why;
        const BoxCorners c = corners_of(b, q);
        for (const Face& f : box_faces) {
            if (face_area(c, f) < min_face_area) continue;
            face(c, f, q);
        }
    }
    return {};
}

// An upward face, with its footprint's bounds and winding for the snapping.
FloorFace floor_face(const BoxCorners& c, const Face& f, glm::vec3 normal) {
    FloorFace ff;
    for (std::size_t k = 0; k < 4; ++k) ff.corners[k] = c.p[static_cast<std::size_t>(f.idx[k])];
    ff.normal = normal;
    ff.lo = ff.hi = {ff.corners[0].x, ff.corners[0].z};
    ff.area2 = 0.0f;
    for (std::size_t k = 0; k < 4; ++k) {
        const glm::vec2 a{ff.corners[k].x, ff.corners[k].z};
        const glm::vec2 nb{ff.corners[(k + 1) % 4].x, ff.corners[(k + 1) % 4].z};
        ff.lo = glm::min(ff.lo, a);
        ff.hi = glm::max(ff.hi, a);
        ff.area2 += cross2(a, nb);
    }
    return ff;
}

std::string recast_error(const BuildContext& ctx, const char* step) {
    return std::string("navigation bake failed while ") + step +
           (ctx.last_error.empty() ? std::string() : ": " + ctx.last_error);
}

constexpr const char* nothing_left = "no walkable floor is left once obstacles and agent_radius are cut out";

}  // namespace

void BuildContext::doLog(const rcLogCategory category, const char* msg, const int len) {
    if (category == RC_LOG_ERROR) last_error.assign(msg, static_cast<std::size_t>(std::max(len, 0)));
}

// [SECTION] stages
std::string check_settings(const NavSettings& s, Voxels& voxels) {
    for (float v : {s.agent_radius, s.agent_height, s.agent_climb, s.max_slope_degrees, s.cell_size, s.cell_height})
        if (!std::isfinite(v)) return "navigation settings hold a non-finite number";
    // Below a centimetre the grid for even one room runs into the size cap, so reject it plainly.
    if (s.cell_size < 0.01f || s.cell_height < 0.01f) return "cell_size and cell_height must be at least 0.01 m";
    if (s.agent_radius < 0.0f || s.agent_climb < 0.0f) return "agent_radius and agent_climb must not be negative";
    if (s.max_slope_degrees < 0.0f || s.max_slope_degrees >= 90.0f) return "max_slope_degrees must be in [0, 90)";
    // Checked as floats first: a huge value would overflow the voxel counts.
    if (s.agent_height / s.cell_height >= RC_SPAN_MAX_HEIGHT || s.agent_climb / s.cell_height >= RC_SPAN_MAX_HEIGHT)
        return "agent_height or agent_climb is too large for cell_height";
    if (s.agent_radius / s.cell_size >= 254.0f) return "agent_radius must be under 254 x cell_size";
    // Recast needs the headroom to span at least 3 voxels.
    voxels.walkable_height = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
    if (voxels.walkable_height < 3) return "agent_height must be at least 3 x cell_height";
    voxels.walkable_climb = static_cast<int>(std::floor(s.agent_climb / s.cell_height));
    // The mesh edge keeps at least agent_radius from walls: round the erosion up.
    voxels.walkable_radius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
    return {};
}

std::string add_surfaces(const NavBuildInput& input, const NavSettings& s, Triangles& out) {
    if (input.surfaces.empty()) return "nothing to walk on: no surfaces";
    const float cos_slope = std::cos(glm::radians(s.max_slope_degrees));
    std::string why = each_face(input.surfaces, "surface", [&](const BoxCorners& c, const Face& f, glm::quat q) {
        const glm::vec3 n = q * f.normal;
        const bool floor = n.y >= cos_slope && n.y > 0.0f;
        add_face(out, c, f, floor ? RC_WALKABLE_AREA : RC_NULL_AREA);
        if (floor) out.floors.push_back(floor_face(c, f, n));
    });
    if (!why.empty()) return why;
    if (out.floors.empty()) return "no surface has an upward face to walk on";
    return {};
}

// The grid covers the floors only: obstacles elsewhere can't matter. In y it runs from just
// below the lowest floor to a full agent height above the highest.
std::string fit_grid(const std::vector<FloorFace>& floors, const NavSettings& s, Grid& grid) {
    glm::vec3 lo = floors[0].corners[0], hi = lo;
    for (const FloorFace& f : floors)
        for (const glm::vec3& p : f.corners) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    const float pad = 2.0f * s.cell_size;
    lo -= glm::vec3(pad, s.agent_climb + 2.0f * s.cell_height, pad);
    hi += glm::vec3(pad, s.agent_height + 2.0f * s.cell_height, pad);

    const double cells_x = std::ceil((static_cast<double>(hi.x) - lo.x) / s.cell_size);
    const double cells_z = std::ceil((static_cast<double>(hi.z) - lo.z) / s.cell_size);
    // Written to catch NaN too: boxes near the float limit overflow to inf - inf.
    if (!(cells_x <= NavMesh::max_grid_cells && cells_z <= NavMesh::max_grid_cells))
        return "the floors span " + number(hi.x - lo.x) + " x " + number(hi.z - lo.z) + " m, which at a cell_size of " +
               number(s.cell_size) + " m needs " + number(cells_x, "%.0f") + " x " + number(cells_z, "%.0f") +
               " cells; the grid is capped at " + std::to_string(NavMesh::max_grid_cells) + " x " +
               std::to_string(NavMesh::max_grid_cells) + " cells (raise cell_size or split the level)";
    if (!((static_cast<double>(hi.y) - lo.y) / s.cell_height < RC_SPAN_MAX_HEIGHT))
        return "the floors span " + number(hi.y - lo.y) + " m in height, too tall for a cell_height of " +
               number(s.cell_height) + " m (raise cell_height)";
    grid.lo = lo;
    grid.hi = hi;
    grid.width = static_cast<int>(cells_x);
    grid.height = static_cast<int>(cells_z);
    return {};
}

std::string add_obstacles(const NavBuildInput& input, Triangles& out) {
    return each_face(input.obstacles, "obstacle",
                     [&](const BoxCorners& c, const Face& f, glm::quat) { add_face(out, c, f, RC_NULL_AREA); });
}

std::string voxelise(BuildContext& ctx, const Triangles& tris, const Grid& grid, const NavSettings& s,
                     const Voxels& voxels, CompactField& out) {
    const float bmin[3] = {grid.lo.x, grid.lo.y, grid.lo.z};
    const float bmax[3] = {grid.hi.x, grid.hi.y, grid.hi.z};
    std::unique_ptr<rcHeightfield, HeightfieldFree> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, grid.width, grid.height, bmin, bmax, s.cell_size, s.cell_height))
        return recast_error(ctx, "creating the voxel grid");
    // Merging spans within a climb of each other keeps a floor walkable where it meets a box side.
    if (!rcRasterizeTriangles(&ctx, tris.verts.data(), static_cast<int>(tris.verts.size() / 3), tris.tris.data(),
                              tris.areas.data(), static_cast<int>(tris.areas.size()), *hf, voxels.walkable_climb))
        return recast_error(ctx, "voxelising the boxes");
    rcFilterLowHangingWalkableObstacles(&ctx, voxels.walkable_climb, *hf);
    rcFilterLedgeSpans(&ctx, voxels.walkable_height, voxels.walkable_climb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, voxels.walkable_height, *hf);

    out.reset(rcAllocCompactHeightfield());
    if (!out || !rcBuildCompactHeightfield(&ctx, voxels.walkable_height, voxels.walkable_climb, *hf, *out))
        return recast_error(ctx, "compacting the voxel grid");
    return {};
}

std::string carve_regions(BuildContext& ctx, const NavBuildInput& input, const NavSettings& s, const Voxels& voxels,
                          rcCompactHeightfield& chf) {
    // Voxelising alone lets an agent step onto an obstacle lower than agent_climb (a mat, a
    // weight plate); cut every footprint out so obstacles are never walked on. The cut reaches
    // down an agent height so nothing stands with its head inside a hanging obstacle.
    for (const NavBox& b : input.obstacles) {
        glm::quat q;
        rotation_of(b, q);
        const BoxCorners c = corners_of(b, q);
        float ymin = c.p[0].y, ymax = ymin;
        for (const glm::vec3& p : c.p) {
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
        const std::vector<float> hull = footprint_hull(c, ymin);
        if (hull.empty()) continue;
        rcMarkConvexPolyArea(&ctx, hull.data(), static_cast<int>(hull.size() / 3), ymin - s.agent_height,
                             ymax + s.agent_climb, RC_NULL_AREA, chf);
    }
    if (voxels.walkable_radius > 0 && !rcErodeWalkableArea(&ctx, voxels.walkable_radius, chf))
        return recast_error(ctx, "keeping the agent radius from walls");
    if (!rcBuildDistanceField(&ctx, chf)) return recast_error(ctx, "building the distance field");
    // Watershed regions give the best-shaped polygons; the bake is offline so its cost is fine.
    // Islands under 0.5 m² are noise between machines; regions under 4 m² merge into neighbours.
    const int min_region = static_cast<int>(0.5f / (s.cell_size * s.cell_size));
    const int merge_region = static_cast<int>(4.0f / (s.cell_size * s.cell_size));
    if (!rcBuildRegions(&ctx, chf, 0, min_region, merge_region)) return recast_error(ctx, "building regions");
    return {};
}

std::string build_polygons(BuildContext& ctx, rcCompactHeightfield& chf, const NavSettings& s, PolyMesh& pmesh,
                           DetailMesh& dmesh) {
    std::unique_ptr<rcContourSet, ContoursFree> cset(rcAllocContourSet());
    // Outlines may stray 1.3 voxels from the voxel edge and run at most 12 m unbroken, which
    // keeps long walls from making needle-thin polygons.
    if (!cset || !rcBuildContours(&ctx, chf, 1.3f, static_cast<int>(12.0f / s.cell_size), *cset))
        return recast_error(ctx, "tracing outlines");
    if (cset->nconts == 0) return nothing_left;

    pmesh.reset(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, max_verts_per_poly, *pmesh)) return recast_error(ctx, "building polygons");
    if (pmesh->npolys == 0) return nothing_left;
    dmesh.reset(rcAllocPolyMeshDetail());
    // Height samples every 6 voxels, kept when the floor differs by more than one voxel.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, chf, 6.0f * s.cell_size, s.cell_height, *dmesh))
        return recast_error(ctx, "building the height detail");
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] != RC_NULL_AREA ? 1 : 0;
    return {};
}

std::string tile_data(rcPolyMesh& pmesh, rcPolyMeshDetail& dmesh, const NavSettings& s,
                      const std::vector<FloorFace>& floors, unsigned char*& data, int& size) {
    snap_to_floors(dmesh.verts, dmesh.nverts, floors, s);

    dtNavMeshCreateParams params{};
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_climb;
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = s.cell_size;
    params.ch = s.cell_height;
    params.buildBvTree = true;

    data = nullptr;
    size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return "the baked mesh has " + std::to_string(pmesh.nverts) + " vertices and " + std::to_string(pmesh.npolys) +
               " polygons, too many for one tile (raise cell_size)";
    return {};
}

// [SECTION] snapping to the floors
void snap_to_floors(float* verts, int count, const std::vector<FloorFace>& floors, const NavSettings& s) {
    // Quantising can lift the mesh by two voxels and the detail pass samples within one more.
    const float max_shift = 3.0f * s.cell_height + 1e-4f;
    const float xz_slack = 1.5f * s.cell_size;
    for (int i = 0; i < count; ++i) {
        float* v = verts + 3 * i;
        const glm::vec2 p{v[0], v[2]};
        float best_shift = max_shift;
        float best_y = v[1];
        for (const FloorFace& f : floors) {
            if (p.x < f.lo.x - xz_slack || p.y < f.lo.y - xz_slack || p.x > f.hi.x + xz_slack ||
                p.y > f.hi.y + xz_slack)
                continue;
            if (footprint_distance(f, p) > xz_slack) continue;
            const glm::vec3 o = f.corners[0];
            const float y = o.y - (f.normal.x * (p.x - o.x) + f.normal.z * (p.y - o.z)) / f.normal.y;
            const float shift = std::abs(y - v[1]);
            if (shift <= best_shift) {
                best_shift = shift;
                best_y = y;
            }
        }
        v[1] = best_y;
    }
}

}  // namespace ih::navbake
