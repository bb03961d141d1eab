#include "platform/navigation/NavMesh.h"

// Index of this file:
// [SECTION] the mesh and its bake
// [SECTION] the cached tile: its key, checking it, loading it
// [SECTION] queries: nearest point, sliding, paths

#include "platform/navigation/NavBake.h"

#include <DetourNavMesh.h>
#include <DetourAlloc.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace ih {
// [SECTION] the mesh and its bake
namespace {

// The level is one tile: a gym fits easily, and one tile keeps every route a single search.
constexpr int query_nodes = 4096;      // enough to cross a whole floor of a few thousand polygons
constexpr int max_path_polys = 2048;
constexpr int max_slide_polys = 64;  // one frame of player movement crosses only a few
// Snap boxes for points given by the caller: generous in y because callers pass eye or
// hip heights as often as feet.
constexpr float snap_extents[3] = {2.0f, 4.0f, 2.0f};
constexpr float slide_extents[3] = {1.0f, 2.0f, 1.0f};

struct DataFree {
    void operator()(unsigned char* p) const { dtFree(p); }
};

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::array<float, 3> to_dt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 from_dt(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

struct NavMesh::Impl {
    struct MeshFree {
        void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    };
    struct QueryFree {
        void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    };

    NavSettings settings;
    std::unique_ptr<dtNavMesh, MeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    dtQueryFilter filter;  // every polygon gets flag 1, which the default filter includes

    struct Snap {
        dtPolyRef ref = 0;
        std::array<float, 3> pos{};
    };

    std::optional<Snap> snap(glm::vec3 p, const float* extents) const {
        if (!finite(p)) return std::nullopt;
        Snap s;
        const auto c = to_dt(p);
        if (dtStatusFailed(query->findNearestPoly(c.data(), extents, &filter, &s.ref, s.pos.data())) || !s.ref)
            return std::nullopt;
        return s;
    }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

const NavSettings& NavMesh::settings() const { return impl_->settings; }
dtNavMesh* NavMesh::detour_mesh() const { return impl_->mesh.get(); }

std::unique_ptr<NavMesh> NavMesh::bake(const NavBuildInput& input, const NavSettings& s, std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<NavMesh> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    using namespace navbake;
    Voxels voxels;
    Triangles tris;
    Grid grid;
    if (auto why = check_settings(s, voxels); !why.empty()) return fail(why);
    if (auto why = add_surfaces(input, s, tris); !why.empty()) return fail(why);
    if (auto why = fit_grid(tris.floors, s, grid); !why.empty()) return fail(why);
    if (auto why = add_obstacles(input, tris); !why.empty()) return fail(why);

    BuildContext ctx;
    CompactField chf;
    PolyMesh pmesh;
    DetailMesh dmesh;
    if (auto why = voxelise(ctx, tris, grid, s, voxels, chf); !why.empty()) return fail(why);
    if (auto why = carve_regions(ctx, input, s, voxels, *chf); !why.empty()) return fail(why);
    if (auto why = build_polygons(ctx, *chf, s, pmesh, dmesh); !why.empty()) return fail(why);
    chf.reset();

    unsigned char* raw = nullptr;
    int raw_size = 0;
    if (auto why = tile_data(*pmesh, *dmesh, s, tris.floors, raw, raw_size); !why.empty()) return fail(why);
    std::unique_ptr<unsigned char, DataFree> data(raw);

    auto impl = std::make_unique<Impl>();
    impl->settings = s;
    impl->mesh.reset(dtAllocNavMesh());
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(data.get(), raw_size, DT_TILE_FREE_DATA)))
        return fail("navigation bake failed while loading the mesh");
    data.release();  // the mesh owns it now
    // Polygon corners come from the voxel grid, not the detail pass: snap them too.
    const dtMeshTile* tile = std::as_const(*impl->mesh).getTile(0);
    snap_to_floors(tile->verts, tile->header->vertCount, tris.floors, s);

    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), query_nodes)))
        return fail("navigation bake failed while setting up queries");
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

namespace {

struct KeyHash {
    uint64_t h = 1469598103934665603ull;
    template <class T>
    void add(const T& v) {
        auto* p = reinterpret_cast<const unsigned char*>(&v);
        for (std::size_t i = 0; i < sizeof v; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Sizes as 64 bits, so the page (32-bit wasm) reads what the desktop baked for it.
    void add_boxes(const std::vector<NavBox>& boxes) {
        add(static_cast<uint64_t>(boxes.size()));
        for (const NavBox& b : boxes) {
            add(b.centre);
            add(b.half_extents);
            add(b.rotation);
        }
    }
};

int align4(std::size_t n) { return static_cast<int>((n + 3) & ~static_cast<std::size_t>(3)); }

// Whether `data` is a tile Detour can take without reading past its end: the sizes its counts
// imply, and every index into its own arrays.
std::string check_tile(const unsigned char* data, std::size_t size) {
    if (size < sizeof(dtMeshHeader)) return "too short";
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not a tile of this version";
    for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                  h.bvNodeCount, h.offMeshConCount})
        if (n < 0 || n > (1 << 20)) return "a count out of range";
    if (h.offMeshConCount != 0 || h.detailMeshCount != h.polyCount) return "parts this game never bakes";
    auto sz = [](std::size_t each, int n) { return static_cast<std::size_t>(align4(each * static_cast<std::size_t>(n))); };
    std::size_t expected = sz(sizeof(dtMeshHeader), 1) + sz(sizeof(float) * 3, h.vertCount) + sz(sizeof(dtPoly), h.polyCount) +
                           sz(sizeof(dtLink), h.maxLinkCount) + sz(sizeof(dtPolyDetail), h.detailMeshCount) +
                           sz(sizeof(float) * 3, h.detailVertCount) + sz(4, h.detailTriCount) +
                           sz(sizeof(dtBVNode), h.bvNodeCount) + sz(sizeof(dtOffMeshConnection), h.offMeshConCount);
    if (expected != size) return "its size does not match its counts";
    const unsigned char* p = data + sz(sizeof(dtMeshHeader), 1);
    const unsigned char* verts = p;
    p += sz(sizeof(float) * 3, h.vertCount);
    const unsigned char* polys = p;
    p += sz(sizeof(dtPoly), h.polyCount);
    p += sz(sizeof(dtLink), h.maxLinkCount);
    const unsigned char* details = p;
    p += sz(sizeof(dtPolyDetail), h.detailMeshCount);
    p += sz(sizeof(float) * 3, h.detailVertCount);
    const unsigned char* tris = p;
    p += sz(4, h.detailTriCount);
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode node;
        std::memcpy(&node, p + sizeof(dtBVNode) * static_cast<std::size_t>(i), sizeof node);
        // A leaf names a polygon, an inner node how many nodes to skip.
        if (node.i >= h.polyCount || -node.i > h.bvNodeCount) return "a search tree node out of range";
    }
    for (int i = 0; i < h.vertCount * 3; ++i) {
        float f;
        std::memcpy(&f, verts + sizeof(float) * static_cast<std::size_t>(i), sizeof f);
        if (!std::isfinite(f)) return "a corner is not a number";
    }
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly poly;
        std::memcpy(&poly, polys + sizeof(dtPoly) * static_cast<std::size_t>(i), sizeof poly);
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) return "a polygon with too many corners";
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= h.vertCount) return "a polygon corner out of range";
            if (!(poly.neis[j] & DT_EXT_LINK) && poly.neis[j] > h.polyCount) return "a neighbour out of range";
        }
        dtPolyDetail d;
        std::memcpy(&d, details + sizeof(dtPolyDetail) * static_cast<std::size_t>(i), sizeof d);
        if (static_cast<int>(d.vertBase) + d.vertCount > h.detailVertCount ||
            static_cast<int>(d.triBase) + d.triCount > h.detailTriCount)
            return "a detail mesh out of range";
        for (int t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[(d.triBase + static_cast<unsigned>(t)) * 4 + static_cast<unsigned>(k)] >= poly.vertCount + d.vertCount)
                    return "a detail triangle out of range";
    }
    return "";
}

}  // namespace

// [SECTION] the cached tile: its key, checking it, loading it
uint64_t NavMesh::input_key(const NavBuildInput& input, const NavSettings& s) {
    KeyHash h;
    h.add(DT_NAVMESH_VERSION);
    h.add(1);  // this baker's own version: raise it when a bake of the same input changes
    h.add(s.agent_radius);
    h.add(s.agent_height);
    h.add(s.agent_climb);
    h.add(s.max_slope_degrees);
    h.add(s.cell_size);
    h.add(s.cell_height);
    h.add_boxes(input.surfaces);
    h.add_boxes(input.obstacles);
    return h.h;
}

std::vector<unsigned char> NavMesh::tile() const {
    const dtMeshTile* tile = std::as_const(*impl_->mesh).getTile(0);
    if (!tile || !tile->data) return {};
    return {tile->data, tile->data + tile->dataSize};
}

std::unique_ptr<NavMesh> NavMesh::from_tile(const std::vector<unsigned char>& tile, const NavSettings& s, std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<NavMesh> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (auto why = check_tile(tile.data(), tile.size()); !why.empty()) return fail(why);
    std::unique_ptr<unsigned char, DataFree> data(static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM)));
    if (!data) return fail("out of memory");
    std::memcpy(data.get(), tile.data(), tile.size());
    auto impl = std::make_unique<Impl>();
    impl->settings = s;
    impl->mesh.reset(dtAllocNavMesh());
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(data.get(), static_cast<int>(tile.size()), DT_TILE_FREE_DATA)))
        return fail("Detour refused the tile");
    data.release();
    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), query_nodes)))
        return fail("navigation queries could not be set up");
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

// [SECTION] queries: nearest point, sliding, paths
std::optional<glm::vec3> NavMesh::nearest_point(glm::vec3 p, glm::vec3 search_extents) const {
    if (!finite(search_extents)) return std::nullopt;
    const glm::vec3 extents = glm::abs(search_extents);
    const auto e = to_dt(extents);
    const auto hit = impl_->snap(p, e.data());
    if (!hit) return std::nullopt;
    // Detour picks among polygons whose bounds touch the box; the point itself may lie outside.
    const glm::vec3 q = from_dt(hit->pos.data());
    if (glm::any(glm::greaterThan(glm::abs(q - p), extents + 1e-4f))) return std::nullopt;
    return q;
}

glm::vec3 NavMesh::move_along_surface(glm::vec3 from, glm::vec3 to) const {
    const auto start = impl_->snap(from, slide_extents);
    if (!start || !finite(to)) return from;
    // The slide is a 2D move; a target at the start's height keeps its search circle honest.
    const float target[3] = {to.x, start->pos[1], to.z};
    float result[3];
    dtPolyRef visited[max_slide_polys];
    int nvisited = 0;
    if (dtStatusFailed(impl_->query->moveAlongSurface(start->ref, start->pos.data(), target, &impl_->filter, result,
                                                      visited, &nvisited, max_slide_polys)) ||
        nvisited == 0)
        return from_dt(start->pos.data());
    float y = result[1];
    if (dtStatusSucceed(impl_->query->getPolyHeight(visited[nvisited - 1], result, &y))) result[1] = y;
    return from_dt(result);
}

std::vector<glm::vec3> NavMesh::find_path(glm::vec3 from, glm::vec3 to) const {
    const auto start = impl_->snap(from, snap_extents);
    const auto end = impl_->snap(to, snap_extents);
    if (!start || !end) return {};
    std::vector<dtPolyRef> polys(max_path_polys);
    int npolys = 0;
    const dtStatus status = impl_->query->findPath(start->ref, end->ref, start->pos.data(), end->pos.data(),
                                                   &impl_->filter, polys.data(), &npolys, max_path_polys);
    if (dtStatusFailed(status) || npolys == 0) return {};
    // A route cut short (unreachable, or too long for the buffers) ends where its last polygon
    // comes nearest the target: findStraightPath clamps the end to that polygon. The corners
    // are at most one per polygon crossed, plus both ends.
    const int max_corners = npolys + 2;
    std::vector<float> corners(static_cast<std::size_t>(max_corners) * 3);
    int ncorners = 0;
    if (dtStatusFailed(impl_->query->findStraightPath(start->pos.data(), end->pos.data(), polys.data(), npolys,
                                                      corners.data(), nullptr, nullptr, &ncorners, max_corners)) ||
        ncorners == 0)
        return {};
    std::vector<glm::vec3> out;
    out.reserve(static_cast<std::size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i) out.push_back(from_dt(&corners[static_cast<std::size_t>(i) * 3]));
    return out;
}

bool NavMesh::has_path(glm::vec3 from, glm::vec3 to, float tolerance) const {
    const std::vector<glm::vec3> path = find_path(from, to);
    return !path.empty() && glm::distance(path.back(), to) <= tolerance;
}

}  // namespace ih
