#pragma once
// The program that lights one kind of surface: plain or patterned, in the sun, under the room's
// lamps or reaching through its walls, in the quality's variant. Its uniforms are looked up
// once, when it is linked; what never changes (the light, the texture units) is set then too.
#include <glm/glm.hpp>

#include "app/render/DrawList.h"
#include "app/render/RenderQuality.h"
#include "app/render/SceneGather.h"
#include "app/render/Shader.h"

namespace ih {

class LitProgram {
public:
    // The texture units the scene pass binds the shadow map and the patterns to.
    static constexpr int shadow_unit = 1, patterns_unit = 2;

    void build(const GlslDialect& dialect, const RenderQuality& quality, bool patterned, Lighting lighting);
    void use() const { shader_.use(); }
    // What holds for the whole frame; the program must be in use.
    void set_frame(const glm::mat4& view_proj, const glm::mat4& light_view_proj, glm::vec3 camera, float shadow_texel,
                   const RoomItem& room) const;
    // One mesh's matrix, colour and pattern; the program must be in use.
    void set_mesh(const MeshItem& mesh) const;

private:
    Shader shader_;
    bool patterned_ = false;
    GLint view_proj_ = -1, light_view_proj_ = -1, camera_ = -1, texel_ = -1;
    GLint room_min_ = -1, room_max_ = -1, room_spacing_ = -1, room_color_ = -1;
    GLint model_ = -1, normal_ = -1, color_ = -1, glow_ = -1;
    GLint layer_ = -1, extent_ = -1, metres_ = -1, whole_ = -1, shift_ = -1;
};

}  // namespace ih
