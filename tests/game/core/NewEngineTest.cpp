// A new engine in the same process starts the game's statics as a fresh program would.
#include <gtest/gtest.h>

#include "game/customers/RegisterManager.h"
#include "game/GameTestSupport.h"
#include "game/naming/ColorDataStore.h"

namespace {

TEST(NewEngine, KeyColoursAndTheDeskFlagDoNotCarryOver) {
    {
        // The first engine has a scope of its own, so it is destroyed before the second one is
        // built.
        ih::Engine first;
        register_game_types(first.types());
        game_test::load_scene_text(first, R"({"name": "colours", "objects": [
          {"name": "Keyboard", "components": [
            {"type": "ColorDataStore", "borderColor": "#F2B134", "fillColor": "#1C2430", "textColor": "#FFFFFF",
              "actionTextColor": "#F2B134"}]}]})");
        // Shows that the scene's colours did reach the statics; otherwise the zeros expected below
        // could pass with nothing ever loaded.
        ASSERT_NE(ColorDataStore::GetKeyboardBorderColor().a, 0.0f);
        RegisterManager::IsRegister = true;
    }
    ih::Engine second;
    // No scene is loaded here, so the zero colours and the cleared flag cannot come from scene
    // data.
    register_game_types(second.types());
    for (ih::Color c : {ColorDataStore::GetKeyboardBorderColor(), ColorDataStore::GetKeyboardFillColor(),
                        ColorDataStore::GetKeyboardTextColor(), ColorDataStore::GetKeyboardActionTextColor()})
        EXPECT_EQ(c.a, 0.0f);
    EXPECT_FALSE(RegisterManager::IsRegister);
}

}  // namespace
