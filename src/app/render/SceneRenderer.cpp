/*
 * Draws a gathered scene into whatever framebuffer the caller has bound, using a shadow map, six
 * variants of one lit shader, a sky, labels and particles. set_quality() builds what depends on
 * the settings and drops what a change makes stale; the constructor calls it before the first
 * frame. Each render() renews the shadow map if needed, picks a target (the caller's own or an
 * offscreen one, smaller or multisampled), draws solid meshes, sky, see-through meshes, labels and
 * particles in that order, then copies an offscreen result back. It needs the GL context current
 * throughout.
 */
#include "app/render/SceneRenderer.h"

#include "app/render/PatternTextures.h"

// Index of this file:
// [SECTION] shaders (lit, depth, sky) and the shadow casters' signature
// [SECTION] quality and the scene's own buffer
// [SECTION] drawing: meshes, the shadow map, the frame

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <future>
#include <string>
#include <glm/gtc/matrix_transform.hpp>

namespace ih {

// [SECTION] shaders (lit, depth, sky) and the shadow casters' signature
namespace {

// The local position and normal go through untouched because patterns are laid on the unit shape's
// faces; v_light is the same point as the light sees it, for the shadow lookup.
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

// The defines put in front pick the variant: how many shadow taps, pattern or none, and sun, room
// or both. A point beyond the shadow map counts as lit. The depth bias runs from 0.0008 facing the
// sun to 0.0028 edge-on at 2048 texels, and doubles at 1024. A pattern texel's red scales the base
// colour, with 0.5 leaving it unchanged; green adds white, blue adds the accent and alpha raises
// the glow. Lighting is done in linear colour, and only the last line encodes it for the screen.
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

// Uses attribute 0 and u_model as the lit shader does, so draw_meshes() can feed the same meshes
// to either.
const char* depth_vertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * u_model * vec4(a_position, 1.0); }
)";

const char* depth_fragment = R"(
out vec4 frag;
void main() { frag = vec4(1.0); }
)";

// Vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3): one triangle that covers the whole screen
// with no vertex buffer. Its depth is exactly 1, equal to the cleared depth, so it needs the
// GL_LEQUAL test set in render() to show.
const char* sky_vertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: behind everything drawn
}
)";

// Each pixel is taken back to a world point on the near plane and one on the far plane; the line
// between them is the direction looked in, whose y picks the blend from horizon up to zenith or
// down to ground.
const char* sky_fragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverse_view_proj;
uniform vec3 u_sun_dir;
out vec4 frag;
void main() {
    vec4 a = u_inverse_view_proj * vec4(v_ndc, -1.0, 1.0);
    vec4 b = u_inverse_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = dir.y;
    vec3 zenith = vec3(0.30, 0.52, 0.84);
    vec3 horizon = vec3(0.80, 0.87, 0.94);
    vec3 ground = vec3(0.52, 0.53, 0.55);
    vec3 color = up >= 0.0 ? mix(horizon, zenith, pow(up, 0.55)) : mix(horizon, ground, pow(-up, 0.4));
#if !PLAIN
    float sun = max(dot(dir, u_sun_dir), 0.0);
    color += vec3(1.0, 0.9, 0.7) * (pow(sun, 400.0) * 1.5 + pow(sun, 12.0) * 0.18);
#endif
    frag = vec4(color, 1.0);
}
)";

// Colours are given as the screen shows them but lit in linear light: 0.5 becomes about 0.22.
glm::vec3 linear(float r, float g, float b) { return {std::pow(r, 2.2f), std::pow(g, 2.2f), std::pow(b, 2.2f)}; }

// Text placed before both stages of a program. A patterned mesh in a room at Low gets ROOM 1,
// PATTERNS 1, SHADOW_TAPS 4 and PLAIN 1. A new setting that shapes the shaders must also be added
// to the rebuild test in set_quality().
std::string defines(const RenderQuality& q, bool patterns, int room) {
    return "#define ROOM " + std::to_string(room) + "\n#define PATTERNS " + (patterns ? "1" : "0") + "\n" + "#define SHADOW_TAPS " + std::to_string(q.shadow_taps) + "\n#define PLAIN " + (q.plain_fog_and_sky ? "1" : "0") + "\n";
}

// Folds every shadow caster's shape and matrix into one number: equal numbers, equal shadows.
uint64_t caster_signature(const SceneItems& items, const glm::mat4& light, bool posed_cast) {
    uint64_t h = 1469598103934665603ull;
    // Mixes byte by byte, so order counts too: the same casters listed in another order give
    // another number and cost one redraw.
    auto mix = [&](const void* data, size_t size) {
        auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    mix(&light[0][0], sizeof light);
    for (auto& m : items.meshes) {
        // Must leave out what draw_meshes() leaves out of a kept shadow map; a figure at work
        // counted here would change the number as it moves and force redraws.
        if (!m.casts_shadow || m.color.a <= 0.0f || (m.posed && !posed_cast)) continue;
        mix(&m.shape, sizeof m.shape);
        mix(&m.matrix[0][0], sizeof m.matrix);
    }
    return h;
}

}  // namespace

// [SECTION] quality and the scene's own buffer
SceneRenderer::SceneRenderer(const GlslDialect& dialect, const RenderQuality& quality) : dialect_(dialect) {
    // Makes what no setting changes, then lets set_quality() build the rest; the shadow
    // framebuffer has to exist by then, since the depth texture is attached to it there.
    depth_.build(dialect, "depth", depth_vertex, depth_fragment);
    particles_.init(dialect);
    texts_.init(dialect);
    shapes_.emplace(Shape::Box, GpuMesh(box_vertices()));
    shapes_.emplace(Shape::Plane, GpuMesh(plane_vertices()));
    shapes_.emplace(Shape::Dumbbell, GpuMesh(dumbbell_vertices()));
    make_patterns();
    shapes_.emplace(Shape::Dumbbells, GpuMesh(dumbbell_row_vertices(5)));
    glGenVertexArrays(1, &sky_vao_);
    glGenFramebuffers(1, &shadow_fbo_);
    // High and from the side, so walls cast short shadows and machines stand on theirs.
    sun_dir_ = glm::normalize(glm::vec3(0.45f, 1.0f, -0.3f));
    set_quality(quality);
}

void SceneRenderer::set_quality(const RenderQuality& quality) {
    // No lit program yet means nothing is built: everything is then made, even where the wanted
    // settings equal those quality_ already holds.
    bool first = !lit_[0].id();
    if (first || quality.shadow_taps != quality_.shadow_taps || quality.plain_fog_and_sky != quality_.plain_fog_and_sky) {
        // A program for each kind of surface: a plain one never pays for a pattern, an outdoor
        // one never for the room's lamps.
        for (int room = 0; room < 3; ++room) {
            std::string d = defines(quality, false, room), p = defines(quality, true, room);
            lit_[room].build(dialect_, "lit", d + lit_vertex, d + lit_fragment);
            patterned_[room].build(dialect_, "lit patterned", p + lit_vertex, p + lit_fragment);
        }
        std::string d = defines(quality, false, 0);
        sky_.build(dialect_, "sky", d + sky_vertex, d + sky_fragment);
    }
    if (first || quality.shadow_size != quality_.shadow_size) {
        if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
        glGenTextures(1, &shadow_tex_);
        glBindTexture(GL_TEXTURE_2D, shadow_tex_);
        // 16 bits part the light's depth finer than the bias does, in half the memory.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, quality.shadow_size, quality.shadow_size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The lit shader's sampler2DShadow needs this mode: a lookup gives 1 where the pixel's
        // depth is at or before the stored one, 0 behind it. With linear filtering the results of
        // neighbouring tests are blended, not the depths.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
        // With no colour attachment, the draw and read buffers are set to none so that the
        // framebuffer can count as complete. The binding is left at 0 afterwards, not at what the
        // caller had.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (first || quality.round_segments != quality_.round_segments) {
        int n = std::max(quality.round_segments, 8);
        // emplace() keeps an entry that is already there, so the old shapes must be erased first.
        shapes_.erase(Shape::Cylinder);
        shapes_.erase(Shape::Sphere);
        shapes_.emplace(Shape::Cylinder, GpuMesh(cylinder_vertices(n)));
        shapes_.emplace(Shape::Sphere, GpuMesh(sphere_vertices(n, n / 2 + 2)));
        // Limbs and knobs are a few pixels across: a dozen sides are as round as 32 there.
        int few = std::min(n, 12);
        small_shapes_.clear();
        small_shapes_.emplace(Shape::Cylinder, GpuMesh(cylinder_vertices(few)));
        small_shapes_.emplace(Shape::Sphere, GpuMesh(sphere_vertices(few, few / 2 + 1)));
        // Capsules are made on demand in mesh_for() with the side count of that moment; emptied,
        // they come back with the new one.
        capsules_.clear();
    }
    // bind_target() reuses a target by its size alone, so a changed sample count has to drop it
    // here.
    if (quality.msaa_samples != quality_.msaa_samples) release_target();
    // Stored only now, since the tests above compare old with new. The shadow map may be a fresh
    // texture with nothing drawn in it, so it is marked for redrawing.
    quality_ = quality;
    shadow_valid_ = false;
}

void SceneRenderer::release_target() {
    if (target_fbo_) glDeleteFramebuffers(1, &target_fbo_);
    if (resolve_fbo_) glDeleteFramebuffers(1, &resolve_fbo_);
    GLuint buffers[] = {target_colour_, target_depth_, resolve_colour_};
    for (GLuint b : buffers)
        if (b) glDeleteRenderbuffers(1, &b);
    // Zeroed names leave a second call nothing to delete, and a zero target_fbo_ tells
    // bind_target() to build anew.
    target_fbo_ = resolve_fbo_ = target_colour_ = target_depth_ = resolve_colour_ = 0;
    target_size_ = glm::ivec2(0);
    target_samples_ = 0;
}

glm::ivec2 SceneRenderer::scene_size(glm::ivec2 viewport) const {
    if (quality_.scene_pixels <= 0) return viewport;
    float area = static_cast<float>(viewport.x) * static_cast<float>(viewport.y);
    // The root, because both sides shrink by it: 1920x1080 with a limit of 921600 pixels gives
    // sqrt(0.444) = 0.667 and so 1280x720. A window already within the limit is left as it is.
    float scale = std::sqrt(static_cast<float>(quality_.scene_pixels) / std::max(area, 1.0f));
    if (scale >= 0.999f) return viewport;
    return glm::max(glm::ivec2(glm::vec2(viewport) * scale + 0.5f), glm::ivec2(1));
}

// Returns true with the offscreen target bound, or false when the frame should go straight to the
// caller's framebuffer, which render() must then bind itself. window_size_ must be set before, as
// it decides whether `size` is a scaled one.
bool SceneRenderer::bind_target(glm::ivec2 size) {
    int wanted = quality_.msaa_samples;
    if (wanted <= 0 && size == window_size_) {
        release_target();
        return false;
    }
    if (target_fbo_ && size == target_size_) {
        glBindFramebuffer(GL_FRAMEBUFFER, target_fbo_);
        return true;
    }
    release_target();
    GLsizei samples = 0;
    // The driver may offer fewer samples than asked: 4 wanted with a maximum of 2 gives 2, and 1
    // is treated as none.
    if (wanted > 1) {
        GLint max_samples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
        samples = std::min(wanted, static_cast<int>(max_samples));
        if (samples <= 1) samples = 0;
    }
    if (samples == 0 && size == window_size_) return false;
    auto storage = [&](GLuint& rb, GLenum format, GLsizei n) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (n > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, size.x, size.y);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    };
    storage(target_colour_, GL_RGBA8, samples);
    storage(target_depth_, GL_DEPTH_COMPONENT24, samples);
    bool ok = true;
    if (samples > 0) {
        storage(resolve_colour_, GL_RGBA8, 0);
        glGenFramebuffers(1, &resolve_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_colour_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glGenFramebuffers(1, &target_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, target_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_depth_);
    if (!ok || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // This driver cannot: draw straight into the window rather than not at all.
        release_target();
        // Changed in the renderer's own settings so the next frames do not try again: no samples
        // and no pixel limit lead to the early return above, until set_quality() asks anew.
        quality_.msaa_samples = 0;
        quality_.scene_pixels = 0;
        return false;
    }
    target_size_ = size;
    target_samples_ = samples;
    return true;
}

void SceneRenderer::resolve_target(GLuint window_fbo) {
    GLuint from = target_fbo_;
    if (target_samples_ > 0) {
        // Through a plain buffer of the same size and format: OpenGL ES resolves only between
        // equal ones.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
        glBlitFramebuffer(0, 0, target_size_.x, target_size_.y, 0, 0, target_size_.x, target_size_.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        from = resolve_fbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window_fbo);
    // A target of another size is stretched to the window with linear filtering; at equal sizes
    // nearest copies each pixel as it is.
    bool scaled = target_size_ != window_size_;
    glBlitFramebuffer(0, 0, target_size_.x, target_size_.y, 0, 0, window_size_.x, window_size_.y, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, window_fbo);
    glViewport(0, 0, window_size_.x, window_size_.y);
}

void SceneRenderer::make_patterns() {
    constexpr int size = 256;
    const int layers = static_cast<int>(pattern_layouts().size());
    glGenTextures(1, &patterns_tex_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, patterns_tex_);
    // Every level made here, each half the one before: the driver's own mipmapping of an array
    // costs a software renderer several times the drawing of the pictures.
    std::vector<std::future<std::vector<uint8_t>>> drawn;
    // Each picture is drawn on its own thread, so pattern_pixels() must not make GL calls or write
    // to shared state. The futures are read in order, which keeps layer n as picture n.
    for (int layer = 0; layer < layers; ++layer) drawn.push_back(std::async(std::launch::async, pattern_pixels, layer, size));
    std::vector<std::vector<uint8_t>> level;
    for (auto& f : drawn) level.push_back(f.get());
    const int levels = std::bit_width(static_cast<unsigned>(size));
    // All levels in one piece: level by level, the driver keeps each apart and then a copy of all.
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, size, size, layers);
    for (int n = size, l = 0; n >= 1; n /= 2, ++l) {
        for (int layer = 0; layer < layers; ++layer) {
            // After its level is uploaded each picture is replaced by its half, so `level` holds n
            // by n pixels when the inner loop starts on a new n.
            auto& pixels = level[static_cast<std::size_t>(layer)];
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, l, 0, 0, layer, n, n, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            if (n > 1) pixels = half_size(pixels, n);
        }
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // One mip level, no blend between two: a software renderer reads half as many texels.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

SceneRenderer::~SceneRenderer() {
    if (patterns_tex_) glDeleteTextures(1, &patterns_tex_);
    release_target();
    if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
    if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
    if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
}

// [SECTION] drawing: meshes, the shadow map, the frame
const GpuMesh& SceneRenderer::mesh_for(const MeshItem& item) {
    if (item.shape != Shape::Capsule) {
        if (item.small)
            if (auto it = small_shapes_.find(item.shape); it != small_shapes_.end()) return it->second;
        // at() throws for a shape without an entry, so a new Shape needs one in the constructor or
        // in set_quality().
        return shapes_.at(item.shape);
    }
    // Capsules are shared by ratio in steps of 0.1, up to 20: 5.04 gives key 50 and a mesh 5 high.
    // Gathered ratios start at 1, so the key is not 0 and its sign is free to mark the small ones.
    int key = static_cast<int>(std::lround(std::min(item.capsule_ratio, 20.0f) * 10.0f));
    if (item.small) key = -key;
    auto it = capsules_.find(key);
    if (it == capsules_.end()) {
        int n = std::max(quality_.round_segments, 8);
        if (item.small) n = std::min(n, 12);
        it = capsules_.emplace(key, GpuMesh(capsule_vertices(0.5f, std::abs(key) / 10.0f, n, std::max(n / 4, 2)))).first;
    }
    return it->second;
}

glm::mat4 SceneRenderer::fit_light(const SceneItems& items, glm::vec3 camera) const {
    // The shadow map covers what is near the camera, so a huge ground does not blur it.
    glm::vec3 lo(1e30f), hi(-1e30f);
    glm::vec3 reach(40.0f);
    for (auto& m : items.meshes) {
        // Each box is cut to 40 units either side of the camera on every axis, so a ground 500
        // wide adds at most 80.
        lo = glm::min(lo, glm::max(m.bounds_min, camera - reach));
        hi = glm::max(hi, glm::min(m.bounds_max, camera + reach));
    }
    if (lo.x > hi.x) return glm::mat4(1.0f);
    lo = glm::min(lo, hi);
    glm::vec3 centre = 0.5f * (lo + hi);
    // Half the diagonal is the radius of a ball round the box, so the view holds the box whichever
    // way the light looks. With a diagonal of 20 the light stands 20 from the centre, the ball
    // lies 10 to 30 away and the far plane at 40.
    float radius = std::max(1.0f, 0.5f * glm::length(hi - lo));
    glm::mat4 view = glm::lookAt(centre + sun_dir_ * radius * 2.0f, centre, std::abs(sun_dir_.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 4.0f);
    return proj * view;
}

namespace {

// Whether a world box lies wholly outside one side of the space `view_proj` draws.
bool outside(const glm::mat4& view_proj, glm::vec3 lo, glm::vec3 hi) {
    // Counts for each side how many corners lie past it. Comparing with w instead of dividing by
    // it keeps corners behind the eye right. A box is dropped only if all eight are past the same
    // side, so some unseen boxes near the edges still get drawn.
    int beyond[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        glm::vec4 c = view_proj * glm::vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f);
        beyond[0] += c.x < -c.w;
        beyond[1] += c.x > c.w;
        beyond[2] += c.y < -c.w;
        beyond[3] += c.y > c.w;
        beyond[4] += c.z < -c.w;
        beyond[5] += c.z > c.w;
    }
    for (int b : beyond)
        if (b == 8) return true;
    return false;
}

// Which lit program draws a mesh: 0 out in the sun, 1 in the room, 2 reaching through its walls.
// A mesh all but a sliver in or out counts as in or out: the floor runs under the walls, and
// a wall's far side is never seen from where its near side is.
int room_of(const MeshItem& m, const RoomItem& room) {
    if (room.spacing <= 0.0f) return 0;
    // Works out the share of the box's volume inside the room: a box 2 wide with 1 inside gives
    // 0.5 and program 2, one with 0.05 of its 2 inside gives 0.025 and program 0. The smallest
    // size keeps a flat box from dividing by zero.
    glm::vec3 size = glm::max(m.bounds_max - m.bounds_min, glm::vec3(1e-4f));
    glm::vec3 in = glm::clamp(glm::min(m.bounds_max, room.max) - glm::max(m.bounds_min, room.min), glm::vec3(0.0f), size) / size;
    float inside = in.x * in.y * in.z;
    return inside < 0.04f ? 0 : inside > 0.96f ? 1 : 2;
}

}  // namespace

void SceneRenderer::draw_meshes(const SceneItems& items, const Shader& shader, bool shadow_pass, bool transparent, glm::vec3 camera,
                                const glm::mat4& view_proj) {
    // A member, so its memory is kept between passes; it holds pointers into `items`, good for
    // this call only.
    std::vector<const MeshItem*>& order = order_;
    order.clear();
    for (auto& m : items.meshes) {
        // Alpha of 0.999 or more counts as solid, so the solid and see-through passes share out
        // the meshes with no overlap.
        if (shadow_pass ? !m.casts_shadow : (m.color.a < 0.999f) != transparent) continue;
        // A shadow map kept across frames would be redrawn every frame for a figure at work.
        if (shadow_pass && m.posed && !quality_.shadow_every_frame) continue;
        if (m.color.a <= 0.0f) continue;
        // Most of the gym is out of sight at any time: what is not drawn costs nothing.
        if (outside(view_proj, m.bounds_min, m.bounds_max)) continue;
        order.push_back(&m);
    }
    if (!shadow_pass) {
        // See-through things far to near, so they blend over what is behind them; solid ones by
        // their program (few changes) and near to far, so what is hidden fails the depth test
        // before it is shaded.
        auto dist = [&](const MeshItem* m) {
            glm::vec3 d = 0.5f * (m->bounds_min + m->bounds_max) - camera;
            return glm::dot(d, d);
        };
        if (transparent) {
            std::sort(order.begin(), order.end(), [&](auto* a, auto* b) { return dist(a) > dist(b); });
        } else {
            // Plain meshes get 0 to 2 and patterned ones 3 to 5, so a patterned one indoors is 4.
            auto program = [&](const MeshItem* m) { return (m->pattern != 0) * 3 + room_of(*m, items.room); };
            std::sort(order.begin(), order.end(), [&](auto* a, auto* b) {
                int pa = program(a), pb = program(b);
                return pa != pb ? pa < pb : dist(a) < dist(b);
            });
        }
    }
    struct Program {
        const Shader* shader = nullptr;
        GLint model = -1, normal = -1, color = -1, glow = -1;
        GLint layer = -1, extent = -1, metres = -1, whole = -1, shift = -1;
    } current;
    auto bind = [&](const Shader& next) {
        if (current.shader == &next) return;
        next.use();
        current = {&next, next.uniform("u_model"), next.uniform("u_normal_matrix"), next.uniform("u_color"), next.uniform("u_glow"),
                   next.uniform("u_layer"), next.uniform("u_extent"), next.uniform("u_metres"), next.uniform("u_whole"),
                   next.uniform("u_shift")};
    };
    bind(shader);
    const auto& layouts = pattern_layouts();
    // The far side of a closed shape is hidden by its near side: culled, it is never shaded.
    int culling = -1;  // 0 off, 1 counter-clockwise in front, 2 clockwise (mirrored by the matrix or the view)
    for (const MeshItem* m : order) {
        int cull = 0;
        // A mirroring matrix turns a shape's windings round and so does a mirroring view; both
        // together cancel, leaving counter-clockwise in front. Planes can be seen from both sides,
        // so they are not culled, and neither is anything in the shadow pass.
        if (!shadow_pass && m->shape != Shape::Plane)
            cull = (glm::determinant(glm::mat3(m->matrix)) < 0.0f) != view_mirrored_ ? 2 : 1;
        if (cull != culling) {
            if (cull == 0) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            if (cull != 0) glFrontFace(cull == 1 ? GL_CCW : GL_CW);
            culling = cull;
        }
        bool patterned = !shadow_pass && m->pattern > 0 && m->pattern <= layouts.size();
        if (!shadow_pass) bind((patterned ? patterned_ : lit_)[room_of(*m, items.room)]);
        glUniformMatrix4fv(current.model, 1, GL_FALSE, &m->matrix[0][0]);
        if (!shadow_pass) {
            // The inverse transpose keeps normals square to the surface when the axes are scaled
            // unevenly; the shader restores their length.
            glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(m->matrix)));
            glUniformMatrix3fv(current.normal, 1, GL_FALSE, &normal[0][0]);
            glm::vec3 c = linear(m->color.r, m->color.g, m->color.b);
            glUniform4f(current.color, c.r, c.g, c.b, m->color.a);
            glUniform1f(current.glow, m->glow);
            if (patterned) {
                // Pattern numbers start at 1 and layers at 0: pattern 3 uses layout 2 and layer 2.
                const PatternLayout& layout = layouts[m->pattern - 1u];
                glUniform1f(current.layer, static_cast<float>(m->pattern - 1));
                glUniform3fv(current.extent, 1, &m->extent[0]);
                glUniform2fv(current.metres, 1, &layout.metres[0]);
                glUniform2fv(current.whole, 1, &layout.whole[0]);
                glUniform1f(current.shift, m->pattern_shift);
            }
        }
        mesh_for(*m).draw();
    }
    // Puts back GL's default state, so that the sky, labels and particles drawn later do not
    // inherit the last mesh's culling.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void SceneRenderer::render_shadow_map(const SceneItems& items, const glm::mat4& light_view_proj) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glViewport(0, 0, quality_.shadow_size, quality_.shadow_size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the light, more on steep faces, so that surfaces
    // do not shade themselves; it works together with the bias in the lit shader.
    glPolygonOffset(1.5f, 3.0f);
    depth_.use();
    glUniformMatrix4fv(depth_.uniform("u_view_proj"), 1, GL_FALSE, &light_view_proj[0][0]);
    draw_meshes(items, depth_, true, false, glm::vec3(0.0f), light_view_proj);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::render(const SceneItems& items, const CameraView& camera, glm::ivec2 viewport, const Fonts& fonts, GLuint atlas,
                           const glm::vec4* clear) {
    // Read before the shadow map binds its own framebuffer: the result must end up where the
    // caller had bound, which need not be 0.
    GLint default_fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &default_fbo);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // A shadow map kept across frames covers a fixed stretch around the camera that moves in
    // steps, so walking about does not redraw it every frame.
    glm::vec3 fit_centre = camera.position;
    // Cells of 8 units, each with its centre in the middle: 13 gives 8 + 4 = 12, as does anything
    // from 8 up to 16.
    if (!quality_.shadow_every_frame) fit_centre = glm::floor(camera.position / 8.0f) * 8.0f + 4.0f;
    glm::mat4 light = fit_light(items, fit_centre);
    // Zero stands for not compared: the map is redrawn each frame anyway or, for a picture, not
    // touched.
    uint64_t signature = quality_.shadow_every_frame || clear ? 0 : caster_signature(items, light, false);
    if (clear) {
        // A picture of one thing has no shadows: everything lies beyond the light's reach, and the
        // scene's kept shadow map stays as it was.
        light = glm::mat4(0.0f);
        // Every point lands at (0, 0, 2), which the shader turns into depth 1.5; at 1 or more it
        // counts as lit.
        light[3] = glm::vec4(0.0f, 0.0f, 2.0f, 1.0f);
    } else if (quality_.shadow_every_frame || !shadow_valid_ || signature != shadow_signature_) {
        render_shadow_map(items, light);
        shadow_signature_ = signature;
        shadow_valid_ = true;
    }

    window_size_ = viewport;
    glm::ivec2 size = scene_size(viewport);
    bool offscreen = bind_target(size);
    // bind_target() may have given up on a scaled size, so the full viewport is taken again. The
    // shadow map may also have left its own framebuffer bound.
    if (!offscreen) {
        size = viewport;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(default_fbo));
    }
    glViewport(0, 0, size.x, size.y);
    if (clear) glClearColor(clear->r, clear->g, clear->b, clear->a);
    else glClearColor(0.8f, 0.87f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glm::mat4 view_proj = camera.projection * camera.view;
    // The engine's world is left-handed and the view mirrors it into GL's: that turns windings.
    view_mirrored_ = glm::determinant(glm::mat3(camera.view)) < 0.0f;

    glm::vec3 accent = linear(0.949f, 0.694f, 0.204f);
    // Any of the six may draw this frame and each keeps its own uniforms, so all of them get the
    // frame's values before draw_meshes() starts switching between them.
    for (const Shader* program : {&patterned_[0], &patterned_[1], &patterned_[2], &lit_[1], &lit_[2], &lit_[0]}) {
        program->use();
        glUniformMatrix4fv(program->uniform("u_view_proj"), 1, GL_FALSE, &view_proj[0][0]);
        glUniformMatrix4fv(program->uniform("u_light_view_proj"), 1, GL_FALSE, &light[0][0]);
        glUniform3fv(program->uniform("u_camera"), 1, &camera.position[0]);
        glUniform3fv(program->uniform("u_sun_dir"), 1, &sun_dir_[0]);
        glm::vec3 sun = linear(1.0f, 0.96f, 0.88f) * 0.95f;
        glm::vec3 sky = linear(0.78f, 0.84f, 0.92f) * 0.75f;
        glm::vec3 ground = linear(0.62f, 0.58f, 0.52f) * 0.55f;
        glm::vec3 fog = linear(0.80f, 0.87f, 0.94f);
        glUniform3fv(program->uniform("u_sun_color"), 1, &sun[0]);
        glUniform3fv(program->uniform("u_sky_color"), 1, &sky[0]);
        glUniform3fv(program->uniform("u_ground_color"), 1, &ground[0]);
        glUniform3fv(program->uniform("u_fog_color"), 1, &fog[0]);
        glUniform1f(program->uniform("u_texel"), 1.0f / static_cast<float>(quality_.shadow_size));
        glUniform1i(program->uniform("u_shadow"), 1);
        const RoomItem& room = items.room;
        glm::vec3 room_color = linear(room.color.r, room.color.g, room.color.b);
        glUniform3fv(program->uniform("u_room_min"), 1, &room.min[0]);
        glUniform3fv(program->uniform("u_room_max"), 1, &room.max[0]);
        glUniform1f(program->uniform("u_room_spacing"), room.spacing);
        glUniform3fv(program->uniform("u_room_color"), 1, &room_color[0]);
        glUniform1i(program->uniform("u_patterns"), 2);
        glUniform3fv(program->uniform("u_accent"), 1, &accent[0]);
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D_ARRAY, patterns_tex_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    draw_meshes(items, lit_[0], false, false, camera.position, view_proj);

    // The sky after the solid things, at the far plane: only the pixels it shows are shaded.
    // A picture of one thing has none.
    glDepthMask(GL_FALSE);
    if (!clear) {
        sky_.use();
        glm::mat4 inverse = glm::inverse(view_proj);
        glUniformMatrix4fv(sky_.uniform("u_inverse_view_proj"), 1, GL_FALSE, &inverse[0][0]);
        glUniform3fv(sky_.uniform("u_sun_dir"), 1, &sun_dir_[0]);
        glBindVertexArray(sky_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_meshes(items, lit_[0], false, true, camera.position, view_proj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    texts_.draw(items.texts, fonts, atlas, view_proj, camera.position);
    particles_.draw(items.particles, view_proj, camera.right, camera.up);
    glBindVertexArray(0);
    // Called with the size really drawn at, which may be smaller than the window, and before the
    // offscreen target is copied, so what it draws is stretched along with the scene.
    if (overlay) overlay(size);
    glDisable(GL_DEPTH_TEST);
    if (offscreen) resolve_target(static_cast<GLuint>(default_fbo));
}

}  // namespace ih
