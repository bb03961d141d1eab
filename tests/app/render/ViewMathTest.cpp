/*
 * Checks the camera and mesh matrices by sending known points through them and looking at where
 * they land. camera_at() builds a camera's world matrix, and ndc() turns it into a view, projects
 * a point and divides by w. The tests compare signs, or two results with each other, more than
 * exact screen positions.
 */
#include <gtest/gtest.h>

#include "app/render/ViewMath.h"
#include "platform/scene/Transform.h"

namespace ih {
namespace {

// Where a world point lands in normalised device coordinates (x right, y up).
glm::vec3 ndc(const glm::mat4& camera_world, glm::vec3 p) {
    glm::vec4 clip = projection_matrix(60, 16.0f / 9.0f, 0.1f, 100) * view_matrix(camera_world) * glm::vec4(p, 1);
    return glm::vec3(clip) / clip.w;
}

// Pitch is negated so that a positive one looks up: at 20, a point level with the camera must land
// below the middle.
glm::mat4 camera_at(glm::vec3 position, float yaw, float pitch = 0) {
    return glm::translate(glm::mat4(1), position) * glm::mat4_cast(quat_from_euler_degrees({-pitch, yaw, 0}));
}

TEST(ViewMath, ThingsRightOfAndAboveTheCameraAppearRightAndUp) {
    struct Case {
        const char* what;
        glm::mat4 camera;
        glm::vec3 point;
        float x_sign, y_sign;
    };
    // The "moved away" point is (1, 0, 5) from its camera, the same offset as in "ahead and
    // right".
    const Case cases[] = {
        {"ahead and right", camera_at({0, 0, 0}, 0), {1, 0, 5}, +1, 0},
        {"ahead and left", camera_at({0, 0, 0}, 0), {-1, 0, 5}, -1, 0},
        {"ahead and up", camera_at({0, 0, 0}, 0), {0, 1, 5}, 0, +1},
        {"turned right, +Z is now on the left", camera_at({0, 0, 0}, 90), {5, 0, 1}, -1, 0},
        {"moved away", camera_at({10, 2, -3}, 0), {11, 2, 2}, +1, 0},
        {"looking up, the horizon drops", camera_at({0, 0, 0}, 0, 20), {0, 0, 5}, 0, -1},
    };
    for (const Case& c : cases) {
        glm::vec3 p = ndc(c.camera, c.point);
        EXPECT_GT(p.z, -1.0f) << c.what;  // in front of the near plane
        EXPECT_LT(p.z, 1.0f) << c.what;
        if (c.x_sign != 0) EXPECT_GT(p.x * c.x_sign, 0.05f) << c.what;
        else EXPECT_NEAR(p.x, 0.0f, 1e-4) << c.what;
        if (c.y_sign != 0) EXPECT_GT(p.y * c.y_sign, 0.05f) << c.what;
        else EXPECT_NEAR(p.y, 0.0f, 1e-4) << c.what;
    }
    // Behind the camera is clipped away.
    glm::vec4 clip = projection_matrix(60, 1, 0.1f, 100) * view_matrix(camera_at({0, 0, 0}, 0)) * glm::vec4(0, 0, -5, 1);
    // Dividing by a negative w would mirror the point back into view, so w itself is tested.
    EXPECT_LT(clip.w, 0.0f);
}

TEST(ViewMath, AScaledParentDoesNotSquashTheView) {
    // The three scales differ, so any that leaked into the view would shift the point.
    glm::mat4 scaled = camera_at({0, 0, 0}, 30) * glm::scale(glm::mat4(1), glm::vec3(3, 0.5f, 2));
    glm::mat4 plain = camera_at({0, 0, 0}, 30);
    glm::vec3 p(1, 2, 6);
    glm::vec3 a = ndc(scaled, p), b = ndc(plain, p);
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
}

TEST(ViewMath, MeshMatrixPlacesTheUnitShapeAtItsCentreAndSize) {
    // The corner (0.5, 0.5, 0.5) is sized to (0.5, 0.5, 1.5), centred to (0.5, 1, 1.5), doubled to
    // (1, 2, 3) and moved to (6, 2, 3).
    glm::mat4 object = glm::translate(glm::mat4(1), glm::vec3(5, 0, 0)) * glm::scale(glm::mat4(1), glm::vec3(2));
    glm::mat4 m = mesh_matrix(object, {0, 0.5f, 0}, {1, 1, 3});
    glm::vec3 top_far = glm::vec3(m * glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_NEAR(top_far.x, 6.0f, 1e-5);
    EXPECT_NEAR(top_far.y, 2.0f, 1e-5);
    EXPECT_NEAR(top_far.z, 3.0f, 1e-5);
}

}  // namespace
}  // namespace ih
