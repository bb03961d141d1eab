#pragma once
// Particle effects as camera-facing sprites simulated on the CPU. A burst throws its sparks
// once over the effect's duration; a looping effect keeps a fountain going. The particles are
// a pure function of the effect's elapsed time, so a paused game shows them frozen.
#include <glm/glm.hpp>
#include <vector>

#include "app/render/Gl.h"
#include "app/render/Shader.h"
#include "app/render/SpriteBuffer.h"
#include "platform/scene/Color.h"

namespace ih {

struct ParticleItem;

struct Particle {
    glm::vec3 position;
    float size;   // metres
    glm::vec4 color;
};

struct ParticleParams {
    bool loop = false;
    float duration = 1.0f;
    Color color;
};

constexpr int particles_per_effect = 48;

void simulate_particles(const ParticleParams& params, float elapsed, int seed, glm::vec3 origin, glm::vec3 up,
                        std::vector<Particle>& out);

class ParticleRenderer {
public:
    void init(const GlslDialect& dialect);
    void draw(const std::vector<ParticleItem>& items, const glm::mat4& view_proj, glm::vec3 cam_right, glm::vec3 cam_up);

private:
    Shader shader_;
    GLint view_proj_ = -1;
    SpriteBuffer buffer_;
    std::vector<Particle> particles_;
    std::vector<float> vertices_;
};

}  // namespace ih
