#pragma once
// A streamed vertex buffer of sprite vertices: position (3 floats), texture coordinate (2) and
// colour (4). Particles and world text both draw through one. Lives as long as the GL context.
#include "app/render/Gl.h"

namespace ih {

class SpriteBuffer {
public:
    static constexpr int floats_per_vertex = 9;

    SpriteBuffer() = default;
    SpriteBuffer(const SpriteBuffer&) = delete;
    SpriteBuffer& operator=(const SpriteBuffer&) = delete;
    ~SpriteBuffer();

    void init();
    // Binds the vertex array and its buffer, ready for glBufferData and a draw.
    void bind() const;

private:
    GLuint vao_ = 0, vbo_ = 0;
};

}  // namespace ih
