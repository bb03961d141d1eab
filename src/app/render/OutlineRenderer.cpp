/*
 * Highlights meshes in two blended passes over a frame whose depth the scene has already filled.
 * Both passes walk the same item list and skip items with zero alpha: the first adds light to the
 * sides turned to the camera, the second draws the far sides of copies enlarged by grown(). One
 * shader serves both, with u_back choosing which side survives. The constructor needs a current GL
 * context, since it builds that shader and looks up its uniforms.
 */
#include "app/render/OutlineRenderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace ih {

namespace {

const char* outline_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
void main() {
    vec4 w = u_model * vec4(a_position, 1.0);
    v_world = w.xyz;
    v_normal = u_normal_matrix * a_normal;
    gl_Position = u_view_proj * w;
}
)";

// The shapes are drawn two-sided with no reliable winding, so the side is told by the normal.
const char* outline_fragment = R"(
in vec3 v_world;
in vec3 v_normal;
uniform vec3 u_camera;
uniform vec4 u_color;
uniform float u_back;
out vec4 frag;
void main() {
    bool facing = dot(v_normal, u_camera - v_world) > 0.0;
    if (facing == (u_back > 0.5)) discard;
    frag = u_color;
}
)";

}  // namespace

OutlineRenderer::OutlineRenderer(const GlslDialect& dialect) {
    shader_.build(dialect, "outline", outline_vertex, outline_fragment);
    view_proj_ = shader_.uniform("u_view_proj");
    camera_ = shader_.uniform("u_camera");
    model_ = shader_.uniform("u_model");
    normal_ = shader_.uniform("u_normal_matrix");
    color_ = shader_.uniform("u_color");
    back_ = shader_.uniform("u_back");
}

glm::mat4 OutlineRenderer::grown(const glm::mat4& matrix, float margin) {
    glm::vec3 factor(1.0f);
    for (int axis = 0; axis < 3; ++axis) {
        float length = glm::length(glm::vec3(matrix[axis]));
        if (length > 1e-4f) factor[axis] = 1.0f + 2.0f * margin / length;
    }
    return glm::scale(matrix, factor);
}

void OutlineRenderer::draw(const std::vector<MeshItem>& items, SceneRenderer& meshes, const CameraView& camera,
                           glm::ivec2 viewport, float pulse) {
    if (items.empty()) return;
    glViewport(0, 0, viewport.x, viewport.y);
    glEnable(GL_DEPTH_TEST);
    // The glow redraws faces at the depth the scene stored for them, which a strict less-than test
    // would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    shader_.use();
    glm::mat4 view_proj = camera.projection * camera.view;
    glUniformMatrix4fv(view_proj_, 1, GL_FALSE, &view_proj[0][0]);
    glUniform3fv(camera_, 1, &camera.position[0]);
    auto draw_one = [&](const MeshItem& item, const glm::mat4& matrix) {
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(matrix)));
        glUniformMatrix4fv(model_, 1, GL_FALSE, &matrix[0][0]);
        glUniformMatrix3fv(normal_, 1, GL_FALSE, &normal[0][0]);
        meshes.mesh(item).draw();
    };

    // The glow: the object's own faces, lit up.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glUniform1f(back_, 0.0f);
    glUniform4f(color_, 1.0f, 0.72f, 0.25f, 0.12f + 0.22f * pulse);
    for (const MeshItem& item : items)
        if (item.color.a > 0.0f) draw_one(item, item.matrix);

    // The rim: the far side of a slightly larger copy, seen only past the object's edges. A few
    // pixels wide at any distance.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUniform1f(back_, 1.0f);
    glUniform4f(color_, 1.0f, 0.80f, 0.30f, 0.75f + 0.25f * pulse);
    float pixels_per_metre_at_1 = viewport.y * 0.5f * camera.projection[1][1];
    for (const MeshItem& item : items) {
        if (item.color.a <= 0.0f) continue;
        glm::vec3 centre = 0.5f * (item.bounds_min + item.bounds_max);
        float distance = std::max(0.3f, glm::length(centre - camera.position));
        // Three pixels turned into metres: at 935 pixels per metre at distance 1, an object 5 m
        // away gets about 0.016. The lower clamp makes the rim wider than that up close, the upper
        // one thinner far off.
        float margin = std::clamp(3.0f * distance / std::max(1.0f, pixels_per_metre_at_1), 0.01f, 0.15f);
        draw_one(item, grown(item.matrix, margin));
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace ih
