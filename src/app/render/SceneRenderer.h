#pragma once
// The 3D view: a gradient sky, the scene's meshes lit by a sun with a shadow map and a
// sky/ground ambient, then particles and world labels, through the active camera.
#include <glm/glm.hpp>
#include <functional>
#include <map>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/GpuMesh.h"
#include "app/render/Particles.h"
#include "app/render/RenderQuality.h"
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
    SceneRenderer(const GlslDialect& dialect, const RenderQuality& quality);
    ~SceneRenderer();

    // Rebuilds only what the new tier changes (its shader variant, the shadow map's size).
    void set_quality(const RenderQuality& quality);
    const RenderQuality& quality() const { return quality_; }

    // Draws into the current framebuffer, `viewport` pixels large. With `clear`, on that colour
    // and without the sky (a picture of one thing).
    void render(const SceneItems& items, const CameraView& camera, glm::ivec2 viewport, const Fonts& fonts, GLuint atlas,
                const glm::vec4* clear = nullptr);
    // The GPU shape an item is drawn with (for passes drawn over the scene).
    const GpuMesh& mesh(const MeshItem& item) { return mesh_for(item); }
    // Drawn into the scene's own buffer right after the scene, with its depth, `size` pixels
    // large (the next-step pointer's glow); empty: nothing.
    std::function<void(glm::ivec2 size)> overlay;

private:
    void render_shadow_map(const SceneItems& items, const glm::mat4& light_view_proj);
    // Only what lies in the space `view_proj` draws.
    void draw_meshes(const SceneItems& items, const Shader& shader, bool shadow_pass, bool transparent, glm::vec3 camera,
                     const glm::mat4& view_proj);
    const GpuMesh& mesh_for(const MeshItem& item);
    glm::mat4 fit_light(const SceneItems& items, glm::vec3 camera) const;
    // The 3D view's pixels for a window `viewport` large: fewer where the tier scales it down.
    glm::ivec2 scene_size(glm::ivec2 viewport) const;
    // A multisampled or scaled-down view is drawn into a buffer of its own and then resolved
    // (and stretched) into the window's; false when it is drawn straight into the window.
    bool bind_target(glm::ivec2 size);
    void resolve_target(GLuint window_fbo);
    void release_target();

    GlslDialect dialect_;
    RenderQuality quality_;
    bool shadow_valid_ = false;
    uint64_t shadow_signature_ = 0;
    GLuint target_fbo_ = 0, target_colour_ = 0, target_depth_ = 0, resolve_fbo_ = 0, resolve_colour_ = 0;
    glm::ivec2 target_size_{0}, window_size_{0};
    int target_samples_ = 0;
    bool view_mirrored_ = false;
    std::vector<const MeshItem*> order_;

    void make_patterns();

    Shader lit_[3], patterned_[3];  // by where they are: out in the sun, in the room, through its walls
    Shader depth_, sky_;
    GLuint patterns_tex_ = 0;  // every pattern's picture, a layer each
    std::map<Shape, GpuMesh> shapes_, small_shapes_;
    std::map<int, GpuMesh> capsules_;
    GLuint sky_vao_ = 0;
    GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
    ParticleRenderer particles_;
    WorldTextRenderer texts_;
    glm::vec3 sun_dir_;
};

}  // namespace ih
