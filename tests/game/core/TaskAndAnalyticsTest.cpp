// The task guide's two operations at and past the ends of its arrays, the analytics shortcut
// names, and the analytics manager: one per run, its start-up settings, its readiness check's
// log line and the guard every milestone event goes through.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <thread>

#include "game/core/TaskHandler.h"
#include "game/GameTestSupport.h"
#include "game/services/AnalyticsCustomEvents.h"
#include "game/services/AnalyticsManager.h"

namespace {

using game_test::frame_length;

// Fewer ticks than highlights, as nothing ties the two lengths together.
const char* guide_scene = R"({"objects": [
  {"name": "Guide", "components": [{"type": "TaskHandler",
    "Tick": ["@T0", "@T1", "@T2"], "Highlight": ["@H0", "@H1", "@H2", "@H3"]}]},
  {"name": "T0", "active": false}, {"name": "T1", "active": false}, {"name": "T2", "active": false},
  {"name": "H0"}, {"name": "H1", "active": false}, {"name": "H2", "active": false}, {"name": "H3", "active": false}
]})";

class Guide : public ::testing::Test {
protected:
    // One frame runs before any test uses the guide, so the calls act on a scene that has started.
    // The pointer belongs to the engine's scene and is good only while that scene stays loaded.
    Guide() {
        register_game_types(engine.types());
        game_test::load_scene_text(engine, guide_scene);
        engine.frame(frame_length);
        guide = engine.find_component<TaskHandler>();
    }
    // Looks the objects up by name and not through the guide's own arrays: shown("T", 3) reads T0,
    // T1 and T2 in that order.
    std::vector<bool> shown(const std::string& prefix, int count) {
        std::vector<bool> out;
        for (int i = 0; i < count; ++i) out.push_back(game_test::active(engine, prefix + std::to_string(i)));
        return out;
    }

    ih::Engine engine;
    TaskHandler* guide = nullptr;
};

// No frame is run, so creation alone must have set Instance. The null check comes first because
// the comparison would also pass if both sides were null.
TEST(GuideInstance, IsPublishedAtCreationBeforeAnythingStarts) {
    ih::Engine engine;
    register_game_types(engine.types());
    game_test::load_scene_text(engine, guide_scene);
    EXPECT_NE(TaskHandler::Instance, nullptr);
    EXPECT_EQ(TaskHandler::Instance, engine.find_component<TaskHandler>());
}

// tick2_before is the state T2 is given before the call, and ticks is what T0 to T2 must show
// after it.
struct TickRow {
    const char* name;
    bool tick2_before;
    int index;
    std::vector<bool> ticks;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TickRow; a failure then prints the row's name and not its bytes.
void PrintTo(const TickRow& r, std::ostream* os) { *os << r.name; }

// Each row gets a new engine and guide, so ticks shown by one row cannot leak into the next.
class Completed : public Guide, public ::testing::WithParamInterface<TickRow> {};

// Presetting T2 separates "left alone" from "hidden": with T2 shown and index 1, T0 and T1 come on
// and T2 must stay on, giving three shown ticks.
TEST_P(Completed, ShowsTicksFromZeroThroughIndexAndHidesNone) {
    const TickRow& row = GetParam();
    engine.find_path("T2")->set_active(row.tick2_before);
    guide->CompletedTask(row.index);
    EXPECT_EQ(shown("T", 3), row.ticks);
}

// With three ticks, index 7 shows all three and -1 shows none. The two int limits catch a loop
// bound computed as index + 1, which would overflow at INT_MAX, or an index converted to unsigned,
// which would turn a negative one into a huge one.
INSTANTIATE_TEST_SUITE_P(Indices, Completed,
                         ::testing::Values(TickRow{"Zero", false, 0, {true, false, false}},
                                           TickRow{"One", false, 1, {true, true, false}},
                                           TickRow{"OneLeavesAShownTick2", true, 1, {true, true, true}},
                                           TickRow{"MinusOne", false, -1, {false, false, false}},
                                           TickRow{"MostNegative", false, INT_MIN, {false, false, false}},
                                           TickRow{"PastTheEnd", false, 7, {true, true, true}},
                                           TickRow{"Largest", false, INT_MAX, {true, true, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The calls run in order on one guide, and highlights is compared only after the last of them.
struct HighlightRow {
    const char* name;
    std::vector<int> calls;
    std::vector<bool> highlights;
};

void PrintTo(const HighlightRow& r, std::ostream* os) { *os << r.name; }

class Current : public Guide, public ::testing::WithParamInterface<HighlightRow> {};

// H0 is active in the scene, so even the single call with 1 has to hide something. Index 3 is
// valid here although there are only three ticks: the bound must come from the highlights' own
// length.
TEST_P(Current, LeavesOnlyTheLastIndexHighlighted) {
    for (int index : GetParam().calls) guide->CurrentTask(index);
    EXPECT_EQ(shown("H", 4), GetParam().highlights);
}

INSTANTIATE_TEST_SUITE_P(Calls, Current,
                         ::testing::Values(HighlightRow{"One", {1}, {false, true, false, false}},
                                           HighlightRow{"OneThenTwo", {1, 2}, {false, false, true, false}},
                                           HighlightRow{"Last", {3}, {false, false, false, true}},
                                           // Past either end: every highlight is hidden and nothing else happens.
                                           HighlightRow{"Negative", {2, -1}, {false, false, false, false}},
                                           HighlightRow{"PastTheEnd", {2, 4}, {false, false, false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

// send holds a whole call, so rows can pick different overloads and argument counts while the test
// body stays the same.
struct NameRow {
    const char* name;
    std::function<void(ih::Analytics&)> send;
    std::string event;
};

void PrintTo(const NameRow& r, std::ostream* os) { *os << r.name; }

class ShortcutNames : public ::testing::TestWithParam<NameRow> {};

// The recorder is used on its own, without an engine or a manager, so the single event can only
// come from the shortcut.
TEST_P(ShortcutNames, ComposeTheEventName) {
    ih::Analytics analytics;
    GetParam().send(analytics);
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events()[0].name, GetParam().event);
    EXPECT_FALSE(analytics.events()[0].parameter);
}

using AE = AnalyticsCustomEvents;
using std::nullopt;

// The number of texts picks the form: three give mode and level, two give an item, one is sent as
// it is. A missing text counts as empty while its marker stays, hence "_MODE_Level". Blanks are
// replaced one for one, not merged: " a  b " becomes "_a__b_", and "_ITEM" follows.
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, ShortcutNames,
    ::testing::Values(
        NameRow{"ModeLevel", [](ih::Analytics& a) { AE::LogEvents(a, "Level Up", "1", "2"); }, "Level_Up_MODE1_Level2"},
        NameRow{"MissingMode", [](ih::Analytics& a) { AE::LogEvents(a, "Begin", nullopt, "5"); }, "Begin_MODE_Level5"},
        NameRow{"AllMissing", [](ih::Analytics& a) { AE::LogEvents(a, nullopt, nullopt, nullopt); }, "_MODE_Level"},
        NameRow{"Item", [](ih::Analytics& a) { AE::LogEvents(a, "Buy Item", "3"); }, "Buy_Item_ITEM3"},
        NameRow{"BlankInItem", [](ih::Analytics& a) { AE::LogEvents(a, "Buy", "A 1"); }, "Buy_ITEMA_1"},
        NameRow{"EveryBlank", [](ih::Analytics& a) { AE::LogEvents(a, " a  b ", nullopt); }, "_a__b__ITEM"},
        NameRow{"PlainNameUnchanged", [](ih::Analytics& a) { AE::LogEvents(a, std::string("Level Up")); }, "Level Up"},
        NameRow{"HelloWorld", [](ih::Analytics& a) { AE::PushString(a); }, "Hello world"}),
    [](const auto& info) { return std::string(info.param.name); });

// The comparison is exact: 0.4 rounded to a float and widened to double is 0.4000000059604645, so
// sending the double 0.4 would fail.
TEST(ShortcutParameters, ProgressCarriesPercentAsASinglePrecisionFourTenths) {
    ih::Analytics analytics;
    AE::PushStringWithParameters(analytics);
    ASSERT_EQ(analytics.events().size(), 1u);
    const ih::AnalyticsEvent& e = analytics.events()[0];
    EXPECT_EQ(e.name, "progress");
    EXPECT_EQ(e.parameter, std::optional<std::string>("percent"));
    EXPECT_EQ(e.value, 0.4000000059604645);
}

// The constructor only registers the types; start() is left to each test, so that device values
// and the status to report can be set before the manager reads them.
class Manager : public ::testing::Test {
protected:
    Manager() { register_game_types(engine.types()); }

    // The result is whatever Instance holds after one frame, possibly null, so callers assert on
    // it before use.
    AnalyticsManager* start() {
        engine.load_scene_file(game_test::test_scene("analytics_startup.json"));
        engine.frame(frame_length);
        return AnalyticsManager::Instance;
    }
    // The readiness check completes on a worker thread; give it a bounded while to report.
    std::vector<ih::LogLine> wait_for_lines(std::size_t count) {
        // At most 500 sleeps of 10 ms, about five seconds. On a timeout it returns the lines it
        // has, so the caller must check the count.
        for (int i = 0; i < 500 && capture.size() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return capture.lines();
    }

    ih::Engine engine;
    // Declared after engine because it is built from the engine's log and has to be destroyed
    // before it.
    ih::LogCapture capture{engine.log()};
};

// The rate is set before start(), and 90 must come back as the target frame rate, not a fixed
// default.
TEST_F(Manager, KeepsTheScreenAwakeAtTheRefreshRate) {
    engine.device().refresh_rate = 90;
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(engine.device().sleep_timeout, ih::Device::sleep_never);
    EXPECT_EQ(engine.device().target_frame_rate, 90);
}

// The second scene holds only the copy, so the first manager must outlive the unloading of its own
// scene. After one frame the copy's object is gone and a search finds the first manager again.
TEST_F(Manager, ALaterCopyRemovesItselfAndTheFirstSurvivesTheLoad) {
    AnalyticsManager* first = start();
    ASSERT_NE(first, nullptr);
    game_test::load_scene_text(engine, R"({"objects": [{"name": "Copy", "components": [{"type": "AnalyticsManager"}]}]})");
    engine.frame(frame_length);
    EXPECT_EQ(AnalyticsManager::Instance, first);
    EXPECT_EQ(engine.find_path("Copy"), nullptr);
    EXPECT_EQ(engine.find_component<AnalyticsManager>(), first);
}

// The second send falls between the removal and the next frame, when the manager is already on its
// way out, and must be dropped like the third. A count of one also shows that start-up records no
// event of its own.
TEST_F(Manager, MilestonesGoOutOnlyWhileTheManagerIsAlive) {
    AnalyticsManager* manager = start();
    ASSERT_NE(manager, nullptr);
    send_milestone_event(engine, "Alive");
    engine.remove(manager->object());
    send_milestone_event(engine, "BeingRemoved");
    engine.frame(frame_length);
    EXPECT_EQ(AnalyticsManager::Instance, nullptr);
    send_milestone_event(engine, "Gone");
    ASSERT_EQ(engine.analytics().events().size(), 1u);
    EXPECT_EQ(engine.analytics().events()[0].name, "Alive");
}

struct ReadinessRow {
    ih::DependencyStatus status;
    ih::LogLevel level;
    // Only the end of the line is compared, so the wording before it may change freely.
    std::string ending;
};

void PrintTo(const ReadinessRow& r, std::ostream* os) { *os << ih::to_string(r.status); }

class Readiness : public Manager, public ::testing::WithParamInterface<ReadinessRow> {};

// The status is set before start() because the check begins at start-up. The size is asserted
// before lines[0] is read, as the wait may end with nothing captured.
TEST_P(Readiness, CheckReportsItsStatusInOneLogLine) {
    engine.analytics().status_to_report = GetParam().status;
    ASSERT_NE(start(), nullptr);
    auto lines = wait_for_lines(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, GetParam().level);
    EXPECT_TRUE(lines[0].text.ends_with(GetParam().ending)) << lines[0].text;
}

// Only Available is logged as information; the other two are errors whose line ends with the name
// of the status.
INSTANTIATE_TEST_SUITE_P(
    Statuses, Readiness,
    ::testing::Values(ReadinessRow{ih::DependencyStatus::Available, ih::LogLevel::Info, "initialised"},
                      ReadinessRow{ih::DependencyStatus::UnavailableMissing, ih::LogLevel::Error, "UnavailableMissing"},
                      ReadinessRow{ih::DependencyStatus::UnavailableUpdating, ih::LogLevel::Error,
                                   "UnavailableUpdating"}),
    [](const auto& info) { return std::string(ih::to_string(info.param.status)); });

}  // namespace
