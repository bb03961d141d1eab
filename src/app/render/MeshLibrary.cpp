/*
 * Builds and owns the GPU meshes and picks one for each item to draw. Fixed shapes come from the
 * constructor, round ones are replaced when their number of sides changes, and capsules are added
 * on demand. A reference to a round mesh or capsule holds only until that change.
 */
#include "app/render/MeshLibrary.h"

#include <algorithm>
#include <cmath>

namespace ih {

MeshLibrary::MeshLibrary(int round_segments) {
    shapes_.emplace(Shape::Box, GpuMesh(box_vertices()));
    shapes_.emplace(Shape::Plane, GpuMesh(plane_vertices()));
    shapes_.emplace(Shape::Dumbbell, GpuMesh(dumbbell_vertices()));
    shapes_.emplace(Shape::Dumbbells, GpuMesh(dumbbell_row_vertices(5)));
    set_round_segments(round_segments);
}

void MeshLibrary::set_round_segments(int round_segments) {
    if (round_segments == round_segments_) return;
    round_segments_ = round_segments;
    int n = std::max(round_segments, 8);
    // Erased first because emplace leaves an existing key as it is.
    shapes_.erase(Shape::Cylinder);
    shapes_.erase(Shape::Sphere);
    shapes_.emplace(Shape::Cylinder, GpuMesh(cylinder_vertices(n)));
    shapes_.emplace(Shape::Sphere, GpuMesh(sphere_vertices(n, n / 2 + 2)));
    // Limbs and knobs are a few pixels across: a dozen sides are as round as 32 there.
    int few = std::min(n, 12);
    small_shapes_.clear();
    small_shapes_.emplace(Shape::Cylinder, GpuMesh(cylinder_vertices(few)));
    small_shapes_.emplace(Shape::Sphere, GpuMesh(sphere_vertices(few, few / 2 + 1)));
    capsules_.clear();
}

const GpuMesh& MeshLibrary::mesh(const MeshItem& item) {
    if (item.shape != Shape::Capsule) {
        if (item.small)
            if (auto it = small_shapes_.find(item.shape); it != small_shapes_.end()) return it->second;
        return shapes_.at(item.shape);
    }
    // A ratio of 2.34 becomes key 23 and shares the mesh of height 2.3; above 20 the mesh stays at
    // 20. Small items have fewer sides and so need a key of their own, here -23.
    int key = static_cast<int>(std::lround(std::min(item.capsule_ratio, 20.0f) * 10.0f));
    if (item.small) key = -key;
    auto it = capsules_.find(key);
    if (it == capsules_.end()) {
        int n = std::max(round_segments_, 8);
        if (item.small) n = std::min(n, 12);
        it = capsules_.emplace(key, GpuMesh(capsule_vertices(0.5f, std::abs(key) / 10.0f, n, std::max(n / 4, 2)))).first;
    }
    return it->second;
}

}  // namespace ih
