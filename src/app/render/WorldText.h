#pragma once
// Labels placed in the world (a Text without a Rect): glyph quads from the font atlas at the
// object's position, letters `size` centimetres tall, readable from either side.
#include <glm/glm.hpp>
#include <vector>

#include "app/render/Gl.h"
#include "app/render/LabelCache.h"
#include "app/render/SceneGather.h"
#include "app/render/Shader.h"
#include "app/render/SpriteBuffer.h"

namespace ih {

class Fonts;

class WorldTextRenderer {
public:
    void init(const GlslDialect& dialect);
    void draw(const std::vector<WorldTextItem>& items, const Fonts& fonts, GLuint atlas, const glm::mat4& view_proj,
              glm::vec3 camera);

private:
    Shader shader_;
    GLint view_proj_ = -1;
    SpriteBuffer buffer_;
    std::vector<float> vertices_;
    LabelCache labels_;
};

}  // namespace ih
