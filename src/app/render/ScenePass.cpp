#include "app/render/ScenePass.h"

#include <algorithm>
#include <string>

#include "app/render/PatternTextures.h"
#include "app/render/SceneLight.h"

namespace ih {

namespace {

const char* sky_vertex = R"(
uniform mat4 u_inverse_view_proj;
out vec3 v_dir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The near and far planes' points under a place on the screen move with it in a straight
    // line, so the ray between them is worked out at the corners only.
    vec4 a = u_inverse_view_proj * vec4(p, -1.0, 1.0);
    vec4 b = u_inverse_view_proj * vec4(p, 1.0, 1.0);
    v_dir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: behind everything drawn
}
)";

const char* sky_fragment = R"(
in vec3 v_dir;
uniform vec3 u_sun_dir;
out vec4 frag;
void main() {
    vec3 dir = normalize(v_dir);
    float up = dir.y;
    vec3 zenith = vec3(0.30, 0.52, 0.84);
    vec3 horizon = vec3(0.80, 0.87, 0.94);
    vec3 ground = vec3(0.52, 0.53, 0.55);
#if PLAIN
    // Square roots for the powers: the same gradient within a shade, far cheaper on a CPU.
    float t = sqrt(abs(up));
    vec3 color = mix(horizon, up >= 0.0 ? zenith : ground, t);
#else
    vec3 color = up >= 0.0 ? mix(horizon, zenith, pow(up, 0.55)) : mix(horizon, ground, pow(-up, 0.4));
#endif
#if !PLAIN
    float sun = max(dot(dir, u_sun_dir), 0.0);
    color += vec3(1.0, 0.9, 0.7) * (pow(sun, 400.0) * 1.5 + pow(sun, 12.0) * 0.18);
#endif
    frag = vec4(color, 1.0);
}
)";

}  // namespace

ScenePass::ScenePass(const GlslDialect& dialect, const PatternPictures& patterns) : dialect_(dialect) {
    make_patterns(patterns);
    glGenVertexArrays(1, &sky_vao_);
}

ScenePass::~ScenePass() {
    if (patterns_) glDeleteTextures(1, &patterns_);
    if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
}

void ScenePass::build(const RenderQuality& quality) {
    // A program for each kind of surface: a plain one never pays for a pattern, an outdoor one
    // never for the room's lamps.
    for (int i = 0; i < lighting_count; ++i) {
        lit_[i].build(dialect_, quality, false, static_cast<Lighting>(i));
        patterned_[i].build(dialect_, quality, true, static_cast<Lighting>(i));
    }
    std::string d = std::string("#define PLAIN ") + (quality.plain_fog_and_sky ? "1" : "0") + "\n";
    sky_.build(dialect_, "sky", d + sky_vertex, d + sky_fragment);
    sky_inverse_view_proj_ = sky_.uniform("u_inverse_view_proj");
    sky_.use();
    glm::vec3 sun = scene_light::sun_direction();
    glUniform3fv(sky_.uniform("u_sun_dir"), 1, &sun[0]);
}

const LitProgram& ScenePass::program(const Draw& draw) const {
    return (draw.patterned ? patterned_ : lit_)[static_cast<int>(draw.lighting)];
}

void ScenePass::draw(const DrawList& draws, const RoomItem& room, const View& view, const glm::mat4& light, GLuint shadow_map,
                     float shadow_texel, bool sky, MeshLibrary& meshes) {
    for (const LitProgram* p : {&patterned_[0], &patterned_[1], &patterned_[2], &lit_[1], &lit_[2], &lit_[0]}) {
        p->use();
        p->set_frame(view.view_proj(), light, view.position(), shadow_texel, room);
    }
    glActiveTexture(GL_TEXTURE0 + LitProgram::patterns_unit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, patterns_);
    glActiveTexture(GL_TEXTURE0 + LitProgram::shadow_unit);
    glBindTexture(GL_TEXTURE_2D, shadow_map);
    draw_meshes(draws.solid(), meshes);

    // The sky after the solid things, at the far plane: only the pixels it shows are shaded.
    glDepthMask(GL_FALSE);
    if (sky) {
        sky_.use();
        glm::mat4 inverse = glm::inverse(view.view_proj());
        glUniformMatrix4fv(sky_inverse_view_proj_, 1, GL_FALSE, &inverse[0][0]);
        glBindVertexArray(sky_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_meshes(draws.see_through(), meshes);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
}

void ScenePass::draw_meshes(const std::vector<Draw>& draws, MeshLibrary& meshes) {
    const LitProgram* current = nullptr;
    // The far side of a closed shape is hidden by its near side: culled, it is never shaded.
    int culling = -1;
    for (const Draw& d : draws) {
        if (static_cast<int>(d.cull) != culling) {
            if (d.cull == Cull::None) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            if (d.cull != Cull::None) glFrontFace(d.cull == Cull::CounterClockwise ? GL_CCW : GL_CW);
            culling = static_cast<int>(d.cull);
        }
        const LitProgram& p = program(d);
        if (&p != current) p.use(), current = &p;
        p.set_mesh(*d.mesh);
        meshes.mesh(*d.mesh).draw();
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void ScenePass::make_patterns(const PatternPictures& pictures) {
    glGenTextures(1, &patterns_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, patterns_);
    // Every level drawn by our own code: the driver's own mipmapping of an array costs a
    // software renderer several times the drawing of the pictures.
    const int levels = static_cast<int>(pictures.levels.size());
    // All levels in one piece: level by level, the driver keeps each apart and then a copy of all.
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, pictures.size, pictures.size, pictures.layers);
    for (int l = 0; l < levels; ++l) {
        int n = std::max(1, pictures.size >> l);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, l, 0, 0, 0, n, n, pictures.layers, GL_RGBA, GL_UNSIGNED_BYTE,
                        pictures.levels[static_cast<std::size_t>(l)].data());
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // One mip level, no blend between two: a software renderer reads half as many texels.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace ih
