#pragma once
// A static triangle list on the GPU: position at attribute 0, normal at 1. Corners that the
// triangles share are stored once and indexed, so each is transformed once a draw.
#include <vector>

#include "app/render/Gl.h"
#include "app/render/MeshShapes.h"

namespace ih {

class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const std::vector<MeshVertex>& vertices);
    ~GpuMesh();
    GpuMesh(GpuMesh&& other) noexcept { *this = std::move(other); }
    GpuMesh& operator=(GpuMesh&& other) noexcept;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void draw() const;

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLsizei count_ = 0;  // indices
};

}  // namespace ih
