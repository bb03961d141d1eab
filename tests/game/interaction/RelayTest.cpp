// Trigger relays: the event lists they fire, the tag test on trigger contact, self-deactivation,
// and the pause and mute of panels (a single global value each, last change wins).
#include <gtest/gtest.h>

#include <sstream>

#include "game/GameTestSupport.h"

namespace {

// Global because the engine creates the Recorder from scene text, which leaves the fixture no way
// to hand it a list. Entries outlive a test, so the Relay constructor clears them.
std::vector<std::string> journal;

// Notes each call with the time scale and volume at that moment, so the order of a relay's
// list against its own pause and mute shows.
class Recorder : public ih::Component {
public:
    // The name that scene text uses, both as the component's "type" and after the colon in
    // "@Journal:Recorder".
    static constexpr const char* type_name = "Recorder";
    // Makes Note callable by name, which is how the event entries built by note() reach it.
    static void describe(ih::Describe<Recorder>& d) { d.op("Note", &Recorder::Note); }
    // An entry reads what@scale/volume: "enable@1/1" was noted with time running and sound on,
    // "disable@0/0" while paused and muted.
    void Note(std::string what) {
        std::ostringstream s;
        s << what << "@" << engine().time_scale() << "/" << engine().device().sound_volume;
        journal.push_back(s.str());
    }
};

// Builds one entry of an event list as JSON. The text goes in unescaped, so it must not contain
// quotes or backslashes.
std::string note(const std::string& what) {
    return R"({"target": "@Journal:Recorder", "call": "Note", "arg": ")" + what + R"("})";
}

class Relay : public ::testing::Test {
protected:
    Relay() {
        journal.clear();
        register_game_types(engine.types());
        engine.types().add<Recorder>();
    }
    // Hands over the entries and leaves the journal empty, so each check sees only the calls made
    // since the one before.
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    ih::Engine engine;
};

TEST_F(Relay, PanelPausesAndMutesWhileShownAndFiresItsListsOutsideThePause) {
    game_test::load_scene_text(engine, R"({"objects": [
      {"name": "Journal", "components": [{"type": "Recorder"}]},
      {"name": "Panel", "active": false, "components": [{"type": "MyEvents", "IsUI": true, "MuteSound": true,
        "onenable": [)" + note("enable") + R"(], "ondisable": [)" + note("disable") + R"(]}]}
    ]})");
    engine.frame(game_test::frame_length);
    ih::SceneObject* panel = engine.find_path("Panel");

    // No Tag configured: an empty Tag still counts as a text, so the lists fire.
    panel->set_active(true);
    // The list ran before the panel applied its own pause and mute; the two checks that follow
    // show both in force once set_active returns.
    EXPECT_EQ(take(), std::vector<std::string>{"enable@1/1"});
    EXPECT_EQ(engine.time_scale(), 0.0f);
    EXPECT_EQ(engine.device().sound_volume, 0.0f);
    double scaled = engine.clock().scaled;
    game_test::run_frames(engine, 0.5);
    // Frames keep running during the pause, but scaled time does not advance at all.
    EXPECT_EQ(engine.clock().scaled, scaled);

    panel->set_active(false);
    // On closing, the list runs first, still at scale 0 and volume 0, and only then are both set
    // back to 1.
    EXPECT_EQ(take(), std::vector<std::string>{"disable@0/0"});
    EXPECT_EQ(engine.time_scale(), 1.0f);
    EXPECT_EQ(engine.device().sound_volume, 1.0f);
}

TEST_F(Relay, ClosingOnePanelRunsTimeAgainWhileAnotherIsStillShown) {
    game_test::load_scene_text(engine, R"({"objects": [
      {"name": "First", "active": false, "components": [{"type": "MyEvents", "IsUI": true}]},
      {"name": "Second", "active": false, "components": [{"type": "MyEvents", "IsUI": true}]}
    ]})");
    engine.frame(game_test::frame_length);
    engine.find_path("First")->set_active(true);
    engine.find_path("Second")->set_active(true);
    EXPECT_EQ(engine.time_scale(), 0.0f);
    engine.find_path("First")->set_active(false);
    EXPECT_TRUE(engine.find_path("Second")->active_self());
    // No count of open panels is kept: closing First writes 1 even though Second is still shown.
    EXPECT_EQ(engine.time_scale(), 1.0f);
}

struct TriggerRow {
    const char* name;
    const char* walker_tag;
    bool destroy;
    // The calls expected in order over the whole walk in and out; empty when the tag does not
    // match.
    std::vector<std::string> journal;
    bool relay_active_after;
};

void PrintTo(const TriggerRow& r, std::ostream* os) { *os << r.name; }

class RelayTrigger : public Relay, public ::testing::WithParamInterface<TriggerRow> {};

// The walker is moved straight from x = 10, well clear of the 2-unit trigger, to its middle and
// back again, giving one entry and one exit.
TEST_P(RelayTrigger, WalkingThroughFiresOnlyForTheExactTag) {
    const TriggerRow& row = GetParam();
    game_test::load_scene_text(engine, std::string(R"({"objects": [
      {"name": "Journal", "components": [{"type": "Recorder"}]},
      {"name": "Relay", "components": [
        {"type": "BoxCollider", "size": [2, 2, 2], "trigger": true},
        {"type": "MyEvents", "Tag": "Player", "destroy": )") +
                                           (row.destroy ? "true" : "false") + R"(,
         "ontriggerenter": [)" + note("enter") + R"(], "ontriggerexit": [)" + note("exit") +
                                           R"(], "ondisable": [)" + note("disable") + R"(]}]},
      {"name": "Walker", "tag": ")" + row.walker_tag + R"(", "position": [10, 0, 0],
       "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}
    ]})");
    game_test::run_frames(engine, 0.1);
    // Confirms that loading and standing apart fire nothing, so later entries come from the walk.
    ASSERT_TRUE(take().empty());

    ih::SceneObject* walker = engine.find_path("Walker");
    walker->transform().set_position({0, 0, 0});
    game_test::run_frames(engine, 0.3);  // many physics steps inside: still one enter
    walker->transform().set_position({10, 0, 0});
    // Contacts are noticed while frames run, so the exit needs frames of its own after the move.
    game_test::run_frames(engine, 0.3);

    EXPECT_EQ(take(), row.journal);
    EXPECT_EQ(engine.find_path("Relay")->active_self(), row.relay_active_after);
}

// With destroy set, the relay switches itself off on entry: "disable" follows "enter" and no
// "exit" comes, since the relay is inactive when the walker leaves. It is only deactivated, so
// find_path still returns it. A tag differing in case, or an empty one, fires nothing and leaves
// the relay active.
INSTANTIATE_TEST_SUITE_P(
    Tags, RelayTrigger,
    ::testing::Values(TriggerRow{"PlayerDestroys", "Player", true, {"enter@1/1", "disable@1/1"}, false},
                      TriggerRow{"PlayerKeepsRelay", "Player", false, {"enter@1/1", "exit@1/1"}, true},
                      TriggerRow{"OtherTag", "Customer", true, {}, true},
                      TriggerRow{"OtherCase", "player", true, {}, true},
                      TriggerRow{"Untagged", "", true, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
