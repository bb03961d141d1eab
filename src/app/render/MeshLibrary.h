#pragma once
// The GPU shapes every pass draws meshes with, made once: the unit box, plane and dumbbells,
// round shapes with the quality's number of sides (fewer for limbs and knobs), and a capsule
// for each height-to-width ratio met, made the first time it is drawn.
#include <map>

#include "app/render/GpuMesh.h"
#include "app/render/SceneGather.h"

namespace ih {

class MeshLibrary {
public:
    explicit MeshLibrary(int round_segments);

    // Remakes the round shapes; the same count keeps them.
    void set_round_segments(int round_segments);
    const GpuMesh& mesh(const MeshItem& item);

private:
    int round_segments_ = 0;
    std::map<Shape, GpuMesh> shapes_, small_shapes_;
    std::map<int, GpuMesh> capsules_;  // by ratio in tenths; negative for small ones
};

}  // namespace ih
