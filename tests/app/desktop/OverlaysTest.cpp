#include <gtest/gtest.h>

#include "app/desktop/Overlays.h"

namespace ih {
namespace {

// The touch user's menu button keeps to the HUD's top row on a landscape screen, under the
// banner and clear of the task guide and the balances; on a portrait phone it sits under the
// thumbs at the bottom, whatever the top row holds.
TEST(MenuButton, TakesTheTopRowsFreeStretchNearestTheMiddleOrTheBottomOfAPhone) {
    // The gym's HUD in pixels at 1080 on the smaller side, under a 90-pixel banner: the task
    // guide at the left, the balances at the right.
    auto hud = [](float width) {
        return std::vector<ScreenBox>{{{30, 120}, {550, 466}}, {{width - 310, 120}, {width - 30, 192}},
                                      {{width - 310, 206}, {width - 30, 278}}};
    };
    struct Case {
        const char* name;
        glm::ivec2 screen;
        float banner;
        std::vector<ScreenBox> taken;
        glm::vec2 centre;
    } cases[] = {
        {"landscape", {1920, 1080}, 90, hud(1920), {960, 164}},
        {"landscape, a milestone's banner under the row", {1920, 1080}, 90, [&] {
             auto t = hud(1920);
             t.push_back({{640, 660}, {1280, 810}});
             return t;
         }(), {960, 164}},
        {"no banner", {1920, 1080}, 0, {}, {960, 74}},
        {"portrait, a full top row", {1080, 1920}, 90, {{{0, 120}, {1080, 300}}}, {540, 1836}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBox b = touch_menu_button(c.screen, c.banner, c.taken);
        EXPECT_FLOAT_EQ(b.centre().x, c.centre.x);
        EXPECT_FLOAT_EQ(b.centre().y, c.centre.y);
        // At least 48 pixels at 160 dpi, a finger's width.
        EXPECT_FLOAT_EQ(b.max.x - b.min.x, 100);
        EXPECT_FLOAT_EQ(b.max.y - b.min.y, 88);
        for (const ScreenBox& t : c.taken) EXPECT_FALSE(b.overlaps(t));
    }
}

TEST(MenuButton, GoesUnderTheRowWhenItHasNoRoom) {
    std::vector<ScreenBox> row{{{0, 120}, {1920, 300}}};
    ScreenBox b = touch_menu_button({1920, 1080}, 90, row);
    EXPECT_FLOAT_EQ(b.centre().x, 960);
    EXPECT_GT(b.min.y, 300);
}

}  // namespace
}  // namespace ih
