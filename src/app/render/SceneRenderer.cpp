#include "app/render/SceneRenderer.h"

namespace ih {

SceneRenderer::SceneRenderer(const GlslDialect& dialect, const RenderQuality& quality)
    : quality_(quality), meshes_(quality.round_segments), shadows_(dialect), scene_(dialect) {
    particles_.init(dialect);
    texts_.init(dialect);
    scene_.build(quality);
    shadows_.set_size(quality.shadow_size);
}

void SceneRenderer::set_quality(const RenderQuality& quality) {
    if (quality.shadow_taps != quality_.shadow_taps || quality.plain_fog_and_sky != quality_.plain_fog_and_sky)
        scene_.build(quality);
    shadows_.set_size(quality.shadow_size);
    meshes_.set_round_segments(quality.round_segments);
    if (quality.msaa_samples != quality_.msaa_samples) target_.release();
    quality_ = quality;
}

void SceneRenderer::render(const SceneItems& items, const CameraView& camera, glm::ivec2 viewport, const Fonts& fonts, GLuint atlas,
                           const glm::vec4* clear) {
    GLint default_fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &default_fbo);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    bool picture = clear != nullptr;
    glm::mat4 light = shadows_.update(items, camera.position, quality_, picture, meshes_);

    glm::ivec2 size = SceneTarget::scene_size(viewport, quality_);
    bool offscreen = target_.bind(size, viewport, quality_);
    if (!offscreen) {
        size = viewport;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(default_fbo));
    }
    glViewport(0, 0, size.x, size.y);
    if (clear) glClearColor(clear->r, clear->g, clear->b, clear->a);
    else glClearColor(0.8f, 0.87f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    View view(camera, size);
    draws_.gather(items, view);
    float shadow_texel = 1.0f / static_cast<float>(quality_.shadow_size);
    scene_.draw(draws_, items.room, view, light, shadows_.texture(), shadow_texel, !picture, meshes_);
    texts_.draw(items.texts, fonts, atlas, view.view_proj(), camera.position);
    particles_.draw(items.particles, view.view_proj(), camera.right, camera.up);
    glBindVertexArray(0);
    if (overlay) overlay(size);
    glDisable(GL_DEPTH_TEST);
    if (offscreen) target_.resolve(static_cast<GLuint>(default_fbo));
}

}  // namespace ih
