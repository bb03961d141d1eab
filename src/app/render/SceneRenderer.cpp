/*
 * Draws gathered scene items into the framebuffer bound by the caller, as the window's view or as
 * a picture of its own. Both ways update the shadow map first, choose a target, then share
 * draw_passes, which draws meshes and sky, then labels, then particles. The shadows, meshes and
 * draw list are shared between the two, and the caller's framebuffer is bound again at the end of
 * a view.
 */
#include "app/render/SceneRenderer.h"

namespace ih {

namespace {

// Clearing obeys the scissor box and the depth mask, so state left by other drawing would spoil
// the clear. LEQUAL lets the sky, at depth 1.0, pass against the cleared depth of 1.0.
void begin_3d() {
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

GLuint bound_framebuffer() {
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    return static_cast<GLuint>(fbo);
}

}  // namespace

SceneRenderer::SceneRenderer(const GlslDialect& dialect, const RenderQuality& quality, const PatternPictures& patterns)
    : quality_(quality), meshes_(quality.round_segments), shadows_(dialect), scene_(dialect, patterns) {
    particles_.init(dialect);
    texts_.init(dialect);
    scene_.build(quality);
    shadows_.set_size(quality.shadow_size);
}

void SceneRenderer::set_quality(const RenderQuality& quality) {
    // Compared before quality_ is overwritten: only these two settings are built into the
    // programs. Sample count and pixel limit are read from quality_ at the next draw.
    if (quality.shadow_taps != quality_.shadow_taps || quality.plain_fog_and_sky != quality_.plain_fog_and_sky)
        scene_.build(quality);
    shadows_.set_size(quality.shadow_size);
    meshes_.set_round_segments(quality.round_segments);
    quality_ = quality;
}

GLuint SceneRenderer::render_view(const SceneItems& items, const CameraView& camera, glm::ivec2 window, const Fonts& fonts,
                                  GLuint atlas) {
    // Asked before the shadow pass and targets can change the binding.
    GLuint window_fbo = bound_framebuffer();
    begin_3d();
    glm::mat4 light = shadows_.update(items, camera.position, quality_, false, meshes_);
    glm::ivec2 size = SceneTarget::scene_size(window, quality_);
    // Its own buffer only to be stretched or to smooth its edges: else straight into the window.
    bool own = (size != window || quality_.msaa_samples > 0) && view_target_.bind(size, quality_);
    // Also reached when the target could not be bound: the scene then goes to the window at full
    // size.
    if (!own) {
        size = window;
        glBindFramebuffer(GL_FRAMEBUFFER, window_fbo);
    }
    draw_passes(items, camera, size, fonts, atlas, light, nullptr);
    // 0 tells the caller that the view is already in the window and there is no texture to stretch
    // over it.
    GLuint texture = own ? view_target_.resolve() : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, window_fbo);
    return texture;
}

void SceneRenderer::render_picture(const SceneItems& items, const CameraView& camera, glm::ivec2 size, const Fonts& fonts,
                                   const glm::vec4& clear) {
    GLuint picture_fbo = bound_framebuffer();
    begin_3d();
    glm::mat4 light = shadows_.update(items, camera.position, quality_, true, meshes_);
    // Through a buffer of its own only to smooth its edges.
    bool own = quality_.msaa_samples > 0 && picture_target_.bind(size, quality_);
    // Bound again because the shadow update or a failed bind may have left another framebuffer.
    if (!own) glBindFramebuffer(GL_FRAMEBUFFER, picture_fbo);
    draw_passes(items, camera, size, fonts, 0, light, &clear);
    if (own) picture_target_.resolve_into(picture_fbo, size);
}

void SceneRenderer::draw_passes(const SceneItems& items, const CameraView& camera, glm::ivec2 size, const Fonts& fonts,
                                GLuint atlas, const glm::mat4& light, const glm::vec4* clear) {
    glViewport(0, 0, size.x, size.y);
    // A given clear colour also marks a picture, which gets no sky.
    if (clear) glClearColor(clear->r, clear->g, clear->b, clear->a);
    else glClearColor(0.8f, 0.87f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    View view(camera, size);
    draws_.gather(items, view);
    // One texel's width in texture coordinates: 1/2048 for a 2048 map. It must match the size last
    // given to set_size.
    float shadow_texel = 1.0f / static_cast<float>(quality_.shadow_size);
    scene_.draw(draws_, items.room, view, light, shadows_.texture(), shadow_texel, !clear, meshes_);
    // Labels and particles come after the solid meshes, whose depth can then hide them.
    texts_.draw(items.texts, fonts, atlas, view.view_proj(), camera.position);
    particles_.draw(items.particles, view.view_proj(), camera.right, camera.up);
    glBindVertexArray(0);
    // Runs with the target still bound and depth testing still on, and gets the size drawn, which
    // may be smaller than the window.
    if (overlay) overlay(size);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace ih
