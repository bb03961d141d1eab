#pragma once
// The 3D view's own buffer, at the view's size (fewer pixels than the window where the quality
// scales it down): drawn into, multisampled where the quality asks, and read back as a texture
// by the pass that puts the view into the window, or copied into a picture's buffer.
#include <glm/glm.hpp>

#include "app/render/Gl.h"
#include "app/render/RenderQuality.h"

namespace ih {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget() { release(); }
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The 3D view's pixels for a window `window` large: fewer where the quality scales it down.
    static glm::ivec2 scene_size(glm::ivec2 window, const RenderQuality& quality);
    // Binds the buffer for a view `size` large. False (nothing bound) when the driver cannot
    // make it; a driver that cannot multisample it gets it without.
    bool bind(glm::ivec2 size, const RenderQuality& quality);
    // The view as a texture, size() large, multisampled pixels resolved first.
    GLuint resolve();
    // Into `fbo`, which is `size` large and is left bound with its viewport.
    void resolve_into(GLuint fbo, glm::ivec2 size);
    glm::ivec2 size() const { return size_; }
    void release();

private:
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;  // what is drawn into; colour_ a renderbuffer when multisampled
    GLuint texture_ = 0, texture_fbo_ = 0;     // the picture read back; texture_fbo_ only when multisampled
    glm::ivec2 size_{0};
    int samples_ = 0;
    bool failed_ = false;  // the driver could not make a buffer at all: not asked again
};

}  // namespace ih
