/*
 * Turns a plain triangle list into an indexed mesh, uploads it once and draws it through one
 * vertex array. The object owns three GL names, so the GL context must be current when it is
 * built, drawn and destroyed.
 */
#include "app/render/GpuMesh.h"

#include <array>
#include <map>
#include <utility>

namespace ih {

GpuMesh::GpuMesh(const std::vector<MeshVertex>& triangles) : count_(static_cast<GLsizei>(triangles.size())) {
    std::vector<MeshVertex> vertices;
    std::vector<GLuint> indices;
    indices.reserve(triangles.size());
    std::map<std::array<float, 6>, GLuint> seen;
    for (const MeshVertex& v : triangles) {
        std::array<float, 6> key{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z};
        // The index offered is the slot a new vertex would take; a repeated corner keeps the
        // earlier one. A flat-shaded cube's 36 corners become 24 vertices, since the normals
        // differ between faces.
        auto [it, fresh] = seen.emplace(key, static_cast<GLuint>(vertices.size()));
        if (fresh) vertices.push_back(v);
        indices.push_back(it->second);
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it has to be made while vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// After the swap the other object holds the old names, and its destructor frees them.
GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
    std::swap(vao_, other.vao_);
    std::swap(vbo_, other.vbo_);
    std::swap(ibo_, other.ibo_);
    std::swap(count_, other.count_);
    return *this;
}

void GpuMesh::draw() const {
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace ih
