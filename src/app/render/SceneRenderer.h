#pragma once
// The 3D view as a list of passes, drawn in this order through the active camera: the sun's
// shadow map, the scene (solid meshes, the sky, see-through meshes), world labels, particles
// and the overlay (the next-step pointer's glow), into the scene's own buffer where the quality
// wants one, then resolved into the window's.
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
    SceneRenderer(const GlslDialect& dialect, const RenderQuality& quality);

    // Rebuilds only what the new tier changes (its shader variant, the shadow map's size).
    void set_quality(const RenderQuality& quality);
    const RenderQuality& quality() const { return quality_; }

    // Draws into the current framebuffer, `viewport` pixels large. With `clear`, on that colour
    // and without the sky (a picture of one thing).
    void render(const SceneItems& items, const CameraView& camera, glm::ivec2 viewport, const Fonts& fonts, GLuint atlas,
                const glm::vec4* clear = nullptr);
    // The GPU shape an item is drawn with (for passes drawn over the scene).
    const GpuMesh& mesh(const MeshItem& item) { return meshes_.mesh(item); }
    // Drawn into the scene's own buffer right after the scene, with its depth, `size` pixels
    // large (the next-step pointer's glow); empty: nothing.
    std::function<void(glm::ivec2 size)> overlay;

private:
    RenderQuality quality_;
    MeshLibrary meshes_;
    ShadowPass shadows_;
    ScenePass scene_;
    WorldTextRenderer texts_;
    ParticleRenderer particles_;
    SceneTarget target_;
    DrawList draws_;
};

}  // namespace ih
