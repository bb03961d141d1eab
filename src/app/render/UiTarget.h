#pragma once
// The HUD and panels as a picture of their own, the window's size, in premultiplied alpha: the
// frame's last pass lays it over the 3D view. It is redrawn only when Dear ImGui's draw lists
// differ from the ones it was drawn from, or when told that a texture they draw from changed.
#include <glm/glm.hpp>

#include "app/render/Gl.h"
#include "app/render/UiSnapshot.h"

namespace ih {

class UiTarget {
public:
    UiTarget() = default;
    ~UiTarget() { release(); }
    UiTarget(const UiTarget&) = delete;
    UiTarget& operator=(const UiTarget&) = delete;

    // Brings the picture up to `data`; `stale`: redraw even if the lists are the same. False
    // when this driver cannot keep such a picture (the UI is then to be drawn straight).
    bool update(const ImDrawData& data, bool stale);
    GLuint texture() const { return texture_; }
    bool empty() const { return snapshot_.empty(); }
    bool opaque() const { return snapshot_.opaque(); }
    // Where the picture holds anything, in pixels from the top left (UiSnapshot::boxes).
    const std::vector<glm::ivec4>& boxes() const { return snapshot_.boxes(); }
    // How many times the picture was drawn, for the benchmarks.
    long redraws() const { return redraws_; }

private:
    bool make(glm::ivec2 size);
    void release();

    GLuint fbo_ = 0, texture_ = 0;
    glm::ivec2 size_{0};
    bool failed_ = false;
    long redraws_ = 0;
    UiSnapshot snapshot_;
};

}  // namespace ih
