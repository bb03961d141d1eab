// The game manager's start-up restore on the real gym scene: each combination of saved stage
// flags that play can produce, and a few that it cannot, turned into the scene they stand for.
#include <gtest/gtest.h>

#include <optional>

#include "game/core/GameManager.h"
#include "game/core/TaskHandler.h"
#include "game/GameTestSupport.h"
#include "platform/tween/Tween.h"
#include "game/services/AnalyticsManager.h"

namespace {

using game_test::frame_length;
using game_test::run_frames;

struct Flag {
    const char* key;
    int value;
};

struct RestoreRow {
    const char* name;
    std::vector<Flag> flags;
    bool bought;           // doors opening, sale sign hidden, name sign shown
    bool hint;             // the floating name hint (TempNameTrigger)
    bool garbage_enabled;  // TrashColliders
    bool garbage_done;     // AllTrash hidden, spots shown, second page, the diagnostic line
    int highlight;
    std::vector<bool> ticks;
    std::optional<std::string> label;  // empty: the instruction stays as authored
    bool customer = false;             // a registration customer was called to the desk
};

void PrintTo(const RestoreRow& row, std::ostream* os) { *os << row.name; }

const std::vector<bool> no_ticks{false, false, false, false};
const std::vector<bool> tick0{true, false, false, false};
const std::vector<bool> ticks01{true, true, false, false};

class Restore : public ::testing::TestWithParam<RestoreRow> {};

TEST_P(Restore, SceneMatchesTheSavedStage) {
    const RestoreRow& row = GetParam();
    ih::Engine engine;
    register_game_types(engine.types());
    for (const Flag& f : row.flags) engine.store().write_int(f.key, f.value);
    ih::LogCapture capture(engine.log());
    engine.load_scene_file(game_test::gym_scene());

    auto* gm = engine.find_component<GameManager>();
    auto* tasks = engine.find_component<TaskHandler>();
    ASSERT_TRUE(gm && tasks);
    ASSERT_EQ(gm->GymDoors.size(), 2u);
    ASSERT_EQ(tasks->Tick.size(), row.ticks.size());
    // Built and created, not started: the restore has not run, so nothing is published yet.
    EXPECT_EQ(GameManager::Instance, nullptr);
    const std::string authored_label = tasks->TaskText->text;
    std::vector<glm::vec3> closed, open;
    for (auto& door : gm->GymDoors) {
        closed.push_back(door->transform().local_position());
        open.push_back(closed.back() + door->get_component<ih::Tween>()->position_offset);
    }

    engine.frame(frame_length);
    EXPECT_EQ(GameManager::Instance, gm);
    run_frames(engine, 0.5);
    if (row.bought) {
        // Played from the authored start, not placed open.
        float x = gm->GymDoors[0]->transform().local_position().x;
        EXPECT_LT(x, closed[0].x - 0.05f);
        EXPECT_GT(x, open[0].x + 0.05f);
    }
    run_frames(engine, 1.5);
    for (std::size_t i = 0; i < gm->GymDoors.size(); ++i) {
        glm::vec3 want = row.bought ? open[i] : closed[i];
        glm::vec3 got = gm->GymDoors[i]->transform().local_position();
        EXPECT_NEAR(got.x, want.x, 1e-4) << "door " << i;
        EXPECT_NEAR(got.z, want.z, 1e-4) << "door " << i;
    }

    EXPECT_EQ(gm->GymPurchaseTrigger->active_self(), !row.bought);
    EXPECT_EQ(gm->NameTrigger->active_self(), row.bought);
    EXPECT_EQ(gm->TempNameTrigger->active_self(), row.hint);
    for (auto& collider : gm->TrashColliders) EXPECT_EQ(collider->enabled(), row.garbage_enabled);
    EXPECT_EQ(gm->AllTrash->active_self(), !row.garbage_done);
    for (auto& spot : gm->SpawnPoints) EXPECT_EQ(spot->active_self(), row.garbage_done) << spot->name;

    for (std::size_t i = 0; i < tasks->Highlight.size(); ++i)
        EXPECT_EQ(tasks->Highlight[i]->active_self(), static_cast<int>(i) == row.highlight) << "highlight " << i;
    for (std::size_t i = 0; i < tasks->Tick.size(); ++i)
        EXPECT_EQ(tasks->Tick[i]->active_self(), row.ticks[i]) << "tick " << i;
    EXPECT_EQ(tasks->PARTS[0]->active_self(), !row.garbage_done);
    EXPECT_EQ(tasks->PARTS[1]->active_self(), row.garbage_done);
    EXPECT_EQ(tasks->TaskText->text, row.label.value_or(authored_label));

    EXPECT_EQ(game_test::count_lines(capture, ih::LogLevel::Error, "Garabge Band Hua "), row.garbage_done ? 1 : 0);

    int customers = 0;
    for (auto& person : gm->AIPersonForRegister) customers += engine.count_copies(*person);
    EXPECT_EQ(customers, row.customer ? 1 : 0);

    ASSERT_EQ(gm->SpawnParticle.size(), gm->SpawnPoints.size());
    for (std::size_t k = 0; k < gm->SpawnPoints.size(); ++k)
        EXPECT_EQ(gm->SpawnParticle[k].get(), gm->SpawnPoints[k]->find_child("Particle")) << "spot " << k;

    // The restore only reads the store.
    for (const char* key : {"GymisPurchased", "NameChanged", "GarbageDone", "FirstMachinePurchased"}) {
        auto it = std::find_if(row.flags.begin(), row.flags.end(), [&](const Flag& f) { return std::string(f.key) == key; });
        EXPECT_EQ(engine.store().read_int(key), it == row.flags.end() ? 0 : it->value) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, Restore,
    ::testing::Values(
        RestoreRow{"Fresh", {}, false, false, false, false, 0, no_ticks, std::nullopt},
        RestoreRow{"Bought", {{"GymisPurchased", 1}}, true, true, false, false, 1, tick0, std::nullopt},
        RestoreRow{"Named", {{"GymisPurchased", 1}, {"NameChanged", 1}}, true, false, true, false, 2, ticks01,
                   std::nullopt},
        RestoreRow{"GarbageDone",
                   {{"GymisPurchased", 1}, {"NameChanged", 1}, {"GarbageDone", 1}},
                   true, false, true, true, 3, ticks01, "Purchase Machine From the Computer"},
        RestoreRow{"MachinePlaced",
                   {{"GymisPurchased", 1}, {"NameChanged", 1}, {"GarbageDone", 1}, {"FirstMachinePurchased", 1}},
                   true, false, true, true, 3, ticks01, "Place Machines on the Given Points", true},
        // Not written by the game: the restore tests for equality with 1, so these count as not done.
        RestoreRow{"FlagsOfTwo",
                   {{"GymisPurchased", 2}, {"NameChanged", 2}, {"GarbageDone", 2}, {"FirstMachinePurchased", 2}},
                   false, false, false, false, 0, no_ticks, std::nullopt},
        // Never arises from play; the label still reaches the scene's task guide.
        RestoreRow{"MachineWithoutGarbage",
                   {{"GymisPurchased", 1}, {"NameChanged", 1}, {"FirstMachinePurchased", 1}},
                   true, false, true, false, 2, ticks01, "Place Machines on the Given Points", true}),
    [](const ::testing::TestParamInfo<RestoreRow>& info) { return std::string(info.param.name); });

TEST(RestoreAnalytics, GameStartedGoesOutFirstOnEveryLoadOfTheGym) {
    ih::Engine engine;
    register_game_types(engine.types());
    engine.load_scene_file(game_test::test_scene("analytics_startup.json"));
    engine.frame(frame_length);
    ASSERT_NE(AnalyticsManager::Instance, nullptr);

    engine.load_scene_file(game_test::gym_scene());
    run_frames(engine, 0.5);
    EXPECT_EQ(game_test::count_events(engine, "Gym_Game_Started"), 1);
    ASSERT_FALSE(engine.analytics().events().empty());
    EXPECT_EQ(engine.analytics().events().front().name, "Gym_Game_Started");

    // A second load in the same run restores again, from what the store holds now.
    engine.store().write_int("GymisPurchased", 1);
    engine.load_scene_file(game_test::gym_scene());
    engine.frame(frame_length);
    EXPECT_EQ(game_test::count_events(engine, "Gym_Game_Started"), 2);
    EXPECT_EQ(GameManager::Instance, engine.find_component<GameManager>());
    EXPECT_FALSE(game_test::active(engine, "Gym/ForSaleSign"));
    EXPECT_TRUE(game_test::active(engine, "Gym/NameSign"));
}

TEST(RestoreAnalytics, NothingIsSentWithoutAnAnalyticsManager) {
    ih::Engine engine;
    register_game_types(engine.types());
    engine.load_scene_file(game_test::gym_scene());
    run_frames(engine, 0.5);
    EXPECT_NE(GameManager::Instance, nullptr);
    EXPECT_TRUE(engine.analytics().events().empty());
}

}  // namespace
