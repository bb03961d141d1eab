/*
 * Keeps the UI in an offscreen RGBA8 texture and draws it again only when the kept draw lists no
 * longer match or the caller calls them stale. update() first has make() provide a texture of the
 * display's size, then takes the snapshot, clears and draws, and at the end binds the framebuffer
 * it found on entry.
 */
#include "app/render/UiTarget.h"

#include <imgui_impl_opengl3.h>

#include "app/render/FramebufferCheck.h"

namespace ih {

void UiTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    // Zeroed names keep a second call from deleting anything and make() from reusing the old
    // texture.
    fbo_ = texture_ = 0;
    size_ = glm::ivec2(0);
    snapshot_.forget();
}

bool UiTarget::make(glm::ivec2 size) {
    // A failure is remembered, so a refused framebuffer is not tried again every frame.
    if (failed_) return false;
    if (fbo_ && size == size_) return true;
    release();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    size_ = size;
    if (FramebufferCheck::complete(GL_RGBA8, 0)) return true;
    release();
    failed_ = true;
    return false;
}

bool UiTarget::update(const ImDrawData& data, bool stale) {
    // Read before make(), which may bind its own framebuffer.
    GLint window_fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window_fbo);
    glm::ivec2 size(static_cast<int>(data.DisplaySize.x), static_cast<int>(data.DisplaySize.y));
    // Texture storage refuses a side of 0, so an empty display gets a 1 by 1 picture.
    bool made = make(glm::max(size, glm::ivec2(1)));
    if (made && (stale || !snapshot_.matches(data))) {
        const ImGuiIO& io = ImGui::GetIO();
        snapshot_.keep(data, io.Fonts->TexID, io.Fonts->TexUvWhitePixel);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, size_.x, size_.y);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Dear ImGui blends colour over and adds alpha under, so on a clear picture the colour
        // comes out premultiplied by the coverage: laid over the view, the same pixels result.
        ImGui_ImplOpenGL3_RenderDrawData(const_cast<ImDrawData*>(&data));
        ++redraws_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window_fbo));
    return made;
}

}  // namespace ih
