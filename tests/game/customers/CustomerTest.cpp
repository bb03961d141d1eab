// Customers: the agent's arrival bound on a bare customer, the front desk's decision on the
// real gym scene, one membership wish and one pick at a time, and a machine's pause between
// its workout customers.
#include <gtest/gtest.h>

#include <functional>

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

// Customers never meet the garbage the player clears (it is gone before the first machine
// stands, so before anyone comes); the trash that workouts leave lies between the machines, off
// every customer's way to and from them, so no one walks through it either, with every spot in use.
TEST(WorkoutCustomers, WalkRoundTheTrashLeftOnTheFloor) {
    ih::Engine engine;
    register_game_types(engine.types());
    for (const char* key : {"GymisPurchased", "NameChanged", "GarbageDone", "FirstReward", "FirstMachinePurchased", "IsAskedForWorkout"})
        engine.store().write_int(key, 1);
    engine.store().write_int("TotalRegisterd", 3);
    for (int spot = 1; spot <= 6; ++spot) {
        engine.store().write_int("Spot" + std::to_string(spot), 1);
        engine.store().write_int("Spot" + std::to_string(spot) + "Child", (spot - 1) % 4);
    }
    engine.load_scene_file(game_test::gym_scene());
    std::vector<glm::vec3> cans;
    for (const char* can : {"Gym/CustomerTrash/Can1", "Gym/CustomerTrash/Can2", "Gym/CustomerTrash/Can3", "Gym/CustomerTrash/Can4"}) {
        ih::SceneObject* o = engine.find_path(can);
        ASSERT_TRUE(o) << can;
        o->set_active(true);
        cans.push_back(o->transform().position());
    }
    std::vector<const ih::SceneObject*> customers;
    std::function<void(const ih::SceneObject&)> gather = [&](const ih::SceneObject& o) {
        if (!o.active_in_hierarchy()) return;
        if (o.get_component<AiHandler>()) customers.push_back(&o);
        for (const auto& child : o.children()) gather(*child);
    };
    int walked_near = 0;
    for (int frame = 0; frame < 60 * 90; ++frame) {
        engine.frame(1.0 / 60.0);
        customers.clear();
        for (const auto& root : engine.roots()) gather(*root);
        for (const ih::SceneObject* c : customers)
            for (glm::vec3 can : cans) {
                glm::vec2 d(c->transform().position().x - can.x, c->transform().position().z - can.z);
                // The can is 0.7 m across and a customer 0.6 m: nearer than that, they touch.
                float apart = std::max(std::abs(d.x), std::abs(d.y));
                if (apart < 1.5f) ++walked_near;
                ASSERT_GE(apart, 0.35f + 0.3f) << c->name << " walks through the trash at " << can.x << "," << can.z << " after "
                                               << frame / 60.0 << " s";
            }
    }
    EXPECT_GT(walked_near, 0) << "nobody came near the trash: the check proves nothing";
}

}  // namespace
