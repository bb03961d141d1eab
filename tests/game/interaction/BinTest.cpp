// Boxes thrown into a bin fall in through its opening and lie out of sight inside it, one on
// top of the other never showing: none stays on the lid.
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
        glm::vec3 at = box->transform().position(), bin = box->parent()->transform().position();
        EXPECT_NEAR(glm::distance(at, bin), 0.0f, 1e-3f) << "at the bottom of the bin, below its 1 m walls";
    }
}

}  // namespace
