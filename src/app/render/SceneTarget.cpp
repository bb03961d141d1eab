#include "app/render/SceneTarget.h"

#include <algorithm>
#include <cmath>

namespace ih {

void SceneTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (resolve_fbo_) glDeleteFramebuffers(1, &resolve_fbo_);
    GLuint buffers[] = {colour_, depth_, resolve_colour_};
    for (GLuint b : buffers)
        if (b) glDeleteRenderbuffers(1, &b);
    fbo_ = resolve_fbo_ = colour_ = depth_ = resolve_colour_ = 0;
    size_ = glm::ivec2(0);
    samples_ = 0;
}

glm::ivec2 SceneTarget::scene_size(glm::ivec2 viewport, const RenderQuality& quality) {
    if (quality.scene_pixels <= 0) return viewport;
    float area = static_cast<float>(viewport.x) * static_cast<float>(viewport.y);
    float scale = std::sqrt(static_cast<float>(quality.scene_pixels) / std::max(area, 1.0f));
    if (scale >= 0.999f) return viewport;
    return glm::max(glm::ivec2(glm::vec2(viewport) * scale + 0.5f), glm::ivec2(1));
}

bool SceneTarget::bind(glm::ivec2 size, glm::ivec2 window, RenderQuality& quality) {
    window_ = window;
    int wanted = quality.msaa_samples;
    if (wanted <= 0 && size == window_) {
        release();
        return false;
    }
    if (fbo_ && size == size_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return true;
    }
    release();
    GLsizei samples = 0;
    if (wanted > 1) {
        GLint max_samples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
        samples = std::min(wanted, static_cast<int>(max_samples));
        if (samples <= 1) samples = 0;
    }
    if (samples == 0 && size == window_) return false;
    auto storage = [&](GLuint& rb, GLenum format, GLsizei n) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (n > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, size.x, size.y);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    };
    storage(colour_, GL_RGBA8, samples);
    storage(depth_, GL_DEPTH_COMPONENT24, samples);
    bool ok = true;
    if (samples > 0) {
        storage(resolve_colour_, GL_RGBA8, 0);
        glGenFramebuffers(1, &resolve_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_colour_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (!ok || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // This driver cannot: draw straight into the window rather than not at all.
        release();
        quality.msaa_samples = 0;
        quality.scene_pixels = 0;
        return false;
    }
    size_ = size;
    samples_ = samples;
    return true;
}

void SceneTarget::resolve(GLuint window_fbo) {
    GLuint from = fbo_;
    if (samples_ > 0) {
        // Through a plain buffer of the same size and format: OpenGL ES resolves only between
        // equal ones.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
        glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        from = resolve_fbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window_fbo);
    bool scaled = size_ != window_;
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, window_.x, window_.y, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, window_fbo);
    glViewport(0, 0, window_.x, window_.y);
}

}  // namespace ih
