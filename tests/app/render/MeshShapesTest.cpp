#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "app/render/MeshShapes.h"

namespace ih {
namespace {

// The renderer culls the far sides of closed shapes, so each of their triangles must wind the
// same way about its outward normal; one wound the other way is a hole in the drawn shape.
TEST(MeshShapes, ClosedShapesWindEveryTriangleOutward) {
    const std::pair<std::string, std::vector<MeshVertex>> shapes[] = {
        {"box", box_vertices()},
        {"cylinder 16", cylinder_vertices(16)},
        {"cylinder 32", cylinder_vertices(32)},
        {"sphere", sphere_vertices(16, 10)},
        {"capsule", capsule_vertices(0.5f, 2.5f, 16, 4)},
        {"dumbbell", dumbbell_vertices()},
        {"dumbbells", dumbbell_row_vertices(5)},
    };
    for (const auto& [name, v] : shapes) {
        ASSERT_EQ(v.size() % 3, 0u) << name;
        int inward = 0, counted = 0;
        for (size_t i = 0; i < v.size(); i += 3) {
            glm::vec3 face = glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position);
            if (glm::length(face) < 1e-7f) continue;  // the poles' slivers
            ++counted;
            if (glm::dot(face, v[i].normal + v[i + 1].normal + v[i + 2].normal) <= 0.0f) ++inward;
        }
        EXPECT_GT(counted, 0) << name;
        EXPECT_EQ(inward, 0) << name << ": " << inward << " of " << counted << " triangles wind inward";
    }
}

}  // namespace
}  // namespace ih
