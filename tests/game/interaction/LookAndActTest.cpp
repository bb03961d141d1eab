// Look-and-act on a small scene: a camera at the origin looking down +Z, the look component and
// boxes in front of it. Covers where the centre ray goes, which tags offer the button, the
// per-frame log lines, a missing camera, the manager wait and the computer.
#include <gtest/gtest.h>

#include <sstream>

#include "game/core/GameManager.h"
#include "game/GameTestSupport.h"
#include "game/interaction/RaycastFromCamera.h"

namespace {

using game_test::frame_length;

struct Box {
    std::string name;
    std::string tag;
    int layer;
    glm::vec3 position;
    // Wide and tall enough that a box placed on the view axis is met by the centre ray without any
    // care about exact aim.
    glm::vec3 size{2.0f, 2.0f, 0.2f};
};

// Nine significant digits let any float survive the trip through text unchanged, which keeps the
// box edges in CentreRay meeting where the test computes them.
std::string num(float v) {
    std::ostringstream s;
    s.precision(9);
    s << v;
    return s.str();
}

// Builds the scene as JSON text. Each box and the manager block bring their own leading comma, so
// an empty box list is still valid. Names and tags go in unescaped and must not contain quotes or
// backslashes. The mask 256 is 1 << 8, so the ray sees layer 8 only, and it reaches 10 units.
std::string look_scene(const std::vector<Box>& boxes, bool with_manager) {
    std::string text = R"({"objects": [
      {"name": "Eye", "components": [{"type": "Camera", "fov": 60}]},
      {"name": "Interaction", "components": [{"type": "RaycastFromCamera", "raycastLength": 10, "layerMask": 256,
        "mainCamera": "@Eye:Camera", "ActionBtn": "@Button"}]},
      {"name": "Button", "active": false})";
    for (const Box& b : boxes)
        text += R"(, {"name": ")" + b.name + R"(", "tag": ")" + b.tag + R"(", "layer": )" + std::to_string(b.layer) +
                R"(, "position": [)" + num(b.position.x) + ", " + num(b.position.y) + ", " + num(b.position.z) +
                R"(], "components": [{"type": "BoxCollider", "size": [)" + num(b.size.x) + ", " + num(b.size.y) + ", " +
                num(b.size.z) + "]}]}";
    // These objects exist so that the manager's "@" references have something to point at. The
    // signs, panels and desk camera start inactive, which lets a test see them being switched on;
    // the player starts active, so a test can see it switched off.
    if (with_manager)
        text += R"(, {"name": "Sign", "active": false}, {"name": "Hint", "active": false},
          {"name": "BuyPanel", "active": false}, {"name": "RegisterPanel", "active": false},
          {"name": "Player"}, {"name": "Controls"}, {"name": "DeskCamera", "active": false},
          {"name": "DeskPoint", "position": [0, 1, 4]},
          {"name": "Managers", "components": [{"type": "GameManager",
            "NameTrigger": "@Sign", "TempNameTrigger": "@Hint", "BuyPanel": "@BuyPanel",
            "RegisterPanel": "@RegisterPanel", "Player": "@Player", "PlayerCamera": "@Eye",
            "PlayeCanvas": "@Controls", "ComputerCamera": "@DeskCamera", "ComputerCamPoint": "@DeskPoint"}]})";
    return text + "]}";
}

class LookAndAct : public ::testing::Test {
protected:
    LookAndAct() { register_game_types(engine.types()); }

    // Returns before any frame has run, so a test can still set the screen size or
    // IsPickingGarbage and have the first ray use it.
    RaycastFromCamera& load(const std::vector<Box>& boxes, bool with_manager = false) {
        game_test::load_scene_text(engine, look_scene(boxes, with_manager));
        return *engine.find_component<RaycastFromCamera>();
    }
    bool button() { return game_test::active(engine, "Button"); }

    ih::Engine engine;
    ih::LogCapture capture{engine.log()};
};

// Two boxes meet a hair left of the view axis: a ray through the exact centre of an odd-sized
// screen goes right of the seam, the ray through the integer-halved point goes left of it.
struct CentreRow {
    int width, height;
    const char* hit;
};

void PrintTo(const CentreRow& r, std::ostream* os) { *os << r.width << "x" << r.height; }

class CentreRay : public LookAndAct, public ::testing::WithParamInterface<CentreRow> {};

// The two boxes differ only in name and side, so the object hit tells which side of the seam the
// ray passed.
TEST_P(CentreRay, GoesThroughTheIntegerHalvedScreenPoint) {
    const CentreRow& row = GetParam();
    const float seam = -0.00075f;  // half the axis offset of pixel 540 on a 1081x1921 screen at 5 m
    // Each box is 1 wide and centred half a unit from the seam, so Left ends exactly where Right
    // begins and the ray cannot slip between them.
    RaycastFromCamera& look = load({{"Left", "BuyGym", 8, {seam - 0.5f, 0, 5}, {1, 2, 0.2f}},
                                    {"Right", "BuyGym", 8, {seam + 0.5f, 0, 5}, {1, 2, 0.2f}}});
    // Set before the first frame, since that frame casts the ray whose log line is checked.
    engine.device().screen_width = row.width;
    engine.device().screen_height = row.height;
    engine.frame(frame_length);
    EXPECT_TRUE(capture.contains(ih::LogLevel::Info, std::string("Ray hit object: ") + row.hit));
    ASSERT_TRUE(look.CurrentObj.alive());
    EXPECT_EQ(look.CurrentObj->name, row.hit);
}

// 1080 halves to 540, the true centre, and the ray runs along the axis into Right. 1081 halves to
// 540 instead of 540.5; half a pixel at 5 m on a screen 1921 high is about 0.0015 to the left,
// past the seam at 0.00075, so the ray meets Left.
INSTANTIATE_TEST_SUITE_P(Screens, CentreRay,
                         ::testing::Values(CentreRow{1080, 1920, "Right"}, CentreRow{1920, 1080, "Right"},
                                           CentreRow{1081, 1921, "Left"}, CentreRow{1921, 1081, "Left"}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the sizes are joined with an x.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

struct TargetRow {
    const char* name;
    const char* tag;
    int layer;
    float z;
    bool holding;
    bool hit;
    bool button;
};

void PrintTo(const TargetRow& r, std::ostream* os) { *os << r.name; }

class Targeting : public LookAndAct, public ::testing::WithParamInterface<TargetRow> {};

// Reporting a hit and offering the button are separate outcomes: a box can be logged and
// remembered while its tag, or what the player holds, keeps the button hidden.
TEST_P(Targeting, ButtonShowsOnlyForAnAvailableActionInReach) {
    const TargetRow& row = GetParam();
    RaycastFromCamera& look = load({{"Target", row.tag, row.layer, {0, 0, row.z}}});
    look.IsPickingGarbage = row.holding;
    engine.frame(frame_length);
    EXPECT_EQ(button(), row.button);
    // One frame writes exactly one line, either the hit or the miss.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, ih::LogLevel::Info);
    EXPECT_EQ(capture.lines()[0].text, row.hit ? "Ray hit object: Target" : "Ray didn't hit anything.");
    // A miss gives an empty tag here only because nothing was hit before it; a tag from an earlier
    // hit would remain.
    EXPECT_EQ(look.CurrentTag, row.hit ? row.tag : "");
}

// The misses come from distance 12 against a reach of 10, and from layers 0 and 9, which the mask
// leaves out. PickGarbage needs free hands, while ThrowGarbage shows the button with or without
// something held.
INSTANTIATE_TEST_SUITE_P(
    Targets, Targeting,
    ::testing::Values(TargetRow{"BuyGymInReach", "BuyGym", 8, 5, false, true, true},
                      TargetRow{"BuyGymTooFar", "BuyGym", 8, 12, false, false, false},
                      TargetRow{"BuyGymOffMask", "BuyGym", 0, 5, false, false, false},
                      TargetRow{"BuyGymOnDoorLayer", "BuyGym", 9, 5, false, false, false},
                      TargetRow{"TagOfOtherCase", "buygym", 8, 5, false, true, false},
                      TargetRow{"Untagged", "", 8, 5, false, true, false},
                      TargetRow{"ChangeName", "ChangeName", 8, 5, false, true, true},
                      TargetRow{"SpawnEquip", "SpawnEquip", 8, 5, false, true, true},
                      TargetRow{"Computer", "Computer", 8, 5, false, true, true},
                      TargetRow{"PickGarbageHandsFree", "PickGarbage", 8, 5, false, true, true},
                      TargetRow{"PickGarbageWhileHolding", "PickGarbage", 8, 5, true, true, false},
                      TargetRow{"GarbageWhileHolding", "Garbage", 8, 5, true, true, false},
                      TargetRow{"BinWhileHolding", "ThrowGarbage", 8, 5, true, true, true},
                      TargetRow{"BinHandsFree", "ThrowGarbage", 8, 5, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookAndAct, AMissRemembersTheLastHit) {
    RaycastFromCamera& look = load({{"Target", "BuyGym", 8, {0, 0, 5}}});
    engine.frame(frame_length);
    // At 50 the box is far past the ray's 10 units, so the second frame misses.
    engine.find_path("Target")->transform().set_position({0, 0, 50});
    engine.frame(frame_length);
    EXPECT_FALSE(button());
    // CurrentTag and CurrentObj therefore do not tell whether something is in view now; of the
    // three, only the button does.
    EXPECT_EQ(look.CurrentTag, "BuyGym");
    EXPECT_EQ(look.CurrentObj.get(), engine.find_path("Target"));
}

TEST_F(LookAndAct, RemovedCameraLogsEachFrameAndLeavesTheButtonAlone) {
    load({{"Target", "BuyGym", 8, {0, 0, 5}}});
    engine.frame(frame_length);
    ASSERT_TRUE(button());
    engine.remove(*engine.find_path("Eye"));
    engine.frame(frame_length);
    // Cleared one frame after the removal, so the count below starts once the camera is certainly
    // gone.
    capture.clear();
    game_test::run_frames(engine, 3 * frame_length);
    EXPECT_EQ(game_test::count_lines(capture, ih::LogLevel::Error, "Main camera not found!"), 3);
    // Three lines in three frames: the error stands in place of the hit or miss line and does not
    // come in addition to it.
    EXPECT_EQ(capture.lines().size(), 3u);
    EXPECT_TRUE(button());
}

// After one frame the component has not yet taken its own reference, but GameManager::Instance is
// already set, and the press must work through that.
TEST_F(LookAndAct, PressBeforeTheManagerWaitUsesThePublishedManager) {
    RaycastFromCamera& look = load({{"Target", "BuyGym", 8, {0, 0, 5}}}, true);
    engine.frame(frame_length);
    ASSERT_TRUE(button());
    ASSERT_FALSE(look.has_game_manager());
    ASSERT_NE(GameManager::Instance, nullptr);

    look.OnActionClick();
    EXPECT_EQ(engine.store().read_int("GymisPurchased"), 1);
    EXPECT_FALSE(game_test::active(engine, "Target"));
    EXPECT_TRUE(game_test::active(engine, "Sign"));
    EXPECT_TRUE(game_test::active(engine, "Hint"));
    EXPECT_FALSE(button());
}

// The button still appears, since targeting needs no manager; the press then has to leave both the
// store and the target as they were.
TEST_F(LookAndAct, PressWithNoManagerAnywhereDoesNothing) {
    RaycastFromCamera& look = load({{"Target", "BuyGym", 8, {0, 0, 5}}});
    engine.frame(frame_length);
    ASSERT_TRUE(button());
    look.OnActionClick();
    EXPECT_EQ(engine.store().read_int("GymisPurchased"), 0);
    EXPECT_TRUE(game_test::active(engine, "Target"));
}

// One second of frames at time scale 0 would be long enough in real time, yet must not count.
// After that the reference is absent at 0.45 s and present at 0.55 s of game time, which brackets
// the wait.
TEST_F(LookAndAct, ManagerWaitRunsInGameTime) {
    RaycastFromCamera& look = load({}, true);
    engine.set_time_scale(0.0f);
    game_test::run_frames(engine, 1.0);
    EXPECT_FALSE(look.has_game_manager());
    engine.set_time_scale(1.0f);
    game_test::run_frames(engine, 0.45);
    EXPECT_FALSE(look.has_game_manager());
    game_test::run_frames(engine, 0.1);
    EXPECT_TRUE(look.has_game_manager());
}

class Computer : public LookAndAct, public ::testing::WithParamInterface<bool> {};

TEST_P(Computer, OpensTheRegistrationViewWhenACustomerWaitsElseTheShop) {
    bool busy = GetParam();
    RaycastFromCamera& look = load({{"Desk", "Computer", 8, {0, 0, 5}}}, true);
    // Longer than the manager wait, so this press uses the component's own reference, unlike the
    // early press tested above.
    game_test::run_frames(engine, 0.6);
    ASSERT_TRUE(button());
    // Set by hand right before the press, which stands in for a customer queueing at the desk.
    GameManager::Instance->ISBusy = busy;
    look.OnActionClick();
    EXPECT_FALSE(button());
    EXPECT_EQ(game_test::active(engine, "BuyPanel"), !busy);
    EXPECT_EQ(game_test::active(engine, "Player"), !busy);
    EXPECT_EQ(game_test::active(engine, "DeskCamera"), busy);
    // The registration panel opens some time after the camera switch; the test asks only that it
    // is open by 2.1 s, and that it stays closed when nobody waits.
    game_test::run_frames(engine, 2.1);
    EXPECT_EQ(game_test::active(engine, "RegisterPanel"), busy);
}

INSTANTIATE_TEST_SUITE_P(Desk, Computer, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CustomerWaiting" : "NobodyWaiting"; });

}  // namespace
