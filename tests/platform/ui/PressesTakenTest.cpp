// After a frame the engine says which of its pointer presses a button took: the desktop client
// starts mouse look on a click no button took, without hit-testing the click itself.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace ih {
namespace {

TEST(PressesTaken, EachPressOfTheFrameSaysWhetherAButtonTookItUntilTheNextFrame) {
    Engine engine;
    engine.device().screen_width = 1920;
    engine.device().screen_height = 1080;
    SceneObject& canvas = engine.create_object("Canvas");
    engine.add_component<Canvas>(canvas);
    SceneObject& ok = engine.create_object("Ok", &canvas);
    Rect& rect = engine.add_component<Rect>(ok);
    rect.size = {200, 100};  // centred
    engine.add_component<Button>(ok);

    engine.input().presses = {{10, 10}, {960, 540}, {1900, 1000}};
    engine.frame(1.0 / 60);
    EXPECT_EQ(engine.input().presses_taken, (std::vector<bool>{false, true, false}));
    engine.frame(1.0 / 60);
    EXPECT_TRUE(engine.input().presses_taken.empty());
}

}  // namespace
}  // namespace ih
