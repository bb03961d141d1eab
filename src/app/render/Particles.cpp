/*
 * Turns running effects into alpha-blended quads on each draw() call. simulate_particles() works
 * out where the sparks of one effect are at a given moment, keeping no state between calls, and
 * appends the live ones to the list it is given. draw() gathers them for its items, expands each
 * into six vertices and sends the lot in one draw call. init() has to run first, as it builds the
 * shader and the vertex buffer.
 */
#include "app/render/Particles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/render/SceneGather.h"
#include "platform/visual/ParticleEffect.h"

namespace ih {

namespace {

// Keeps the low 24 bits, which a float holds exactly, and divides by 2^24, so the result can be 0
// but never reaches 1.
float hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0x1000000);
}

const char* vertex_src = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_corner;
out vec4 v_color;
void main() {
    v_corner = a_corner;
    v_color = a_color;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

const char* fragment_src = R"(
in vec2 v_corner;
in vec4 v_color;
out vec4 frag;
void main() {
    float d = length(v_corner);
    float a = smoothstep(1.0, 0.2, d);
    if (a <= 0.0) discard;
    vec3 hot = mix(v_color.rgb, vec3(1.0), smoothstep(0.5, 0.0, d) * 0.6);
    frag = vec4(hot, v_color.a * a);
}
)";

}  // namespace

void simulate_particles(const ParticleParams& params, float elapsed, int seed, glm::vec3 origin, glm::vec3 up,
                        std::vector<Particle>& out) {
    float life = std::max(0.05f, params.loop ? std::min(params.duration, 1.2f) : params.duration);
    // `up` is expected to have unit length. Near the vertical its cross product with Y shrinks
    // towards zero and could not be normalised, so X stands in.
    glm::vec3 side = std::abs(up.y) < 0.9f ? glm::normalize(glm::cross(up, glm::vec3(0, 1, 0))) : glm::vec3(1, 0, 0);
    glm::vec3 side2 = glm::cross(up, side);
    const glm::vec3 gravity(0.0f, -6.0f, 0.0f);
    for (int i = 0; i < particles_per_effect; ++i) {
        // The same seed and index give the same four numbers on every call, which keeps a spark on
        // one path from frame to frame.
        uint32_t key = static_cast<uint32_t>(seed) * 7919u + static_cast<uint32_t>(i) * 104729u;
        float r0 = hash01(key), r1 = hash01(key + 1), r2 = hash01(key + 2), r3 = hash01(key + 3);
        // Loops spread their particles' starts over one life; a burst starts them all at once.
        float age = params.loop ? std::fmod(elapsed + r3 * life, life) : elapsed;
        float particle_life = life * (0.6f + 0.4f * r2);
        // In a loop with life 1.2 and r2 = 0.5 a spark lives 0.96 s, then is absent for 0.24 s
        // before it starts again. A burst yields nothing once `elapsed` passes `life`.
        if (age < 0.0f || age > particle_life) continue;
        float angle = 6.2831853f * r0;
        float spread = params.loop ? 0.35f : 1.0f;
        glm::vec3 dir = glm::normalize(up * (1.2f + r1) + (side * std::cos(angle) + side2 * std::sin(angle)) * spread * (0.5f + r1));
        float speed = params.loop ? 1.6f + r2 : 2.5f + 2.0f * r1;
        glm::vec3 p = origin + dir * speed * age + 0.5f * gravity * age * age;
        float t = age / particle_life;
        float size = 0.13f * (1.0f - 0.7f * t) * (0.7f + 0.6f * r3);
        // The last factor starts at 0.3 and reaches 1 after 0.035 s, so a spark appears quickly
        // but not in a single jump.
        float alpha = params.color.a * (1.0f - t * t) * std::min(1.0f, age * 20.0f + 0.3f);
        out.push_back({p, size, {params.color.r, params.color.g, params.color.b, alpha}});
    }
}

void ParticleRenderer::init(const GlslDialect& dialect) {
    shader_.build(dialect, "particles", vertex_src, fragment_src);
    view_proj_ = shader_.uniform("u_view_proj");
    buffer_.init();
}

void ParticleRenderer::draw(const std::vector<ParticleItem>& items, const glm::mat4& view_proj, glm::vec3 cam_right,
                            glm::vec3 cam_up) {
    if (items.empty()) return;
    particles_.clear();
    for (auto& item : items) {
        ParticleParams params{item.effect->loop, item.effect->duration, item.effect->color};
        simulate_particles(params, item.effect->elapsed(), item.seed, item.position, item.up, particles_);
    }
    if (particles_.empty()) return;
    vertices_.clear();
    const glm::vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (auto& p : particles_)
        for (auto c : corners) {
            glm::vec3 v = p.position + (cam_right * c.x + cam_up * c.y) * p.size;
            // Nine floats a vertex, in the order of the shader's three inputs; the vertex count
            // below divides by the same nine.
            vertices_.insert(vertices_.end(), {v.x, v.y, v.z, c.x, c.y, p.color.r, p.color.g, p.color.b, p.color.a});
        }
    shader_.use();
    glUniformMatrix4fv(view_proj_, 1, GL_FALSE, &view_proj[0][0]);
    buffer_.bind();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The sprites are not sorted, so with depth writes on a nearer one drawn first could cut holes
    // in those behind it.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 9));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace ih
