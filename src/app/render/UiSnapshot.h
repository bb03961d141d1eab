#pragma once
// What the UI's kept picture was drawn from: a copy of Dear ImGui's draw lists (vertices,
// indices, commands) and the display's size. Lists equal to the copy, on unchanged textures,
// draw the same pixels, so the picture is redrawn only when they differ. No GL here.
#include <imgui.h>

#include <glm/glm.hpp>
#include <vector>

namespace ih {

class UiSnapshot {
public:
    bool matches(const ImDrawData& data) const;
    // Copies `data`. `atlas` and `white` (where in it a white texel is) let it see whether a
    // solid fill covers the whole display.
    void keep(const ImDrawData& data, ImTextureID atlas, ImVec2 white);
    // Nothing forces a redraw until the next keep().
    void forget() { valid_ = false; }

    bool empty() const { return vertices_.empty(); }
    // An opaque solid rectangle covers the whole display: nothing under the UI shows.
    bool opaque() const { return opaque_; }
    // Where the UI draws anything, as rows of whole tiles: pixel boxes (x0, y0, x1, y1) from the
    // display's top left, together covering every pixel a triangle touches.
    const std::vector<glm::ivec4>& boxes() const { return boxes_; }
    static constexpr int tile = 32;

private:
    struct Command {
        ImVec4 clip;
        ImTextureID texture;
        unsigned int vertex_offset, index_offset, count;
        ImDrawCallback callback;
        void* callback_data;
        bool operator==(const Command& o) const;
    };
    bool covers_opaquely(const ImDrawList& list, ImVec2 size, ImTextureID atlas, ImVec2 white) const;
    void mark_tiles(const ImDrawList& list, glm::ivec2 tiles);
    void make_boxes(glm::ivec2 tiles);

    bool valid_ = false;
    bool opaque_ = false;
    ImVec2 size_{0.0f, 0.0f};
    std::vector<ImDrawVert> vertices_;
    std::vector<ImDrawIdx> indices_;
    std::vector<Command> commands_;
    struct Sizes {
        int vertices, indices, commands;
        bool operator==(const Sizes&) const = default;
    };
    std::vector<Sizes> lists_;
    std::vector<bool> marked_;  // by tile, row after row
    std::vector<glm::ivec4> boxes_;
};

}  // namespace ih
