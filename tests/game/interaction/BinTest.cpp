// Boxes thrown into a bin end where the bin's drop point is, inside it below its opening and
// out of sight: none stays on the lid, none falls through the floor.
#include <gtest/gtest.h>

#include <sstream>

#include "app/runner/scenario/Scenario.h"
#include "game/GameTestSupport.h"

namespace {

const char* five_throws = R"(
store clear
store int GymisPurchased 1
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
wait 1
)";

TEST(Bin, ThrownBoxesEndInsideTheBinOutOfSight) {
    ih::Engine engine;
    register_game_types(engine.types());
    std::ostringstream report;
    ASSERT_EQ(ih::run_scenario(engine, ih::parse_scenario_text(five_throws, "bin.scn"), report), 0) << report.str();
    for (const char* name : {"Box1", "Box2", "Box3", "Box4", "Box5"}) {
        SCOPED_TRACE(name);
        ih::SceneObject* box = nullptr;
        for (const char* bin : {"Gym/BinLeft", "Gym/BinRight"})
            if (!box) box = engine.find_path(std::string(bin) + "/" + name);
        ASSERT_NE(box, nullptr) << "thrown into a bin";
        EXPECT_TRUE(box->active_self()) << "it stays in the bin";
        ih::SceneObject* drop = box->parent()->child(0);
        ASSERT_NE(drop, nullptr);
        glm::vec3 at = box->transform().position(), bin = box->parent()->transform().position();
        EXPECT_NEAR(glm::distance(at, drop->transform().position()), 0.0f, 1e-3f) << "it ends at the drop point";
        // The box is 0.4 m tall; the bin's walls are 1 m.
        EXPECT_GE(at.y, bin.y) << "above the bin's floor";
        EXPECT_LT(at.y + 0.4f, bin.y + 1.0f) << "below the opening";
    }
}

}  // namespace
