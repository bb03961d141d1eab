#include "app/render/ViewMath.h"

#include <glm/gtc/matrix_transform.hpp>

namespace ih {

glm::mat4 view_matrix(const glm::mat4& camera_world) {
    // Keep rotation and position only: a scaled parent must not squash the view.
    glm::mat4 rigid(1.0f);
    for (int c = 0; c < 3; ++c) rigid[c] = glm::vec4(glm::normalize(glm::vec3(camera_world[c])), 0.0f);
    rigid[3] = camera_world[3];
    // The engine's +Z forward becomes GL's -Z: mirror Z after moving into the camera's frame.
    // The mirror turns the engine's left-handed frame into GL's right-handed one, so +X stays right.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(rigid);
}

glm::mat4 projection_matrix(float fov_y_degrees, float aspect, float near_plane, float far_plane) {
    return glm::perspective(glm::radians(fov_y_degrees), aspect, near_plane, far_plane);
}

glm::mat4 mesh_matrix(const glm::mat4& object_world, glm::vec3 centre, glm::vec3 size) {
    return glm::scale(glm::translate(object_world, centre), size);
}

}  // namespace ih
