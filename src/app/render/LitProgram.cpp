/*
 * Lights surfaces with a shader compiled in variants: defines put in front of the GLSL choose sun
 * or room light, patterns, shadow filtering and the cheaper fog. The vertex stage hands on each
 * point in world, mesh and light space, and the fragment stage turns them into a colour. Building
 * comes first, since it finds the uniform locations and sets the constant light. After that the
 * program is put in use, given the frame's values, then each mesh's values before that mesh is
 * drawn.
 */
#include "app/render/LitProgram.h"

#include <string>

#include "app/render/PatternTextures.h"
#include "app/render/SceneLight.h"

namespace ih {

namespace {

// Mesh space goes along beside world space because patterns are laid by the unscaled position,
// while light, room and fog need the place in the world.
const char* lit_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_light;
out vec3 v_local;
out vec3 v_local_normal;
void main() {
    vec4 w = u_model * vec4(a_position, 1.0);
    v_world = w.xyz;
    v_normal = u_normal_matrix * a_normal;
    v_local = a_position;
    v_local_normal = a_normal;
    v_light = u_light_view_proj * w;
    gl_Position = u_view_proj * w;
}
)";

// Colours are linear until the last line encodes them. A pattern texel scales the base by twice
// its red, so 0.5 leaves it as it is; green adds white, blue the accent, and alpha can raise the
// glow. Glow then mixes the lit colour back to the base, so at 1 light and shadow have no effect,
// though fog still does. Points outside the shadow map count as lit. Four plain squarings give the
// highlight's 16th power; the last step makes it the 32nd while scaling by 0.12 and the sun.
const char* lit_fragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_light;
in vec3 v_local;
in vec3 v_local_normal;
uniform vec4 u_color;
uniform float u_glow;
#if PATTERNS
uniform mediump sampler2DArray u_patterns;
uniform float u_layer;
uniform vec3 u_extent;   // the mesh's size in the world
uniform vec2 u_metres;   // a picture of the pattern covers this much
uniform vec2 u_whole;    // 1 on an axis where it spans the whole face instead
uniform float u_shift;   // metres it has run along its second axis (a belt)
uniform vec3 u_accent;
#endif
uniform vec3 u_room_min;
uniform vec3 u_room_max;
uniform float u_room_spacing;  // 0: no room
uniform vec3 u_room_color;
uniform vec3 u_camera;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_sky_color;
uniform vec3 u_ground_color;
uniform vec3 u_fog_color;
uniform float u_texel;
uniform sampler2DShadow u_shadow;
out vec4 frag;

float lit_by_sun(vec3 n) {
    vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // In shadow-map texels, so a coarser map gets the larger bias it needs against acne.
    float bias = (0.0008 + 0.002 * (1.0 - clamp(dot(n, u_sun_dir), 0.0, 1.0))) * u_texel * 2048.0;
    float depth = p.z - bias;
#if SHADOW_TAPS == 1
    return texture(u_shadow, vec3(p.xy, depth));
#elif SHADOW_TAPS == 4
    float sum = 0.0;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            sum += texture(u_shadow, vec3(p.xy + (vec2(float(x), float(y)) - 0.5) * u_texel, depth));
    return sum / 4.0;
#else
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(u_shadow, vec3(p.xy + vec2(float(x), float(y)) * u_texel, depth));
    return sum / 9.0;
#endif
}

#if PATTERNS
// The pattern's picture laid on the face a pixel lies on, in metres.
vec3 patterned(vec3 base, inout float glow) {
    vec3 an = abs(v_local_normal);
    bool top = an.y > max(an.x, an.z), side = an.x > an.z;
    vec2 face = top ? v_local.xz : (side ? v_local.zy : v_local.xy);
    vec2 size = top ? u_extent.xz : (side ? u_extent.zy : u_extent.xy);
    vec2 uv = mix(face * size / u_metres, face + 0.5, u_whole);
    uv.y += u_shift / u_metres.y;
    vec4 t = texture(u_patterns, vec3(uv, u_layer));
    glow = max(glow, t.a);
    return base * (2.0 * t.r) + vec3(t.g) + u_accent * t.b;
}
#endif

void main() {
    vec3 n = normalize(v_normal);
    vec3 to_eye = u_camera - v_world;
    // Drawn two-sided: light the side that faces the eye.
    if (dot(n, to_eye) < 0.0) n = -n;
    vec3 base = u_color.rgb;  // linear already
    float glow = u_glow;
#if PATTERNS
    base = patterned(base, glow);
#endif
    // ROOM 0: out in the sun. ROOM 1: indoors, lit by the room's lamps. ROOM 2: a mesh reaching
    // through the room's walls, decided for each pixel.
    // Cheap contact darkening: walls and furniture get darker toward the floor.
    float ao = mix(0.72, 1.0, clamp(v_world.y / 0.9, 0.0, 1.0));
    ao = mix(ao, 1.0, clamp(n.y, 0.0, 1.0));
    float shadow = lit_by_sun(n);
#if ROOM != 1
    float sun = max(dot(n, u_sun_dir), 0.0) * shadow;
    vec3 ambient = mix(u_ground_color, u_sky_color, n.y * 0.5 + 0.5);
    vec3 h = normalize(u_sun_dir + normalize(to_eye));
    // The 32nd power by squaring: the same highlight as pow(), far cheaper on a CPU renderer.
    float shine = max(dot(n, h), 0.0);
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine *= shine * 0.12 * sun;
    vec3 color = base * (ambient * ao + u_sun_color * sun) + vec3(shine);
#endif
#if ROOM != 0
    // Soft light from the lamps overhead, brightest in a pool under each one; on floors the sun's
    // shadow map stands in for the lamps' own, softer, so that things stand on the floor.
    vec2 f = (fract((v_world.xz - u_room_min.xz) / u_room_spacing) - 0.5) * u_room_spacing;
    float drop = max(u_room_max.y - v_world.y, 0.5);
    float pool = 1.0 / (1.0 + dot(f, f) / (drop * drop));
    float key = max(dot(n, vec3(0.26, 0.86, -0.39)), 0.0);
    vec3 lamps = u_room_color * (0.42 + 0.3 * key + 0.45 * pool * (0.4 + 0.6 * max(n.y, 0.0)));
    vec3 indoor = base * lamps * ao * (n.y > 0.5 ? 0.6 + 0.4 * shadow : 1.0);
#endif
#if ROOM == 1
    vec3 color = indoor;
#elif ROOM == 2
    bool inside = all(greaterThan(v_world, u_room_min)) && all(lessThan(v_world, u_room_max));
    color = inside ? indoor : color;
#endif
    color = mix(color, base, glow);
#if PLAIN
    float fog = clamp((length(to_eye) - 35.0) / 105.0, 0.0, 1.0);
    color = mix(color, u_fog_color, fog);
    frag = vec4(sqrt(color), u_color.a);  // gamma 2 for 2.2: a shade lighter, much cheaper
#else
    float fog = smoothstep(35.0, 140.0, length(to_eye));
    color = mix(color, u_fog_color, fog);
    frag = vec4(pow(color, vec3(1.0 / 2.2)), u_color.a);
#endif
}
)";

// The shader's ROOM tests compare with the number of the lighting value, so the enum must keep 0
// for sun, 1 for lamps and 2 for through the walls. Shadow taps other than 1 or 4 take the
// nine-sample branch.
std::string defines(const RenderQuality& q, bool patterns, Lighting lighting) {
    return "#define ROOM " + std::to_string(static_cast<int>(lighting)) + "\n#define PATTERNS " + (patterns ? "1" : "0") + "\n" +
           "#define SHADOW_TAPS " + std::to_string(q.shadow_taps) + "\n#define PLAIN " + (q.plain_fog_and_sky ? "1" : "0") + "\n";
}

}  // namespace

void LitProgram::build(const GlslDialect& dialect, const RenderQuality& quality, bool patterned, Lighting lighting) {
    std::string d = defines(quality, patterned, lighting);
    shader_.build(dialect, patterned ? "lit patterned" : "lit", d + lit_vertex, d + lit_fragment);
    patterned_ = patterned;
    // GL reports -1 for a uniform the linked variant does not use and ignores writes to that
    // location, so one list of lookups serves plain and patterned, sunlit and indoor alike: a
    // plain variant has no u_layer, a sunlit one no u_room_color.
    view_proj_ = shader_.uniform("u_view_proj");
    light_view_proj_ = shader_.uniform("u_light_view_proj");
    camera_ = shader_.uniform("u_camera");
    texel_ = shader_.uniform("u_texel");
    room_min_ = shader_.uniform("u_room_min");
    room_max_ = shader_.uniform("u_room_max");
    room_spacing_ = shader_.uniform("u_room_spacing");
    room_color_ = shader_.uniform("u_room_color");
    model_ = shader_.uniform("u_model");
    normal_ = shader_.uniform("u_normal_matrix");
    color_ = shader_.uniform("u_color");
    glow_ = shader_.uniform("u_glow");
    layer_ = shader_.uniform("u_layer");
    extent_ = shader_.uniform("u_extent");
    metres_ = shader_.uniform("u_metres");
    whole_ = shader_.uniform("u_whole");
    shift_ = shader_.uniform("u_shift");

    using namespace scene_light;
    // glUniform calls write to the program in use, so this must come before them. The values stay
    // with the program, which is still in use when the build returns.
    shader_.use();
    auto set3 = [&](const char* name, glm::vec3 v) { glUniform3fv(shader_.uniform(name), 1, &v[0]); };
    set3("u_sun_dir", sun_direction());
    set3("u_sun_color", sun());
    set3("u_sky_color", sky());
    set3("u_ground_color", ground());
    set3("u_fog_color", fog());
    set3("u_accent", accent());
    // A sampler uniform holds the number of a texture unit, not a texture. These two need
    // different units, as GL does not allow samplers of different types to share one in a draw.
    glUniform1i(shader_.uniform("u_shadow"), shadow_unit);
    glUniform1i(shader_.uniform("u_patterns"), patterns_unit);
}

void LitProgram::set_frame(const glm::mat4& view_proj, const glm::mat4& light_view_proj, glm::vec3 camera, float shadow_texel,
                           const RoomItem& room) const {
    glUniformMatrix4fv(view_proj_, 1, GL_FALSE, &view_proj[0][0]);
    glUniformMatrix4fv(light_view_proj_, 1, GL_FALSE, &light_view_proj[0][0]);
    glUniform3fv(camera_, 1, &camera[0]);
    glUniform1f(texel_, shadow_texel);
    glm::vec3 room_color = scene_light::linear(room.color.r, room.color.g, room.color.b);
    glUniform3fv(room_min_, 1, &room.min[0]);
    glUniform3fv(room_max_, 1, &room.max[0]);
    glUniform1f(room_spacing_, room.spacing);
    glUniform3fv(room_color_, 1, &room_color[0]);
}

void LitProgram::set_mesh(const MeshItem& m) const {
    glUniformMatrix4fv(model_, 1, GL_FALSE, &m.matrix[0][0]);
    // The inverse transpose keeps normals square to their surface when the scale differs by axis:
    // doubling X turns the normal (1, 1, 0) into (0.5, 1, 0), still square to the edge (1, -1, 0)
    // stretched to (2, -1, 0). It needs a matrix with no zero scale; the fragment stage puts the
    // length right.
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(m.matrix)));
    glUniformMatrix3fv(normal_, 1, GL_FALSE, &normal[0][0]);
    glm::vec3 c = scene_light::linear(m.color.r, m.color.g, m.color.b);
    glUniform4f(color_, c.r, c.g, c.b, m.color.a);
    glUniform1f(glow_, m.glow);
    // Pattern numbers start at 1: pattern 3 uses layout 2 and texture layer 2. A number of 0 would
    // index outside the table, so a plain program returns here and a patterned one must be given a
    // numbered pattern.
    if (!patterned_) return;
    const PatternLayout& layout = pattern_layouts()[m.pattern - 1u];
    glUniform1f(layer_, static_cast<float>(m.pattern - 1));
    // The shader multiplies mesh coordinates by this: a box face 4 wide with 2 metres to a picture
    // runs from -1 to 1 and shows two repeats, whereas an axis set to whole runs from 0 to 1.
    glUniform3fv(extent_, 1, &m.extent[0]);
    glUniform2fv(metres_, 1, &layout.metres[0]);
    glUniform2fv(whole_, 1, &layout.whole[0]);
    glUniform1f(shift_, m.pattern_shift);
}

}  // namespace ih
