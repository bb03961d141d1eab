/*
 * Makes, reuses and reads back an off-screen buffer with colour and depth. bind() comes first and
 * leaves the buffer bound for drawing; resolve() or resolve_into() then hands the colour on.
 * Without multisampling the drawing lands directly in texture_; with it, in renderbuffers that a
 * resolve must copy into texture_ before it is read. samples_ tells the two layouts apart, for
 * freeing as well as for reading.
 */
#include "app/render/SceneTarget.h"

#include <algorithm>
#include <cmath>

#include "app/render/FramebufferCheck.h"

namespace ih {

// Goes back to the state before the first bind(), except that failed_ stays set. The names are
// zeroed, so a second call deletes nothing.
void SceneTarget::release() {
    GLuint fbos[] = {fbo_, texture_fbo_};
    for (GLuint f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    // Without multisampling colour_ holds the texture's name, which must not be deleted as a
    // renderbuffer; it goes with texture_ below.
    GLuint buffers[] = {depth_, samples_ > 0 ? colour_ : 0u};
    for (GLuint b : buffers)
        if (b) glDeleteRenderbuffers(1, &b);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_fbo_ = colour_ = depth_ = texture_ = 0;
    size_ = glm::ivec2(0);
    samples_ = 0;
}

// Keeps the viewport's shape and brings its area down to about scene_pixels: 1920 by 1080 with
// 518400 pixels gives a scale of sqrt(0.25) = 0.5, so 960 by 540. A limit of 0 or less means none,
// and the view is never scaled up.
glm::ivec2 SceneTarget::scene_size(glm::ivec2 viewport, const RenderQuality& quality) {
    if (quality.scene_pixels <= 0) return viewport;
    float area = static_cast<float>(viewport.x) * static_cast<float>(viewport.y);
    float scale = std::sqrt(static_cast<float>(quality.scene_pixels) / std::max(area, 1.0f));
    if (scale >= 0.999f) return viewport;
    return glm::max(glm::ivec2(glm::vec2(viewport) * scale + 0.5f), glm::ivec2(1));
}

bool SceneTarget::bind(glm::ivec2 size, const RenderQuality& quality) {
    if (failed_) return false;
    int samples = 0;
    if (quality.msaa_samples > 1) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = std::min(quality.msaa_samples, static_cast<int>(most));
        if (samples <= 1) samples = 0;
    }
    // Compares the count after the driver's limit: a wish for 8 samples on a driver that allows 4
    // still finds its buffer of 4.
    if (fbo_ && size == size_ && samples == samples_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return true;
    }
    release();
    auto storage = [&](GLuint& rb, GLenum format, GLsizei n) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (n > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, size.x, size.y);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    };
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // This storage cannot be resized, so another size needs a new texture, hence the release()
    // above.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
    // Stretched to the window by the pass that reads it: one bilinear lookup a window pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    bool ok = true;
    if (samples > 0) {
        storage(colour_, GL_RGBA8, samples);
        glGenFramebuffers(1, &texture_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, texture_fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        ok = FramebufferCheck::complete(GL_RGBA8, 0);
    } else {
        colour_ = texture_;
    }
    // Depth takes the colour's sample count; a framebuffer with mixed counts is incomplete.
    storage(depth_, GL_DEPTH_COMPONENT24, samples);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (samples > 0) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    else glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    ok = ok && FramebufferCheck::complete(GL_RGBA8, GL_DEPTH_COMPONENT24, samples);
    // Recorded before the result is looked at, because release() reads samples_ to know what
    // colour_ is.
    size_ = size;
    samples_ = samples;
    if (ok) return true;
    release();
    // Without multisampling, then not at all: the view is then drawn straight into the window.
    if (samples > 0) {
        RenderQuality plain = quality;
        plain.msaa_samples = 0;
        return bind(size, plain);
    }
    failed_ = true;
    return false;
}

// When multisampled this changes the read and draw bindings, so the caller binds its own target
// afterwards. Depth is not copied.
GLuint SceneTarget::resolve() {
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, texture_fbo_);
        glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    return texture_;
}

void SceneTarget::resolve_into(GLuint fbo, glm::ivec2 size) {
    resolve();
    // A multisampled buffer cannot be stretched by a blit, so the copy starts from the
    // single-sampled picture.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, samples_ > 0 ? texture_fbo_ : fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, size == size_ ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, size.x, size.y);
}

}  // namespace ih
