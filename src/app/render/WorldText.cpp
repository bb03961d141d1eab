/*
 * Turns world labels into one batch of textured triangles and draws it with a single call. For
 * each item draw() asks the label cache for a layout, fills it in when it is fresh, and adds a
 * quad per visible glyph. Glyphs are placed in font pixels with y downwards and become metres only
 * at each corner. init() has to run first, since draw() uses its shader, uniform location and
 * buffer.
 */
#include "app/render/WorldText.h"

#include <imgui.h>

#include "app/render/Fonts.h"
#include "app/render/LabelText.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Markup.h"

namespace ih {

namespace {

const char* vertex_src = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

const char* fragment_src = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;
out vec4 frag;
void main() {
    float a = texture(u_atlas, v_uv).a * v_color.a;
    if (a < 0.02) discard;
    frag = vec4(v_color.rgb, a);
}
)";

// Walks the text with the same decoding and glyph lookup as draw(), so alignment worked out from
// these widths fits what is drawn.
float measure(ImFont* font, std::string_view text) {
    float w = 0;
    for (size_t i = 0; i < text.size();) {
        const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(next_code_point(text, i)));
        if (g) w += g->AdvanceX;
    }
    return w;
}

}  // namespace

void WorldTextRenderer::init(const GlslDialect& dialect) {
    shader_.build(dialect, "world text", vertex_src, fragment_src);
    view_proj_ = shader_.uniform("u_view_proj");
    // glUniform1i writes to the program in use, so use() comes first. Unit 0 is where draw() binds
    // the atlas.
    shader_.use();
    glUniform1i(shader_.uniform("u_atlas"), 0);
    buffer_.init();
}

void WorldTextRenderer::draw(const std::vector<WorldTextItem>& items, const Fonts& fonts, GLuint atlas,
                             const glm::mat4& view_proj, glm::vec3 camera) {
    ImFont* font = fonts.largest();
    if (items.empty() || !font) {
        labels_.sweep();
        return;
    }
    vertices_.clear();
    auto measure_font = [font](std::string_view t) { return measure(font, t); };
    for (auto& item : items) {
        const Text& text = *item.text;
        // Text size is in centimetres: size 50 with a 25 pixel font gives 50 * 0.01 / 25 = 0.02
        // metres per font pixel.
        float metres_per_px = text.size * 0.01f / font->FontSize;
        bool fresh = false;
        LabelLayout& layout = labels_.layout(text, {font, fonts.generation(), text.size, text.max_width}, fresh);
        // Parsing and measuring are skipped for a layout that is not fresh. Filling appends lines,
        // so a fresh one has to start without any.
        if (fresh) {
            auto runs = parse_markup(fonts.drawable(label_prefix(text.text)), text.color);
            // The limit is converted to font pixels: 2 metres at 0.02 per pixel is 100. A text of
            // size 0 would divide by zero here, so it takes the other branch.
            if (text.max_width > 0.0f && metres_per_px > 0.0f) {
                FittedLine fitted = fit_line(runs, text.max_width / metres_per_px, 0.5f, measure_font);
                layout.lines.push_back({std::move(fitted.runs), fitted.width});
                layout.scale = fitted.scale;
            } else {
                layout.lines = layout_lines(runs, 1e30f, measure_font);
            }
        }
        const std::vector<TextLine>& lines = layout.lines;
        metres_per_px *= layout.scale;
        // With an unrotated label and the camera on its +Z side, the camera's own right is -X, so
        // the text must advance along -X to read correctly.
        glm::vec3 right = item.rotation * glm::vec3(1, 0, 0);
        glm::vec3 up = item.rotation * glm::vec3(0, 1, 0);
        glm::vec3 forward = item.rotation * glm::vec3(0, 0, 1);
        // The label faces along its forward; seen from behind it turns round rather than mirroring.
        glm::vec3 across = glm::dot(camera - item.position, forward) >= 0.0f ? -right : right;
        float line_h = font->FontSize;
        // Centres the block on the position: two lines of 20 pixels give top = 20, so the first
        // runs from 20 down to 0 and the second from 0 to -20.
        float top = 0.5f * line_h * static_cast<float>(lines.size());
        for (size_t l = 0; l < lines.size(); ++l) {
            float x = text.align == TextAlign::Left ? 0.0f : text.align == TextAlign::Right ? -lines[l].width : -0.5f * lines[l].width;
            float y = static_cast<float>(l) * line_h;
            for (auto& run : lines[l].runs) {
                for (size_t i = 0; i < run.text.size();) {
                    const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(next_code_point(run.text, i)));
                    if (!g) continue;
                    // An invisible glyph, such as a space, adds no triangles but still moves x on.
                    if (g->Visible) {
                        auto corner = [&](float gx, float gy, float u, float v) {
                            glm::vec3 p = item.position + across * ((x + gx) * metres_per_px) + up * ((top - y - gy) * metres_per_px);
                            // Nine floats per corner, in the order of the shader's three inputs;
                            // the vertex count below divides by the same nine.
                            vertices_.insert(vertices_.end(), {p.x, p.y, p.z, u, v, run.color.r, run.color.g, run.color.b, run.color.a});
                        };
                        corner(g->X0, g->Y0, g->U0, g->V0);
                        corner(g->X1, g->Y0, g->U1, g->V0);
                        corner(g->X1, g->Y1, g->U1, g->V1);
                        corner(g->X0, g->Y0, g->U0, g->V0);
                        corner(g->X1, g->Y1, g->U1, g->V1);
                        corner(g->X0, g->Y1, g->U0, g->V1);
                    }
                    x += g->AdvanceX;
                }
            }
        }
    }
    labels_.sweep();
    if (vertices_.empty()) return;
    shader_.use();
    glUniformMatrix4fv(view_proj_, 1, GL_FALSE, &view_proj[0][0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // The upload goes to whichever array buffer is bound, so this has to come first.
    buffer_.bind();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without this, the clear parts of one quad could hide another quad behind it.
    glDepthMask(GL_FALSE);
    // Labels usually sit on a wall: pull them just in front of it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -4.0f);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 9));
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Must come back on: while the mask is off, clearing the depth buffer has no effect either.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace ih
