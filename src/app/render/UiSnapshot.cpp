/*
 * Keeps a copy of one frame's Dear ImGui draw data, so that matches() can tell whether a later
 * frame would draw the same. keep() replaces the copy and derives two things from it: the boxes of
 * tiles the UI touches, and whether a solid rectangle hides the whole display. All lists lie end
 * to end in shared arrays, with lists_ holding the lengths that part them again. Until the first
 * keep() nothing matches.
 */
#include "app/render/UiSnapshot.h"

#include <algorithm>
#include <cstring>

namespace ih {

// Textures and callback data are compared by handle or pointer only; a change of what lies behind
// them does not show here. A NaN in the clip rectangle makes two commands differ.
bool UiSnapshot::Command::operator==(const Command& o) const {
    return clip.x == o.clip.x && clip.y == o.clip.y && clip.z == o.clip.z && clip.w == o.clip.w && texture == o.texture &&
           vertex_offset == o.vertex_offset && index_offset == o.index_offset && count == o.count && callback == o.callback &&
           callback_data == o.callback_data;
}

// Goes from cheap to costly: display size and list count, then each list's lengths, then the
// contents. It stops at the first difference and changes nothing.
bool UiSnapshot::matches(const ImDrawData& data) const {
    if (!valid_ || data.DisplaySize.x != size_.x || data.DisplaySize.y != size_.y ||
        data.CmdListsCount != static_cast<int>(lists_.size()))
        return false;
    // Where the current list starts in the shared arrays: after a first list of 40 vertices, the
    // second is compared from vertex 40 on.
    std::size_t v = 0, i = 0, c = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        Sizes sizes{list.VtxBuffer.Size, list.IdxBuffer.Size, list.CmdBuffer.Size};
        // Must pass before the contents are compared: equal lengths in each list keep the reads
        // below inside the kept arrays.
        if (!(sizes == lists_[static_cast<std::size_t>(n)])) return false;
        // ImDrawVert has no padding: equal bytes are equal vertices.
        if (std::memcmp(list.VtxBuffer.Data, vertices_.data() + v, sizeof(ImDrawVert) * sizes.vertices) != 0 ||
            std::memcmp(list.IdxBuffer.Data, indices_.data() + i, sizeof(ImDrawIdx) * sizes.indices) != 0)
            return false;
        for (const ImDrawCmd& cmd : list.CmdBuffer)
            if (!(commands_[c++] == Command{cmd.ClipRect, cmd.TextureId, cmd.VtxOffset, cmd.IdxOffset, cmd.ElemCount,
                                            cmd.UserCallback, cmd.UserCallbackData}))
                return false;
        v += static_cast<std::size_t>(sizes.vertices);
        i += static_cast<std::size_t>(sizes.indices);
    }
    return true;
}

// The vectors are emptied but keep their memory, so later frames of similar size need no new
// allocation. `atlas` and `white` serve only the search for an opaque cover.
void UiSnapshot::keep(const ImDrawData& data, ImTextureID atlas, ImVec2 white) {
    valid_ = true;
    opaque_ = false;
    size_ = data.DisplaySize;
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    lists_.clear();
    // Rounds up, so a partly covered last column or row gets a tile too. If tile were 64, a
    // display 1000 wide would take (1000 + 63) / 64 = 16 columns.
    glm::ivec2 tiles = (glm::ivec2(static_cast<int>(size_.x), static_cast<int>(size_.y)) + (tile - 1)) / tile;
    marked_.assign(static_cast<std::size_t>(std::max(0, tiles.x * tiles.y)), false);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        lists_.push_back({list.VtxBuffer.Size, list.IdxBuffer.Size, list.CmdBuffer.Size});
        vertices_.insert(vertices_.end(), list.VtxBuffer.begin(), list.VtxBuffer.end());
        indices_.insert(indices_.end(), list.IdxBuffer.begin(), list.IdxBuffer.end());
        for (const ImDrawCmd& cmd : list.CmdBuffer)
            commands_.push_back({cmd.ClipRect, cmd.TextureId, cmd.VtxOffset, cmd.IdxOffset, cmd.ElemCount, cmd.UserCallback,
                                 cmd.UserCallbackData});
        // Once one list covers the display, the others need no search: whatever is drawn over an
        // opaque cover leaves it opaque.
        opaque_ = opaque_ || covers_opaquely(list, data.DisplaySize, atlas, white);
        mark_tiles(list, tiles);
    }
    // Waits until all lists have left their marks, because a box may join tiles touched by
    // different lists.
    make_boxes(tiles);
}

// Marks the tiles under each triangle's bounding box, cut to the command's clip rectangle. That
// may mark tiles a slanted triangle does not touch, but leaves out none that it does. Colour is
// not looked at, so fully transparent triangles count as well.
void UiSnapshot::mark_tiles(const ImDrawList& list, glm::ivec2 tiles) {
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        // A callback command brings no triangles of its own.
        if (cmd.UserCallback) continue;
        const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
        // Indices count from the command's own vertex offset, not from the start of the list.
        const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
        for (unsigned int k = 0; k + 3 <= cmd.ElemCount; k += 3) {
            ImVec2 a = vtx[idx[k]].pos, b = vtx[idx[k + 1]].pos, c = vtx[idx[k + 2]].pos;
            float x0 = std::max(std::min({a.x, b.x, c.x}), cmd.ClipRect.x), x1 = std::min(std::max({a.x, b.x, c.x}), cmd.ClipRect.z);
            float y0 = std::max(std::min({a.y, b.y, c.y}), cmd.ClipRect.y), y1 = std::min(std::max({a.y, b.y, c.y}), cmd.ClipRect.w);
            // Clipped away entirely, or without any width or height.
            if (x0 >= x1 || y0 >= y1) continue;
            // The clamp keeps the indices within marked_ for corners outside the display. The far
            // edge counts as touched: with tiles of 64, a span from 10 to 128 marks columns 0 to
            // 2.
            glm::ivec2 lo = glm::clamp(glm::ivec2(static_cast<int>(x0), static_cast<int>(y0)) / tile, glm::ivec2(0), tiles - 1);
            glm::ivec2 hi = glm::clamp(glm::ivec2(static_cast<int>(x1), static_cast<int>(y1)) / tile, glm::ivec2(0), tiles - 1);
            for (int y = lo.y; y <= hi.y; ++y)
                for (int x = lo.x; x <= hi.x; ++x) marked_[static_cast<std::size_t>(y * tiles.x + x)] = true;
        }
    }
}

// One box for each run of marked tiles along a row, grown down over the rows below that have
// the same run.
void UiSnapshot::make_boxes(glm::ivec2 tiles) {
    // The boxes do not overlap and together cover exactly the marked tiles. In the last column or
    // row they can reach past the display's edge.
    boxes_.clear();
    for (int y = 0; y < tiles.y; ++y) {
        for (int x = 0; x < tiles.x;) {
            if (!marked_[static_cast<std::size_t>(y * tiles.x + x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < tiles.x && marked_[static_cast<std::size_t>(y * tiles.x + end)]) ++end;
            glm::ivec4 box(x * tile, y * tile, end * tile, (y + 1) * tile);
            // With tiles of 64, columns 1 and 2 marked in rows 0 and 1 first give (64, 0, 192,
            // 64), which row 1 then grows to (64, 0, 192, 128). Were column 3 marked in row 1 as
            // well, the run would differ and start a box of its own.
            auto above = std::find_if(boxes_.begin(), boxes_.end(),
                                      [&](const glm::ivec4& b) { return b.x == box.x && b.z == box.z && b.w == box.y; });
            if (above != boxes_.end()) above->w = box.w;
            else boxes_.push_back(box);
            x = end;
        }
    }
}

// Looks for the two triangles Dear ImGui makes of a filled rectangle without rounding, drawn
// with the atlas's white texel in a colour without transparency, unclipped, over the display.
bool UiSnapshot::covers_opaquely(const ImDrawList& list, ImVec2 size, ImTextureID atlas, ImVec2 white) const {
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback || cmd.TextureId != atlas || cmd.ClipRect.x > 0.0f || cmd.ClipRect.y > 0.0f ||
            cmd.ClipRect.z < size.x || cmd.ClipRect.w < size.y)
            continue;
        // Steps six indices at a time from the command's start, so a rectangle is found only if
        // the shapes before it in the command used a multiple of six. One that is missed just
        // yields false.
        for (unsigned int k = 0; k + 6 <= cmd.ElemCount; k += 6) {
            const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset + k;
            unsigned int a = idx[0];
            // Two triangles sharing the diagonal from a to a + 2, the corners running top left,
            // top right, bottom right, bottom left.
            if (idx[1] != a + 1 || idx[2] != a + 2 || idx[3] != a || idx[4] != a + 2 || idx[5] != a + 3) continue;
            const ImDrawVert* q = list.VtxBuffer.Data + cmd.VtxOffset + a;
            bool solid = true;
            for (int j = 0; j < 4 && solid; ++j)
                solid = q[j].col == q[0].col && (q[j].col >> IM_COL32_A_SHIFT & 0xffu) == 0xffu && q[j].uv.x == white.x &&
                        q[j].uv.y == white.y;
            // Besides reaching past the display on all sides, the corners must line up exactly;
            // four points of a slanted shape could leave a gap.
            if (solid && q[0].pos.x <= 0.0f && q[0].pos.y <= 0.0f && q[2].pos.x >= size.x && q[2].pos.y >= size.y &&
                q[1].pos.x == q[2].pos.x && q[1].pos.y == q[0].pos.y && q[3].pos.x == q[0].pos.x && q[3].pos.y == q[2].pos.y)
                return true;
        }
    }
    return false;
}

}  // namespace ih
