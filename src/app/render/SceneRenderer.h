#pragma once
// The 3D view: a gradient sky, the scene's meshes lit by a sun with a shadow map and a
// sky/ground ambient, then particles and world labels, through the active camera.
#include <glm/glm.hpp>
#include <map>
#include <memory>

#include "app/render/GpuMesh.h"
#include "app/render/Particles.h"
#include "app/render/SceneGather.h"
#include "app/render/Shader.h"
#include "app/render/WorldText.h"

namespace ih {

class Fonts;

struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
};

class SceneRenderer {
public:
    explicit SceneRenderer(const GlslDialect& dialect);
    ~SceneRenderer();

    // Draws into the current framebuffer, `viewport` pixels large.
    void render(const SceneItems& items, const CameraView& camera, glm::ivec2 viewport, const Fonts& fonts, GLuint atlas);
    // The GPU shape an item is drawn with (for passes drawn over the scene).
    const GpuMesh& mesh(const MeshItem& item) { return mesh_for(item); }

private:
    void render_shadow_map(const SceneItems& items, const glm::mat4& light_view_proj);
    void draw_meshes(const SceneItems& items, const Shader& shader, bool shadow_pass, bool transparent, glm::vec3 camera);
    const GpuMesh& mesh_for(const MeshItem& item);
    glm::mat4 fit_light(const SceneItems& items, glm::vec3 camera) const;

    Shader lit_, depth_, sky_;
    std::map<Shape, GpuMesh> shapes_;
    std::map<int, GpuMesh> capsules_;
    GLuint sky_vao_ = 0;
    GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
    ParticleRenderer particles_;
    WorldTextRenderer texts_;
    glm::vec3 sun_dir_;
};

}  // namespace ih
