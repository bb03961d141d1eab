/*
 * Renders the depth of shadow casters from the sun into a texture and returns the matrix that
 * leads from the world into it. Each update() fits the light around the camera, then compares a
 * hash of the light and the casters with the one kept from the last drawing, and calls draw() only
 * when they differ, the map was invalidated or the quality wants it every frame. set_size() has to
 * run before the first update(), since it makes the texture and attaches it to the framebuffer.
 */
#include "app/render/ShadowPass.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "app/render/SceneLight.h"
#include "app/render/View.h"

namespace ih {

namespace {

const char* depth_vertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * u_model * vec4(a_position, 1.0); }
)";

// The colour goes nowhere, as the framebuffer has no colour buffer; only the depth is kept.
const char* depth_fragment = R"(
out vec4 frag;
void main() { frag = vec4(1.0); }
)";

// Folds every shadow caster's shape and matrix into one number: equal numbers, equal shadows.
uint64_t caster_signature(const SceneItems& items, const glm::mat4& light, bool posed_cast) {
    // Each byte is xored in and the sum multiplied, so the order of the casters counts too. The
    // light goes in first: when the fitted box moves, the map is redrawn even if no caster did.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t size) {
        auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    mix(&light[0][0], sizeof light);
    for (auto& m : items.meshes) {
        // Has to skip the same meshes as draw() does for a kept map; a posed figure counted here
        // would force a redraw with each movement.
        if (!m.casts_shadow || m.color.a <= 0.0f || (m.posed && !posed_cast)) continue;
        mix(&m.shape, sizeof m.shape);
        mix(&m.matrix[0][0], sizeof m.matrix);
    }
    return h;
}

}  // namespace

ShadowPass::ShadowPass(const GlslDialect& dialect) {
    depth_.build(dialect, "depth", depth_vertex, depth_fragment);
    model_ = depth_.uniform("u_model");
    view_proj_ = depth_.uniform("u_view_proj");
    glGenFramebuffers(1, &fbo_);
}

ShadowPass::~ShadowPass() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
}

void ShadowPass::set_size(int size) {
    // Comes before the early return, so the map is redrawn even when its size stays.
    valid_ = false;
    if (texture_ && size == size_) return;
    size_ = size;
    if (texture_) glDeleteTextures(1, &texture_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // 16 bits part the light's depth finer than the bias does, in half the memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of a comparison, 1 where the tested depth is at most the stored
    // one, instead of the depth itself. OpenGL ES 3.0 allows linear filtering of a depth texture
    // only in this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // Without a colour attachment, desktop GL 3.3 counts the framebuffer as complete only with its
    // draw and read buffers set to none.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

glm::mat4 ShadowPass::update(const SceneItems& items, glm::vec3 camera, const RenderQuality& quality, bool picture,
                             MeshLibrary& meshes) {
    // A map kept across frames covers a fixed stretch around the camera that moves in steps, so
    // walking about does not redraw it every frame.
    glm::vec3 fit_centre = camera;
    // Snaps each axis to the middle of a cell 8 wide: 13 and 15.9 both give 12, 16 gives 20, -3
    // gives -4. The centre is thus at most 4 away from the camera.
    if (!quality.shadow_every_frame) fit_centre = glm::floor(camera / 8.0f) * 8.0f + 4.0f;
    glm::mat4 light = fit_light(items, fit_centre);
    uint64_t signature = quality.shadow_every_frame || picture ? 0 : caster_signature(items, light, false);
    if (picture) {
        // Sends every point to (0, 0, 2, 1), whose depth of 2 lies past the far limit of 1.
        // Neither signature_ nor valid_ is touched.
        light = glm::mat4(0.0f);
        light[3] = glm::vec4(0.0f, 0.0f, 2.0f, 1.0f);
    } else if (quality.shadow_every_frame || !valid_ || signature != signature_) {
        draw(items, light, quality, meshes);
        signature_ = signature;
        valid_ = true;
    }
    return light;
}

glm::mat4 ShadowPass::fit_light(const SceneItems& items, glm::vec3 camera) const {
    // The map covers what is near the camera, so a huge ground does not blur it.
    glm::vec3 lo(1e30f), hi(-1e30f);
    // Limits the box to 40 each way: a ground from -500 to 500 with the centre at x = 12 counts
    // from -28 to 52. All meshes are taken, not just casters, so the surfaces that receive shadows
    // are covered too.
    glm::vec3 reach(40.0f);
    for (auto& m : items.meshes) {
        lo = glm::min(lo, glm::max(m.bounds_min, camera - reach));
        hi = glm::max(hi, glm::min(m.bounds_max, camera + reach));
    }
    // Holds when there are no meshes, or when they all lie too far off along x. The next line
    // closes the box on axes where only y or z came out reversed.
    if (lo.x > hi.x) return glm::mat4(1.0f);
    lo = glm::min(lo, hi);
    glm::vec3 centre = 0.5f * (lo + hi);
    // Half the diagonal, so the box fits whatever way the sun looks at it. A box of 80 a side
    // gives about 69.3, which puts the far plane at about 277.
    float radius = std::max(1.0f, 0.5f * glm::length(hi - lo));
    glm::vec3 sun = scene_light::sun_direction();
    // lookAt breaks down when the up vector runs along the view, so a nearly vertical sun takes z
    // as up.
    glm::mat4 view = glm::lookAt(centre + sun * radius * 2.0f, centre, std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 4.0f);
    return proj * view;
}

// Leaves its own framebuffer and viewport bound and face culling off; the caller sets what it
// needs next. Depth testing and depth writes must be on beforehand, as the clear obeys the depth
// mask too.
void ShadowPass::draw(const SceneItems& items, const glm::mat4& light, const RenderQuality& quality, MeshLibrary& meshes) {
    // The pointers lead into `items` and are used only within this call.
    casters_.clear();
    for (auto& m : items.meshes) {
        // A map kept across frames would be redrawn every frame for a figure at work.
        if (!m.casts_shadow || (m.posed && !quality.shadow_every_frame) || m.color.a <= 0.0f) continue;
        if (outside(light, m.bounds_min, m.bounds_max)) continue;
        casters_.push_back(&m);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the sun, more on steep slopes, so that a lit surface does
    // not shadow itself.
    glPolygonOffset(1.5f, 3.0f);
    depth_.use();
    glUniformMatrix4fv(view_proj_, 1, GL_FALSE, &light[0][0]);
    glDisable(GL_CULL_FACE);
    for (const MeshItem* m : casters_) {
        glUniformMatrix4fv(model_, 1, GL_FALSE, &m->matrix[0][0]);
        meshes.mesh(*m).draw();
    }
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace ih
