#pragma once
// A pulsing glow over some of the scene's meshes and a bright rim around them, drawn into the
// view the scene renderer left (its depth buffer decides what hides them), for the next-step
// pointer's target.
#include <vector>

#include "app/render/SceneGather.h"
#include "app/render/SceneRenderer.h"
#include "app/render/Shader.h"

namespace ih {

class OutlineRenderer {
public:
    explicit OutlineRenderer(const GlslDialect& dialect);

    // `pulse` 0 to 1: how strongly the glow shows this frame.
    void draw(const std::vector<MeshItem>& items, SceneRenderer& meshes, const CameraView& camera, glm::ivec2 viewport,
              float pulse);

    // A mesh's matrix grown by `margin` world units on every side, about its own centre.
    static glm::mat4 grown(const glm::mat4& matrix, float margin);

private:
    Shader shader_;
    GLint view_proj_ = -1, camera_ = -1, model_ = -1, normal_ = -1, color_ = -1, back_ = -1;
};

}  // namespace ih
