// Customers: the agent's arrival bound on a bare customer, the front desk's decision on the
// real gym scene, one membership wish and one pick at a time, and a machine's pause between
// its workout customers.
#include <gtest/gtest.h>

#include "game/core/GameManager.h"
#include "game/customers/AiHandler.h"
#include "game/customers/MachineHandler.h"
#include "game/customers/RegisterManager.h"
#include "game/GameTestSupport.h"

namespace {

using game_test::run_frames;

struct ArrivalRow {
    const char* name;
    glm::vec3 destination;  // the customer stands still at the origin
    bool reported;
};

void PrintTo(const ArrivalRow& r, std::ostream* os) { *os << r.name; }

class Arrival : public ::testing::TestWithParam<ArrivalRow> {};

// No walkable floor: the agent stays where the customer is put, so only the distance decides.
TEST_P(Arrival, IsReportedOnlyWithinOneUnitOfTheDestination) {
    ih::Engine engine;
    register_game_types(engine.types());
    ih::LogCapture capture(engine.log());
    game_test::load_scene_text(engine, R"({"objects": [{"name": "Customer", "components": [
        {"type": "NavAgent"}, {"type": "AiHandler", "navMeshAgent": "@Customer:NavAgent"}]}]})");
    engine.find_component<AiHandler>()->MoveToDestination(GetParam().destination);
    run_frames(engine, 0.5);
    EXPECT_EQ(game_test::count_lines(capture, ih::LogLevel::Info, "AI has reached its destination!"),
              GetParam().reported ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Distances, Arrival,
                         ::testing::Values(ArrivalRow{"ExactlyOneAway", {1.0f, 0, 0}, true},
                                           ArrivalRow{"OnePointTwoAway", {0, 0, 1.2f}, false},
                                           ArrivalRow{"OnePointFiveOverhead", {0, 1.5f, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The real gym restored past its first placed machine, with `registered` customers counted.
void load_gym_with_a_machine(ih::Engine& engine, int registered) {
    register_game_types(engine.types());
    for (const char* key : {"GymisPurchased", "NameChanged", "GarbageDone", "FirstReward", "FirstMachinePurchased", "Spot1"})
        engine.store().write_int(key, 1);
    engine.store().write_int("TotalRegisterd", registered);
    if (registered > 2) engine.store().write_int("IsAskedForWorkout", 1);
    engine.load_scene_file(game_test::gym_scene());
    run_frames(engine, 0.1);
}

struct DecisionRow {
    const char* name;
    const char* wish;
    const char* pick;
    int fee;
    bool counted;
};

void PrintTo(const DecisionRow& r, std::ostream* os) { *os << r.name; }

class Decision : public ::testing::TestWithParam<DecisionRow> {};

TEST_P(Decision, AMatchingPickPaysItsFeeAndCountsAnyOtherIsDeclined) {
    const DecisionRow& row = GetParam();
    ih::Engine engine;
    engine.store().write_int("Coins", 1000);
    load_gym_with_a_machine(engine, 0);
    auto* desk = engine.find_component<RegisterManager>();
    ASSERT_TRUE(desk && desk->Ri.alive()) << "the restore calls a registration customer";
    desk->Ri->State = row.wish;

    desk->Save(row.pick);
    EXPECT_EQ(engine.store().read_int("Coins"), 1000 + row.fee);
    EXPECT_EQ(engine.store().read_int("TotalRegisterd"), row.counted ? 1 : 0);
    EXPECT_EQ(game_test::active(engine, "HUD/RegisterText"), row.counted);
    EXPECT_EQ(game_test::active(engine, "HUD/DeclinedText"), !row.counted);
}

INSTANTIATE_TEST_SUITE_P(Memberships, Decision,
                         ::testing::Values(DecisionRow{"Standard", "Standard", "Standard", 300, true},
                                           DecisionRow{"LowClass", "LowClass", "LowClass", 150, true},
                                           DecisionRow{"Vip", "Vip", "Vip", 500, true},
                                           DecisionRow{"WrongMembership", "Vip", "Standard", 0, false},
                                           DecisionRow{"OtherLetterCase", "Vip", "vip", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Back at the street the customer goes; the machine calls the next one 2 s later, not sooner.
TEST(WorkoutMachine, CallsItsNextCustomerTwoSecondsAfterTheLastLeft) {
    ih::Engine engine;
    load_gym_with_a_machine(engine, 3);
    ASSERT_TRUE(GameManager::Instance && !GameManager::Instance->ActiveMachines.empty());
    ih::SceneObject* placed = GameManager::Instance->ActiveMachines[0].get();
    auto* machine = placed ? placed->get_component<MachineHandler>() : nullptr;
    ASSERT_TRUE(machine && machine->SelectedAiObject.alive()) << "a placed machine calls a customer at start";

    machine->WorkoutDone = true;  // trained and walked back out
    machine->OnReachDestination();
    run_frames(engine, 1.5);
    EXPECT_FALSE(machine->SelectedAiObject.alive()) << "nobody is called at 1.5 s";
    run_frames(engine, 0.6);
    EXPECT_TRUE(machine->SelectedAiObject.alive()) << "someone is called by 2.1 s";
}

}  // namespace
