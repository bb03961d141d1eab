/*
 * Creates a vertex array and its buffer and records the vertex layout in the array once, so that a
 * later bind() is enough before an upload and a draw.
 */
#include "app/render/SpriteBuffer.h"

namespace ih {

void SpriteBuffer::init() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    bind();
    const GLsizei stride = floats_per_vertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    // Colour starts at byte 20, after 12 bytes of position and 8 of texture coordinate, and ends
    // at the 36-byte stride.
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
}

SpriteBuffer::~SpriteBuffer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void SpriteBuffer::bind() const {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

}  // namespace ih
