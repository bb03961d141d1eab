/*
 * Remembers the driver's verdict on each kind of framebuffer in one map shared by the whole
 * program; ask_early() fills it through complete() with a throwaway framebuffer.
 */
#include "app/render/FramebufferCheck.h"

namespace ih {

std::map<uint64_t, bool>& FramebufferCheck::answers() {
    static std::map<uint64_t, bool> kept;
    return kept;
}

bool FramebufferCheck::complete(GLenum colour, GLenum depth, int samples) {
    // Samples take the low 16 bits, depth starts at bit 16 and colour at bit 40: 0x8058, 0x81A6
    // and 4 give 0x80580081A60004.
    const uint64_t kind = (uint64_t(colour) << 40) ^ (uint64_t(depth) << 16) ^ uint64_t(samples & 0xffff);
    auto [at, fresh] = answers().try_emplace(kind, false);
    // The framebuffer described must be bound at this moment; a failure is kept just like a
    // success.
    if (fresh) at->second = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return at->second;
}

void FramebufferCheck::ask_early(GLenum colour, GLenum depth) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLuint texture = 0, buffer = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, colour, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (depth) {
        glGenRenderbuffers(1, &buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depth, 1, 1);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffer);
    }
    // Called for its side effect: the answer is stored under zero samples, so multisampled kinds
    // are still asked separately.
    complete(colour, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glDeleteFramebuffers(1, &fbo);
    if (buffer) glDeleteRenderbuffers(1, &buffer);
    glDeleteTextures(1, &texture);
}

}  // namespace ih
