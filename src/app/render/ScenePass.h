#pragma once
// The scene itself: the solid meshes, each through the lit program of its kind of surface, the
// sky where nothing solid stands, then the see-through meshes over them.
#include <glm/glm.hpp>

#include "app/render/DrawList.h"
#include "app/render/LitProgram.h"
#include "app/render/MeshLibrary.h"
#include "app/render/RenderQuality.h"
#include "app/render/Shader.h"
#include "app/render/View.h"

namespace ih {

struct PatternPictures;

class ScenePass {
public:
    // `patterns`: every surface pattern's picture (draw_pattern_pictures), uploaded here.
    ScenePass(const GlslDialect& dialect, const PatternPictures& patterns);
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // Rebuilds the programs for the quality's variant (its shadow taps, its fog and sky).
    void build(const RenderQuality& quality);
    // Into the bound framebuffer, its depth cleared. Without `sky`, none (a picture of one thing).
    void draw(const DrawList& draws, const RoomItem& room, const View& view, const glm::mat4& light, GLuint shadow_map,
              float shadow_texel, bool sky, MeshLibrary& meshes);

private:
    void make_patterns(const PatternPictures& pictures);
    void draw_meshes(const std::vector<Draw>& draws, MeshLibrary& meshes);
    const LitProgram& program(const Draw& draw) const;

    GlslDialect dialect_;
    LitProgram lit_[lighting_count], patterned_[lighting_count];
    Shader sky_;
    GLint sky_inverse_view_proj_ = -1;
    GLuint sky_vao_ = 0;
    GLuint patterns_ = 0;  // every pattern's picture, a layer each
};

}  // namespace ih
