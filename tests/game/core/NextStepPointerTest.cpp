// The next-step pointer through the bundled autoplay: at every press of the action button the
// pointer names the very thing the player is about to use, one of the tag the script walked to.
#include <gtest/gtest.h>

#include <sstream>

#include "app/runner/scenario/Scenario.h"
#include "game/core/NextStepPointer.h"
#include "game/GameTestSupport.h"
#include "game/interaction/RaycastFromCamera.h"

namespace {

std::filesystem::path autoplay_script() {
    return std::filesystem::path(IRONHOUSE_ASSET_DIR) / "autoplay/autoplay.scn";
}

TEST(NextStepPointer, NamesWhatEachPressOfTheAutoplayUses) {
    ih::Engine engine;
    register_game_types(engine.types());
    ih::ScenarioScript whole = ih::parse_scenario(autoplay_script());

    // Run the script a piece at a time, each up to an act; an act runs one frame and then
    // presses, so what that frame left is what the press uses.
    ih::ScenarioScript piece{whole.file, {}};
    std::string pointed, looked_at, walked_to;
    auto frame = [&](double seconds) {
        engine.frame(seconds);
        auto* pointer = engine.find_component<NextStepPointer>();
        auto* look = engine.find_component<RaycastFromCamera>();
        pointed = pointer && pointer->Target.alive() ? pointer->Target->path() + " #" + pointer->Target->tag : "";
        looked_at = look && look->CurrentObj.alive() ? look->CurrentObj->path() + " #" + look->CurrentObj->tag : "";
    };
    auto run_piece = [&] {
        std::ostringstream report;
        ASSERT_EQ(ih::run_scenario(engine, piece, report, frame), 0) << report.str();
        piece.lines.clear();
    };
    int presses = 0;
    std::vector<std::string> stages;
    for (const ih::ScenarioLine& line : whole.lines) {
        piece.lines.push_back(line);
        if (line.words[0] == "walk") walked_to = line.words.at(1).substr(4);
        if (line.words[0] != "act") continue;
        run_piece();
        if (HasFatalFailure()) return;
        SCOPED_TRACE("line " + std::to_string(line.number) + " after walk tag:" + walked_to);
        EXPECT_EQ(pointed, looked_at);
        EXPECT_TRUE(pointed.ends_with(" #" + walked_to)) << pointed;
        std::string tag = pointed.substr(pointed.find(" #") + 2);
        if (stages.empty() || stages.back() != tag) stages.push_back(tag);
        ++presses;
    }
    run_piece();
    // Every stage of the first session was pointed at, in the order it is played.
    EXPECT_EQ(stages, (std::vector<std::string>{"BuyGym", "ChangeName", "Garbage", "PickGarbage", "ThrowGarbage",
                                                "PickGarbage", "ThrowGarbage", "PickGarbage", "ThrowGarbage",
                                                "PickGarbage", "ThrowGarbage", "PickGarbage", "ThrowGarbage",
                                                "Computer", "SpawnEquip", "Computer"}));
    EXPECT_GT(presses, 20);
}

}  // namespace
