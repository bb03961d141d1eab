#pragma once
// Matrices between the engine's frame (forward +Z, right +X, up +Y) and GL's clip space
// (the camera looks down -Z). Pure maths, tested without a screen.
#include <glm/glm.hpp>

namespace ih {

// View matrix for a camera whose world matrix is `camera_world` (scale ignored).
glm::mat4 view_matrix(const glm::mat4& camera_world);
glm::mat4 projection_matrix(float fov_y_degrees, float aspect, float near_plane, float far_plane);
// A Mesh's matrix: the object's world matrix, then the mesh's centre and size in local space.
glm::mat4 mesh_matrix(const glm::mat4& object_world, glm::vec3 centre, glm::vec3 size);

}  // namespace ih
