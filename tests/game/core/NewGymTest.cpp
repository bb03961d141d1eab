// A new gym from a finished one: the progress is gone, the consent stays, and the gym starts
// again from the street at normal speed, as a first start would, with a panel open or none.
#include <gtest/gtest.h>

#include <sstream>

#include "app/runner/scenario/Scenario.h"
#include "game/core/NewGym.h"
#include "game/GameTestSupport.h"

namespace {

const char* finished_gym = R"(
store clear
store int PPOpen 1
store int PPAccepted 1
store int FirstReward 1
store int FirstOpen 1
store string GymName Ironhouse
store int GymisPurchased 1
store int NameChanged 1
store int GarbageDone 1
store int FirstMachinePurchased 1
store int TotalRegisterd 3
store int IsAskedForWorkout 1
store int Spot2 1
store int Spot2Child 2
store int Dumbell 1
store int Coins 4321
load gym
wait 1
)";

// Then the new gym, from a game stood still with or without a panel open.
const char* with_the_shop_open = "walk tag:Computer\nact\ntimescale 0\n";
const char* with_no_panel_open = "timescale 0\n";

const char* new_gym = R"(
menu new-gym
wait 1
expect active path:Gym/ForSaleSign on
expect active path:Gym/NameSign off
expect active path:Gym/Spots/Spot2 off
expect text path:HUD/Coins/Amount 15000
expect value NextStepPointer.Target Gym/ForSaleSign
walk tag:BuyGym
act
expect store GymisPurchased 1
expect store Coins 10000
)";

std::vector<std::string> entries(const ih::Store& store) {
    std::vector<std::string> out;
    for (const auto& e : store.entries())
        out.push_back(e.key + "=" + (e.is_int ? std::to_string(e.int_value) : "\"" + e.string_value + "\""));
    return out;
}

TEST(NewGym, StartsAgainFromTheStreetKeepingOnlyTheConsent) {
    for (const char* before : {with_the_shop_open, with_no_panel_open}) {
        SCOPED_TRACE(before);
        ih::Engine engine;
        register_game_types(engine.types());
        std::ostringstream report;
        std::string script = std::string(finished_gym) + before + new_gym;
        ASSERT_EQ(ih::run_scenario(engine, ih::parse_scenario_text(script, "new-gym.scn"), report), 0) << report.str();
        EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);
        EXPECT_EQ(entries(engine.store()),
                  (std::vector<std::string>{"Coins=10000", "FirstOpen=1", "FirstReward=1", "GymName=\"EnterGymName\"",
                                            "GymisPurchased=1", "PPAccepted=1", "PPOpen=1"}));
    }
}

TEST(NewGym, ClearsEverythingButTheConsentAndAddsNothing) {
    ih::Engine engine;
    ih::Store& store = engine.store();
    NewGym::clear_progress(store);
    EXPECT_TRUE(entries(store).empty());
    store.write_int("PPAccepted", 1);
    store.write_string("GymName", "Ironhouse");
    store.write_int("Coins", -5);
    NewGym::clear_progress(store);
    EXPECT_EQ(entries(store), (std::vector<std::string>{"PPAccepted=1"}));
}

}  // namespace
