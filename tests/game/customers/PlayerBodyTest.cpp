// The player's body in the gym: it never stands in a customer or a placed machine, whether it
// walks up to them, they walk up to it, or a machine is set down where it stands.
#include <gtest/gtest.h>

#include <sstream>

#include "app/runner/scenario/Scenario.h"
#include "game/customers/AiHandler.h"
#include "game/customers/MachineHandler.h"
#include "game/GameTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/player/FirstPersonController.h"

namespace {

// How far the body's upright cylinder reaches into the box's footprint (0 when apart), for an
// upright box turned only about the vertical.
float overlap_depth(const ih::BoxCollider& box, glm::vec3 feet) {
    const ih::Transform& t = box.object().transform();
    glm::vec3 half = box.size * t.lossy_scale() * 0.5f;
    glm::vec3 local = glm::conjugate(t.rotation()) * (feet - box.world_centre());
    glm::vec2 p(local.x, local.z);
    glm::vec2 nearest = glm::clamp(p, glm::vec2(-half.x, -half.z), glm::vec2(half.x, half.z));
    return std::max(0.0f, ih::FirstPersonController::body_radius - glm::length(p - nearest));
}

class PlayerBody : public ::testing::Test {
protected:
    void SetUp() override { register_game_types(engine.types()); }

    void run(const std::string& script) {
        std::ostringstream report;
        ASSERT_EQ(ih::run_scenario(engine, ih::parse_scenario_text(script, "body.scn"), report), 0) << report.str();
    }
    ih::FirstPersonController& player() { return *engine.find_component<ih::FirstPersonController>(); }
    glm::vec3 feet() { return player().object().transform().position(); }

    // The deepest overlap of the body with a customer or a shown machine.
    float deepest_overlap() {
        float deepest = 0.0f;
        std::function<void(ih::SceneObject&)> walk = [&](ih::SceneObject& o) {
            if (!o.active_in_hierarchy()) return;
            auto* box = o.get_component<ih::BoxCollider>();
            if (box && box->enabled() && (o.get_component<AiHandler>() || o.get_component<MachineHandler>()))
                deepest = std::max(deepest, overlap_depth(*box, feet()));
            for (auto& child : o.children()) walk(*child);
        };
        for (auto& root : engine.roots()) walk(*root);
        return deepest;
    }

    ih::Engine engine;
};

const char* machine_placed = R"(
store clear
store int GymisPurchased 1
store int NameChanged 1
store int GarbageDone 1
store int FirstReward 1
store int FirstMachinePurchased 1
store int Dumbell 1
load gym
wait 1
look path:Gym/Spots/Spot2 from path:Gym/Spots/Spot2
act
press OnPlaceBtn 0
)";

TEST_F(PlayerBody, AMachineSetDownWhereThePlayerStandsMovesThePlayerToTheNearestFreeFloor) {
    run(machine_placed);
    glm::vec3 stood = feet();
    ASSERT_GT(deepest_overlap(), 0.0f) << "the rack now stands where the player stood";
    game_test::run_frames(engine, 2 * game_test::frame_length);
    EXPECT_EQ(deepest_overlap(), 0.0f);
    // The rack reaches 0.9 m to either side and 0.55 m forward of its middle: the nearest way
    // out is straight back, about 0.6 m, well short of walking round it.
    EXPECT_LT(glm::distance(feet(), stood), 1.0f);
    EXPECT_FALSE(player().blocked_at(feet()));
}

// The first customer queues at the desk; the player walks to the computer and uses it.
const char* customer_queues = R"(
store clear
store int GymisPurchased 1
store int NameChanged 1
store int GarbageDone 1
store int FirstReward 1
store int FirstMachinePurchased 1
store int Spot1 1
store int Spot1Child 0
load gym
wait 20
expect value GameManager.ISBusy true
walk tag:Computer
)";

TEST_F(PlayerBody, AtTheDeskThePlayerStandsBesideTheQueueingCustomerAndStillReachesTheComputer) {
    run(customer_queues);
    EXPECT_EQ(deepest_overlap(), 0.0f);
    game_test::run_frames(engine, 0.5);
    EXPECT_EQ(deepest_overlap(), 0.0f);
    run("act\nexpect active path:ComputerCamera on\n");
}

TEST_F(PlayerBody, WalkingIntoTheQueueingCustomerStopsShortOfThem) {
    run(customer_queues);
    auto* handler = engine.find_component<AiHandler>();
    ASSERT_NE(handler, nullptr);
    ih::SceneObject* customer = &handler->object();
    glm::vec3 at = customer->transform().position();
    // From 2 m in front of the customer, straight at them, for two seconds.
    player().place(at + glm::vec3(0.0f, 0.0f, -2.0f));
    for (int i = 0; i < 120; ++i) {
        glm::vec3 f = feet();
        glm::vec3 ahead = glm::normalize(glm::vec3(at.x - f.x, 0.0f, at.z - f.z));
        player().walk_to(f + ahead * (player().speed / 60.0f));
        engine.frame(game_test::frame_length);
        ASSERT_EQ(deepest_overlap(), 0.0f) << "frame " << i;
    }
    EXPECT_LT(glm::distance(feet(), at), 1.0f) << "it walked right up to them";
}

}  // namespace
