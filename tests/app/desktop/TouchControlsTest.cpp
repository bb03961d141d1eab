/*
 * Feeds finger events to the touch controls and checks the walking, looking and tapping that come
 * out. The fixture sets a 1920 by 1080 screen before the configuration, with round numbers that
 * let each expected value be worked out by hand. A finger is followed by its id from down to up;
 * the stick's state is read as it stands, while looks and taps are taken and so emptied by the
 * reading.
 */
#include <gtest/gtest.h>

#include "app/desktop/TouchControls.h"

namespace ih {
namespace {

struct TouchFixture : ::testing::Test {
    TouchControls touch;
    void SetUp() override {
        touch.set_screen({1920, 1080});
        TouchControls::Config c;
        c.joystick_radius = 100;
        c.dead_zone = 0.2f;
        c.look_degrees_per_pixel = 0.5f;
        touch.configure(c);
    }
};

TEST_F(TouchFixture, JoystickAppearsUnderTheThumbAndWalksFasterWhenPushedFurther) {
    touch.finger_down(1, {400, 700}, 0.0, false);
    EXPECT_EQ(touch.move(), glm::vec2(0.0f));
    ASSERT_TRUE(touch.stick());
    EXPECT_EQ(touch.stick()->origin, glm::vec2(400, 700));
    // 15 pixels of a 100 pixel reach is 0.15, under the 0.2 dead zone.
    touch.finger_move(1, {400, 685});  // inside the dead zone
    EXPECT_EQ(touch.move(), glm::vec2(0.0f));
    touch.finger_move(1, {400, 640});  // up the screen is forward
    glm::vec2 half = touch.move();
    EXPECT_NEAR(half.x, 0.0f, 1e-5);
    EXPECT_NEAR(half.y, 0.5f, 1e-5);  // (0.6 - 0.2) / 0.8
    touch.finger_move(1, {500, 700});
    EXPECT_NEAR(touch.move().x, 1.0f, 1e-5);
    touch.finger_up(1, {500, 700}, 1.0);
    EXPECT_EQ(touch.move(), glm::vec2(0.0f));
    EXPECT_FALSE(touch.stick());
    EXPECT_TRUE(touch.take_taps().empty());
}

TEST_F(TouchFixture, PushedPastItsReachTheJoystickFollowsTheThumb) {
    touch.finger_down(1, {400, 700}, 0.0, false);
    touch.finger_move(1, {700, 700});
    // The thumb is 300 pixels from the start but the reach is 100, so the origin trails 100 behind
    // it, at 600. Moving back to 560 then puts the thumb 40 pixels left of the origin, which is
    // past the dead zone.
    EXPECT_EQ(touch.stick()->origin, glm::vec2(600, 700));
    // Coming back a little steers the other way at once instead of after 200 pixels.
    touch.finger_move(1, {560, 700});
    EXPECT_LT(touch.move().x, 0.0f);
}

TEST_F(TouchFixture, RightHalfDragLooksAndDoesNotWalk) {
    touch.finger_down(2, {1500, 500}, 0.0, false);
    touch.finger_move(2, {1520, 490});
    EXPECT_EQ(touch.move(), glm::vec2(0.0f));
    glm::vec2 look = touch.take_look();
    // 20 pixels at 0.5 degrees each; the 10 pixels upward give 5 in the same way.
    EXPECT_FLOAT_EQ(look.x, 10.0f);
    EXPECT_FLOAT_EQ(look.y, 5.0f);  // dragging up looks up
    EXPECT_EQ(touch.take_look(), glm::vec2(0.0f));
}

// Held upright, the same phone keeps the joystick's reach and the look pad's rate.
TEST_F(TouchFixture, APortraitScreenKeepsTheControlsOfItsSmallerSide) {
    touch.set_screen({1080, 1920});
    touch.finger_down(1, {300, 1500}, 0.0, false);
    touch.finger_move(1, {300, 1400});
    EXPECT_NEAR(touch.move().y, 1.0f, 1e-5);
    // The smaller side is 1080 in both orientations, so the configured 100 pixels carry over
    // unscaled.
    EXPECT_FLOAT_EQ(touch.radius_pixels(), 100.0f);
    touch.finger_down(2, {800, 900}, 0.0, false);
    touch.finger_move(2, {820, 900});
    EXPECT_FLOAT_EQ(touch.take_look().x, 10.0f);
}

TEST_F(TouchFixture, OneTapIsOnePressAndADragOrAHoldIsNone) {
    touch.finger_down(3, {1000, 300}, 0.0, true);
    touch.finger_up(3, {1002, 301}, 0.1);
    auto taps = touch.take_taps();
    ASSERT_EQ(taps.size(), 1u);
    // The tap is reported where the finger went down, not at (1002, 301) where it lifted.
    EXPECT_EQ(taps[0], glm::vec2(1000, 300));
    EXPECT_TRUE(touch.take_taps().empty());

    // Each gesture breaks one condition: the first is as brief as the tap above but travels 100
    // pixels, the second stays put but lasts a whole second.
    touch.finger_down(4, {1000, 300}, 1.0, true);
    touch.finger_move(4, {1100, 300});
    touch.finger_up(4, {1100, 300}, 1.1);
    touch.finger_down(5, {1000, 300}, 2.0, true);
    touch.finger_up(5, {1000, 300}, 3.0);
    EXPECT_TRUE(touch.take_taps().empty());
}

TEST_F(TouchFixture, ASecondThumbOnTheLeftLooksWhileTheFirstSteers) {
    touch.finger_down(1, {300, 700}, 0.0, false);
    touch.finger_down(2, {500, 300}, 0.0, false);
    touch.finger_move(2, {510, 300});
    // x = 500 is left of the middle at 960, yet this finger looks because the stick is already
    // held.
    EXPECT_FLOAT_EQ(touch.take_look().x, 5.0f);
    EXPECT_EQ(touch.stick()->origin, glm::vec2(300, 700));
}

}  // namespace
}  // namespace ih
