/*
 * Saves the framebuffer bound at the time of the call as an 8-bit RGB PNG. The pixels are first
 * read directly and, if GL reports an error, read again through a temporary single-sampled
 * renderbuffer. Alpha is then dropped, the rows are turned over and the file is written; a failed
 * read or write comes back as text.
 */
#include "app/render/Screenshot.h"

#include <stb_image_write.h>

#include <cstring>
#include <vector>

#include "app/render/Gl.h"

namespace ih {

namespace {

bool read_rgba(glm::ivec2 size, std::vector<unsigned char>& rgba) {
    // Errors left by earlier GL calls are drained first, so the check after the read speaks for
    // this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

// OpenGL ES cannot read a multisampled window directly: resolve it into a plain buffer first.
bool read_resolved(glm::ivec2 size, std::vector<unsigned char>& rgba) {
    // The framebuffer bound on entry need not be 0: it is the source of the blit and is bound
    // again before returning.
    GLint window_fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window_fbo);
    GLuint fbo = 0, colour = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(window_fbo));
    // Both rectangles are the same size because a multisampled source cannot be scaled while it is
    // resolved.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    bool ok = read_rgba(size, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window_fbo));
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    return ok;
}

}  // namespace

std::string write_screenshot(const std::filesystem::path& file, glm::ivec2 size) {
    std::vector<unsigned char> rgba(static_cast<size_t>(size.x) * size.y * 4);
    if (!read_rgba(size, rgba) && !read_resolved(size, rgba)) return "cannot read the window's pixels";
    std::vector<unsigned char> pixels(static_cast<size_t>(size.x) * size.y * 3);
    // Pixel 2, for example, moves from bytes 8 to 10 of rgba to bytes 6 to 8 of pixels.
    for (size_t i = 0, n = static_cast<size_t>(size.x) * size.y; i < n; ++i)
        for (int c = 0; c < 3; ++c) pixels[i * 3 + c] = rgba[i * 4 + c];
    // GL rows start at the bottom, PNG rows at the top.
    size_t row = static_cast<size_t>(size.x) * 3;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < size.y; ++y) std::memcpy(&flipped[y * row], &pixels[(size.y - 1 - y) * row], row);
    // The error code overload keeps a failed directory from throwing; the write below then fails
    // and reports it.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.c_str(), size.x, size.y, 3, flipped.data(), static_cast<int>(row)))
        return "cannot write " + file.string();
    return {};
}

}  // namespace ih
