#pragma once
// The window's picture from the 3D view and the UI's kept picture. Where the view has the
// window's size it is drawn straight into the window, and the UI is laid over only the tiles it
// draws on; where the view is stretched, one pass at the window's size does both, so no pass
// but one shades the whole window.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <vector>

#include "app/render/Gl.h"
#include "app/render/Shader.h"

namespace ih {

class Compositor {
public:
    explicit Compositor(const GlslDialect& dialect);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The whole bound framebuffer, `window` large: `scene`, the view's texture stretched to the
    // window (0: none, an opaque UI hides it), under `ui`, the UI's premultiplied picture of the
    // window's size (0: none).
    void draw(GLuint scene, GLuint ui, glm::ivec2 window);
    // `ui` blended over what the bound framebuffer holds, only inside `boxes` (pixels from the
    // top left); `version` changes whenever the boxes do.
    void lay_over(GLuint ui, const std::vector<glm::ivec4>& boxes, long version, glm::ivec2 window);

private:
    struct Program {
        Shader shader;
        GLint window = -1;
    };
    const Program& program(bool scene, bool ui);
    void run(const Program& program, GLuint scene, GLuint ui, glm::ivec2 window, GLuint vao, GLsizei vertices);

    GlslDialect dialect_;
    std::map<int, std::unique_ptr<Program>> programs_;  // made the first time each is needed
    GLuint whole_vao_ = 0, whole_vbo_ = 0, boxes_vao_ = 0, boxes_vbo_ = 0;
    glm::ivec2 whole_size_{0};
    GLsizei box_vertices_ = 0;
    long boxes_version_ = -1;
};

}  // namespace ih
