#pragma once
// The scene's own buffer: a multisampled or scaled-down view is drawn into it and then resolved
// (and stretched) into the window's; otherwise the view is drawn straight into the window.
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
    // Binds the buffer for a view `size` large in a window `window` large; false when the view
    // is to be drawn straight into the window. A driver that cannot make the buffer turns the
    // quality's multisampling and scaling off, so it is not asked again.
    bool bind(glm::ivec2 size, glm::ivec2 window, RenderQuality& quality);
    // Into `window_fbo`, which is left bound with its viewport.
    void resolve(GLuint window_fbo);
    void release();

private:
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0, resolve_fbo_ = 0, resolve_colour_ = 0;
    glm::ivec2 size_{0}, window_{0};
    int samples_ = 0;
};

}  // namespace ih
