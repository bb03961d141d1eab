#include <gtest/gtest.h>

#include "app/desktop/Overlays.h"

namespace ih {
namespace {

// The touch user's menu button keeps to the HUD's top row, under the banner and clear of the
// task guide and the balances, whatever the screen's shape.
TEST(MenuButton, TakesTheTopRowsFreeStretchNearestTheMiddle) {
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
        float centre_x;
    } cases[] = {
        {"landscape", {1920, 1080}, 90, hud(1920), 960},
        {"portrait, between the guide and the balances", {1080, 1920}, 90, hud(1080), 660},
        {"no banner", {1920, 1080}, 0, {}, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBox b = touch_menu_button(c.screen, c.banner, c.taken);
        EXPECT_FLOAT_EQ(b.centre().x, c.centre_x);
        EXPECT_FLOAT_EQ(b.min.y, c.banner + 30);
        EXPECT_FLOAT_EQ(b.max.x - b.min.x, 88);
        for (const ScreenBox& t : c.taken) EXPECT_FALSE(b.overlaps(t));
    }
}

TEST(MenuButton, GoesUnderTheRowWhenItHasNoRoom) {
    std::vector<ScreenBox> row{{{0, 120}, {1080, 300}}};
    ScreenBox b = touch_menu_button({1080, 1920}, 90, row);
    EXPECT_FLOAT_EQ(b.centre().x, 540);
    EXPECT_GT(b.min.y, 300);
}

}  // namespace
}  // namespace ih
