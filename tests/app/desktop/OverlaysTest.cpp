#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(MenuButton, IsAFingerWideOnAPhonesFineScreen) {
    // 412 by 915 CSS pixels at 2.6: 88 units would be 34 CSS pixels.
    ScreenBox b = touch_menu_button({1071, 2379}, 90, {}, 48 * 2.6f);
    EXPECT_NEAR(b.max.y - b.min.y, 48 * 2.6f, 0.01f);
    EXPECT_GE(b.max.x - b.min.x, 48 * 2.6f);
    EXPECT_LT(b.max.y, 2379);
}

TEST(MenuButton, GoesUnderTheRowWhenItHasNoRoom) {
    std::vector<ScreenBox> row{{{0, 120}, {1920, 300}}};
    ScreenBox b = touch_menu_button({1920, 1080}, 90, row);
    EXPECT_FLOAT_EQ(b.centre().x, 960);
    EXPECT_GT(b.min.y, 300);
}

// A finger is never told of keys, a mouse or clicks; before there is a player to walk (the
// consent screen) a touch screen has nothing to say, while the mouse's hint already asks for the
// click that starts looking.
TEST(ControlHint, SpeaksOfTheDevicesThePlayerHolds) {
    const std::vector<std::string> desktop_words{"Esc", "F11", "Click", "click", "WASD", "mouse", "Tab"};
    struct Case {
        const char* name;
        bool touch, captured, can_walk;
        const char* says;  // nullptr: no hint
    } cases[] = {
        {"a touch screen in the gym", true, false, true, "drag on the right: look"},
        {"a touch screen at the consent", true, false, false, nullptr},
        {"a free mouse", false, false, false, "Click the view to look around"},
        {"mouse look in the gym", false, true, true, "WASD walk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* hint = control_hint(c.touch, c.captured, c.can_walk);
        if (!c.says) {
            EXPECT_EQ(hint, nullptr);
            continue;
        }
        ASSERT_NE(hint, nullptr);
        std::string text = hint;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        if (c.touch) {
            for (const std::string& w : desktop_words) EXPECT_EQ(text.find(w), std::string::npos) << w << " in " << text;
        }
    }
}

}  // namespace
}  // namespace ih
