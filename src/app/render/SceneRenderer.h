#pragma once
// The 3D view as a list of passes, drawn in this order through the active camera: the sun's
// shadow map, the scene (solid meshes, the sky, see-through meshes), world labels, particles
// and the overlay (the next-step pointer's glow), into the view's own buffer, which the frame's
// last pass stretches into the window under the UI.
#include <functional>
#include <glm/glm.hpp>

#include "app/render/DrawList.h"
#include "app/render/MeshLibrary.h"
#include "app/render/Particles.h"
#include "app/render/RenderQuality.h"
#include "app/render/SceneGather.h"
#include "app/render/ScenePass.h"
#include "app/render/SceneTarget.h"
#include "app/render/ShadowPass.h"
#include "app/render/Shader.h"
#include "app/render/View.h"
#include "app/render/WorldText.h"

namespace ih {

class Fonts;

class SceneRenderer {
public:
    // `patterns`: the surface patterns' pictures (draw_pattern_pictures).
    SceneRenderer(const GlslDialect& dialect, const RenderQuality& quality, const PatternPictures& patterns);

    // Rebuilds only what the new tier changes (its shader variant, the shadow map's size).
    void set_quality(const RenderQuality& quality);
    const RenderQuality& quality() const { return quality_; }

    // The view for a window `window` large. Into its own buffer where it is stretched or
    // multisampled: returns that buffer's texture; else, or where the driver has no such
    // buffer, straight into the bound framebuffer: returns 0.
    GLuint render_view(const SceneItems& items, const CameraView& camera, glm::ivec2 window, const Fonts& fonts, GLuint atlas);
    // A picture of one thing into the current framebuffer, `size` pixels large, on `clear` and
    // without the sky or shadows.
    void render_picture(const SceneItems& items, const CameraView& camera, glm::ivec2 size, const Fonts& fonts,
                        const glm::vec4& clear);
    // The GPU shape an item is drawn with (for passes drawn over the scene).
    const GpuMesh& mesh(const MeshItem& item) { return meshes_.mesh(item); }
    // Drawn into the scene's own buffer right after the scene, with its depth, `size` pixels
    // large (the next-step pointer's glow); empty: nothing.
    std::function<void(glm::ivec2 size)> overlay;

private:
    // The passes after the shadow map, into the bound framebuffer, `size` pixels large.
    void draw_passes(const SceneItems& items, const CameraView& camera, glm::ivec2 size, const Fonts& fonts, GLuint atlas,
                     const glm::mat4& light, const glm::vec4* clear);

    RenderQuality quality_;
    MeshLibrary meshes_;
    ShadowPass shadows_;
    ScenePass scene_;
    WorldTextRenderer texts_;
    ParticleRenderer particles_;
    SceneTarget view_target_;
    SceneTarget picture_target_;  // apart: a picture drawn while the frame is made keeps the view
    DrawList draws_;
};

}  // namespace ih
