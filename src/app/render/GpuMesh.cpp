#include "app/render/GpuMesh.h"

#include <utility>

namespace ih {

GpuMesh::GpuMesh(const std::vector<MeshVertex>& vertices) : count_(static_cast<GLsizei>(vertices.size())) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
    std::swap(vao_, other.vao_);
    std::swap(vbo_, other.vbo_);
    std::swap(count_, other.count_);
    return *this;
}

void GpuMesh::draw() const {
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, count_);
}

}  // namespace ih
