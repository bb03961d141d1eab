/*
 * Puts the scene and UI textures into the bound framebuffer as triangles given in window pixels.
 * Both drawing calls refill their own vertex buffer only when their input changed, take a shader
 * variant from a shared cache and end in one routine that sets the GL state and draws. The scene
 * is on texture unit 0 and the UI on unit 1 throughout. The GL context has to be current for
 * construction, drawing and destruction alike.
 */
#include "app/render/Compositor.h"

#include <string>

namespace ih {

namespace {

// One flipped coordinate serves both lookup and position: pixel y 0 gives v 1 and clip y 1, the
// top edge.
const char* vertex = R"(
layout(location = 0) in vec2 a_pixel;  // from the window's top left
uniform vec2 u_window;
out vec2 v_uv;
void main() {
    v_uv = vec2(a_pixel.x / u_window.x, 1.0 - a_pixel.y / u_window.y);
    gl_Position = vec4(v_uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each part is compiled in or out: a software renderer runs both sides of a branch. Plain
// lookups at interpolated places (no texelFetch) keep to the software renderer's fast path; at
// pixel centres they are exact.
const char* fragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
uniform sampler2D u_ui;
out vec4 frag;
void main() {
#if UI
    vec4 ui = texture(u_ui, v_uv);
#else
    vec4 ui = vec4(0.0);
#endif
#if SCENE
    vec3 scene = texture(u_scene, v_uv).rgb;
    frag = vec4(ui.rgb + scene * (1.0 - ui.a), 1.0);
#else
    frag = ui;
#endif
}
)";

void make_vertices(GLuint& vao, GLuint& vbo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so later uploads to that buffer
    // need no new pointer.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
}

// Two triangles a box.
void add_box(std::vector<glm::vec2>& out, glm::vec4 b) {
    for (glm::vec2 p : {glm::vec2(b.x, b.y), glm::vec2(b.z, b.y), glm::vec2(b.z, b.w), glm::vec2(b.x, b.y), glm::vec2(b.z, b.w),
                        glm::vec2(b.x, b.w)})
        out.push_back(p);
}

}  // namespace

Compositor::Compositor(const GlslDialect& dialect) : dialect_(dialect) {
    make_vertices(whole_vao_, whole_vbo_);
    make_vertices(boxes_vao_, boxes_vbo_);
    // Built now rather than at the first frame's end, where a browser would have the program's
    // link wait for the whole frame's drawing to be done.
    program(true, false);
    program(true, true);
    program(false, true);
}

Compositor::~Compositor() {
    GLuint vaos[] = {whole_vao_, boxes_vao_}, vbos[] = {whole_vbo_, boxes_vbo_};
    glDeleteVertexArrays(2, vaos);
    glDeleteBuffers(2, vbos);
}

const Compositor::Program& Compositor::program(bool scene, bool ui) {
    // The key is 1 for UI alone, 2 for scene alone and 3 for both; 0, with neither, is built only
    // if asked for.
    std::unique_ptr<Program>& p = programs_[scene * 2 + ui];
    if (!p) {
        p = std::make_unique<Program>();
        std::string d = std::string("#define SCENE ") + (scene ? "1" : "0") + "\n#define UI " + (ui ? "1" : "0") + "\n";
        p->shader.build(dialect_, "compositor", d + vertex, d + fragment);
        p->window = p->shader.uniform("u_window");
        // Sampler uniforms go to the program in use and stay with it, so setting them once here is
        // enough.
        p->shader.use();
        glUniform1i(p->shader.uniform("u_scene"), 0);
        glUniform1i(p->shader.uniform("u_ui"), 1);
    }
    return *p;
}

void Compositor::draw(GLuint scene, GLuint ui, glm::ivec2 window) {
    if (window != whole_size_) {
        std::vector<glm::vec2> whole;
        add_box(whole, glm::vec4(0.0f, 0.0f, window.x, window.y));
        glBindBuffer(GL_ARRAY_BUFFER, whole_vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(whole.size() * sizeof(glm::vec2)), whole.data(), GL_STATIC_DRAW);
        whole_size_ = window;
    }
    // The shader has already mixed the two pictures, so its result must replace what the
    // framebuffer holds.
    glDisable(GL_BLEND);
    run(program(scene != 0, ui != 0), scene, ui, window, whole_vao_, 6);
}

void Compositor::lay_over(GLuint ui, const std::vector<glm::ivec4>& boxes, long version, glm::ivec2 window) {
    // Only the version is compared: changed boxes under an unchanged version would keep drawing
    // the old corners.
    if (version != boxes_version_) {
        std::vector<glm::vec2> corners;
        for (const glm::ivec4& b : boxes) add_box(corners, glm::vec4(b));
        glBindBuffer(GL_ARRAY_BUFFER, boxes_vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(glm::vec2)), corners.data(), GL_STATIC_DRAW);
        box_vertices_ = static_cast<GLsizei>(corners.size());
        boxes_version_ = version;
    }
    if (box_vertices_ == 0) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the UI's picture is premultiplied
    run(program(false, true), 0, ui, window, boxes_vao_, box_vertices_);
    glDisable(GL_BLEND);
}

// Blending is left as the caller set it; depth test, scissor and culling stay off afterwards, so a
// later pass must enable what it needs.
void Compositor::run(const Program& p, GLuint scene, GLuint ui, glm::ivec2 window, GLuint vao, GLsizei vertices) {
    glViewport(0, 0, window.x, window.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    p.shader.use();
    glUniform2f(p.window, static_cast<float>(window.x), static_cast<float>(window.y));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, ui);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    glBindVertexArray(0);
}

}  // namespace ih
