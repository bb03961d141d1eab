#pragma once
// Triangle lists of the Mesh shapes, each filling the unit box (-0.5..0.5 on every axis; the
// plane lies at y = 0 facing up). The closed shapes wind counter-clockwise seen from outside,
// so the renderer skips their far sides; the plane is drawn from both.
#include <glm/glm.hpp>
#include <vector>

#include "platform/visual/Mesh.h"

namespace ih {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

using Shape = MeshShape;

std::vector<MeshVertex> box_vertices();
std::vector<MeshVertex> plane_vertices();
std::vector<MeshVertex> cylinder_vertices(int segments);
std::vector<MeshVertex> sphere_vertices(int segments, int rings);
// A hexagonal dumbbell lying along X: a head at each end, the handle between.
std::vector<MeshVertex> dumbbell_vertices();
// `count` of them side by side along X, as they lie on a rack: one shape, one draw.
std::vector<MeshVertex> dumbbell_row_vertices(int count);
// A capsule `height` tall, `radius` wide, standing on y; not unit-sized, since its caps must
// stay round whatever its proportions.
std::vector<MeshVertex> capsule_vertices(float radius, float height, int segments, int rings);

}  // namespace ih
