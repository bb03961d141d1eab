#pragma once
// The sun's shadow map: the depth of what casts a shadow near the camera, seen from the sun.
// Where the quality keeps it across frames, it is redrawn only when a caster or the light moved.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "app/render/MeshLibrary.h"
#include "app/render/RenderQuality.h"
#include "app/render/SceneGather.h"
#include "app/render/Shader.h"

namespace ih {

class ShadowPass {
public:
    explicit ShadowPass(const GlslDialect& dialect);
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // A map `size` texels on a side; the next update redraws it.
    void set_size(int size);
    void invalidate() { valid_ = false; }
    // The light's matrix for this frame, the map redrawn where it must be. A picture of one thing
    // (`picture`) has no shadows: its light's matrix puts everything beyond the light's reach, and
    // the scene's kept map stays as it was.
    glm::mat4 update(const SceneItems& items, glm::vec3 camera, const RenderQuality& quality, bool picture,
                     MeshLibrary& meshes);
    GLuint texture() const { return texture_; }

private:
    glm::mat4 fit_light(const SceneItems& items, glm::vec3 camera) const;
    void draw(const SceneItems& items, const glm::mat4& light, const RenderQuality& quality, MeshLibrary& meshes);

    Shader depth_;
    GLint model_ = -1, view_proj_ = -1;
    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
    bool valid_ = false;
    uint64_t signature_ = 0;
    std::vector<const MeshItem*> casters_;
};

}  // namespace ih
