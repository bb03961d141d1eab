// From an empty store through buying the gym, a restart after naming it and clearing all the
// garbage: the store then holds the keys of these stages and nothing else.
#include <gtest/gtest.h>

#include <sstream>

#include "app/runner/scenario/Scenario.h"
#include "game/GameTestSupport.h"

namespace {

// The rename's own keys are left to the naming flow: here NameChanged is set as its enter
// would set it, and the name stays the default.
const char* script = R"(
store clear
load gym
wait 2
walk tag:BuyGym
act
expect store GymisPurchased 1
store int NameChanged 1
load gym
wait 2
walk tag:PickGarbage
act
walk tag:ThrowGarbage
act
walk tag:PickGarbage
act
walk tag:ThrowGarbage
act
walk tag:PickGarbage
act
walk tag:ThrowGarbage
act
walk tag:PickGarbage
act
walk tag:ThrowGarbage
act
walk tag:PickGarbage
act
walk tag:ThrowGarbage
act
walk tag:Garbage
act
wait 0.5
walk tag:Garbage
act
wait 0.5
walk tag:Garbage
act
wait 0.5
walk tag:Garbage
act
wait 0.5
expect store GarbageDone 0
walk tag:Garbage
act
wait 0.5
expect value GameManager.TotalTrashCollected 10
expect store GarbageDone 1
)";

std::string entry_text(const ih::Store::Entry& e) {
    return e.key + "=" + (e.is_int ? std::to_string(e.int_value) : "\"" + e.string_value + "\"");
}

TEST(ProgressScenario, BuyingNamingAndCleaningLeaveExactlyTheirKeys) {
    ih::Engine engine;
    register_game_types(engine.types());
    std::ostringstream report;
    int status = ih::run_scenario(engine, ih::parse_scenario_text(script, "progress.scn"), report);
    ASSERT_EQ(status, 0) << report.str();

    std::vector<std::string> got;
    for (const auto& e : engine.store().entries()) got.push_back(entry_text(e));
    EXPECT_EQ(got, (std::vector<std::string>{"Coins=10000", "FirstOpen=1", "FirstReward=1", "GarbageDone=1",
                                             "GymName=\"EnterGymName\"", "GymisPurchased=1", "NameChanged=1"}));
}

}  // namespace
