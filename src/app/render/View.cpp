/*
 * Tests boxes against the six clip planes and derives a frame's shared matrix and mirroring from
 * its camera.
 */
#include "app/render/View.h"

namespace ih {

bool outside(const glm::mat4& view_proj, glm::vec3 lo, glm::vec3 hi) {
    int beyond[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        glm::vec4 c = view_proj * glm::vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f);
        beyond[0] += c.x < -c.w;
        beyond[1] += c.x > c.w;
        beyond[2] += c.y < -c.w;
        beyond[3] += c.y > c.w;
        beyond[4] += c.z < -c.w;
        beyond[5] += c.z > c.w;
    }
    // All eight corners must be beyond the same plane. A box past a frustum edge may therefore
    // count as inside, but a visible one is not dropped.
    for (int b : beyond)
        if (b == 8) return true;
    return false;
}

View::View(const CameraView& camera, glm::ivec2 size)
    : camera_(camera), size_(size), view_proj_(camera.projection * camera.view),
      mirrored_(glm::determinant(glm::mat3(camera.view)) < 0.0f) {}

}  // namespace ih
