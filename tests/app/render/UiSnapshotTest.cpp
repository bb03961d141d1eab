// The UI's kept picture is drawn again exactly when Dear ImGui's lists would draw other pixels,
// an opaque full-window fill hides the view, and the boxes the picture is laid over cover every
// pixel drawn. Dear ImGui on the CPU alone, no window needed.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>

#include "app/render/UiSnapshot.h"

namespace ih {
namespace {

using Drawing = std::function<void(ImDrawList&)>;

// Gives each test its own Dear ImGui context and snapshot. A test draws with frame(), then hands
// the result to keep() or to the snapshot's matches().
struct UiSnapshotTest : ::testing::Test {
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // A null name stops Dear ImGui from reading or writing its settings file, so no run leaves
        // state for the next.
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Asking for the pixels builds the font atlas, which must exist before NewFrame() when no
        // rendering backend builds it. The pixels themselves are not used.
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        // No texture exists, so 7 is just an identity for the font's. The pictures below use 9,
        // which must stay different from it.
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(intptr_t{7}));
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame of `draw` on a display `size` large.
    const ImDrawData& frame(const Drawing& draw, ImVec2 size = {720, 1280}) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = size;
        // Dear ImGui asserts that the time step is above zero once a first frame has run, so a
        // fixed step is set.
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        // The foreground list needs no window and starts clipped to the whole display, so the
        // frame holds what `draw` adds and no window decoration.
        draw(*ImGui::GetForegroundDrawList());
        ImGui::Render();
        // The context owns this data and the next NewFrame() makes it invalid, so use it before
        // calling frame() again.
        return *ImGui::GetDrawData();
    }
    void keep(const ImDrawData& data) {
        const ImGuiIO& io = ImGui::GetIO();
        // Dear ImGui draws a solid fill from the font texture at its white pixel, so these two
        // values mark a fill apart from a picture or a letter.
        snapshot.keep(data, io.Fonts->TexID, io.Fonts->TexUvWhitePixel);
    }
    UiSnapshot snapshot;
};

// The task guide's panel, `left` from the window's edge, in `colour`, its second line `line`.
void panel_of(ImDrawList& l, float left, ImU32 colour, const char* line) {
    // `left` moves the box and not the texts, which stay at x 36, so the case "a box a pixel over"
    // changes the box alone.
    l.AddRectFilled({left, 20}, {left + 340, 240}, colour, 12.0f);
    l.AddText({36, 36}, IM_COL32_WHITE, "TASKS");
    l.AddText({36, 70}, IM_COL32_WHITE, line);
}

void panel(ImDrawList& l) { panel_of(l, 20, IM_COL32(30, 40, 60, 220), "Buy a machine"); }

TEST_F(UiSnapshotTest, AnyChangeInWhatIsDrawnRedrawsAndNothingElseDoes) {
    struct Case {
        const char* what;
        Drawing next;
        ImVec2 size;
        bool same;
    };
    // The cases "one letter" and "a colour" keep the number of shapes and change one glyph or one
    // step of blue, so comparing counts would not be enough to tell them from the kept panel.
    const Case cases[] = {
        {"the same panel again", panel, {720, 1280}, true},
        {"a label's text", [](ImDrawList& l) { panel(l); l.AddText({36, 100}, IM_COL32_WHITE, "15000"); }, {720, 1280}, false},
        {"one letter", [](ImDrawList& l) { panel_of(l, 20, IM_COL32(30, 40, 60, 220), "Buy a machinf"); }, {720, 1280}, false},
        {"a box a pixel over", [](ImDrawList& l) { panel_of(l, 21, IM_COL32(30, 40, 60, 220), "Buy a machine"); }, {720, 1280},
         false},
        {"a colour", [](ImDrawList& l) { panel_of(l, 20, IM_COL32(30, 40, 61, 220), "Buy a machine"); }, {720, 1280}, false},
        {"a picture's texture", [](ImDrawList& l) {
             panel(l);
             l.AddImage(reinterpret_cast<ImTextureID>(intptr_t{9}), {40, 120}, {100, 160});
         }, {720, 1280}, false},
        {"a clip", [](ImDrawList& l) {
             // The panel reaches x 360, so a clip ending at 300 cuts it: the same shapes are drawn
             // but fewer pixels show.
             l.PushClipRect({0, 0}, {300, 300});
             panel(l);
             l.PopClipRect();
         }, {720, 1280}, false},
        {"the window's size", panel, {1080, 2400}, false},
        {"nothing at all", [](ImDrawList&) {}, {720, 1280}, false},
    };
    for (const Case& c : cases) {
        // The panel is kept anew for each case, and before the second frame is made, since that
        // frame replaces the first one's data.
        keep(frame(panel));
        EXPECT_EQ(snapshot.matches(frame(c.next, c.size)), c.same) << c.what;
    }
    snapshot.forget();
    // This is the panel kept by the last case, which would match, so a false here comes from
    // forget().
    EXPECT_FALSE(snapshot.matches(frame(panel))) << "after forget()";
}

TEST_F(UiSnapshotTest, OnlyAnOpaqueFillOverTheWholeWindowHidesTheView) {
    struct Case {
        const char* what;
        Drawing draw;
        bool opaque;
    };
    const Case cases[] = {
        {"the start-up screen's backdrop", [](ImDrawList& l) { l.AddRectFilled({0, 0}, {720, 1280}, IM_COL32(28, 34, 46, 255)); panel(l); }, true},
        {"a backdrop reaching past the edges", [](ImDrawList& l) { l.AddRectFilled({-4, -4}, {800, 1300}, IM_COL32(0, 0, 0, 255)); }, true},
        {"a see-through shade", [](ImDrawList& l) { l.AddRectFilled({0, 0}, {720, 1280}, IM_COL32(0, 0, 0, 160)); }, false},
        {"a fill a pixel short", [](ImDrawList& l) { l.AddRectFilled({0, 0}, {720, 1279}, IM_COL32(0, 0, 0, 255)); }, false},
        {"rounded corners", [](ImDrawList& l) { l.AddRectFilled({0, 0}, {720, 1280}, IM_COL32(0, 0, 0, 255), 20.0f); }, false},
        {"a picture over everything", [](ImDrawList& l) {
             // It covers the window, but a texture's pixels may be see-through, so its size proves
             // nothing.
             l.AddImage(reinterpret_cast<ImTextureID>(intptr_t{9}), {0, 0}, {720, 1280});
         }, false},
        {"clipped to a corner", [](ImDrawList& l) {
             // The rectangle still spans the window, yet just 200 by 200 pixels of it reach the
             // screen, so the clip has to be weighed as well as the shape.
             l.PushClipRect({0, 0}, {200, 200});
             l.AddRectFilled({0, 0}, {720, 1280}, IM_COL32(0, 0, 0, 255));
             l.PopClipRect();
         }, false},
        {"the HUD alone", panel, false},
    };
    for (const Case& c : cases) {
        keep(frame(c.draw));
        EXPECT_EQ(snapshot.opaque(), c.opaque) << c.what;
    }
}

TEST_F(UiSnapshotTest, TheBoxesCoverEveryPixelDrawnAndLeaveTheViewElsewhere) {
    keep(frame([](ImDrawList& l) {
        panel(l);
        l.AddRectFilled({600, 1200}, {700, 1250}, IM_COL32(200, 40, 40, 255));  // a button low on the right
    }));
    auto covered = [&](float x, float y) {
        // A box holds its left and top edges in x and y and its right and bottom edges in z and w;
        // the latter two lie just outside it.
        for (const glm::ivec4& b : snapshot.boxes())
            if (x >= b.x && x < b.z && y >= b.y && y < b.w) return true;
        return false;
    };
    // The panel spans 20 to 360 by 20 to 240, so (359, 239) is the last pixel of its rectangle;
    // likewise (699, 1249) for the button.
    for (ImVec2 p : {ImVec2{20, 20}, ImVec2{359, 239}, ImVec2{190, 130}, ImVec2{600, 1200}, ImVec2{699, 1249}})
        EXPECT_TRUE(covered(p.x, p.y)) << p.x << "," << p.y;
    for (ImVec2 p : {ImVec2{500, 600}, ImVec2{10, 1270}, ImVec2{700, 10}}) EXPECT_FALSE(covered(p.x, p.y)) << p.x << "," << p.y;
    long area = 0;
    for (const glm::ivec4& b : snapshot.boxes()) area += static_cast<long>(b.z - b.x) * (b.w - b.y);
    // The shapes measure 74800 and 5000, so the limit is 159600. One box around both would be 680
    // by 1230, or 836400, and fail.
    EXPECT_LT(area, 2 * (340 * 220 + 100 * 50)) << "the boxes are the panel and the button in whole tiles";
    // Keeping an empty frame must replace the earlier boxes, not add to them.
    keep(frame([](ImDrawList&) {}));
    EXPECT_TRUE(snapshot.boxes().empty());
    EXPECT_TRUE(snapshot.empty());
}

}  // namespace
}  // namespace ih
