// The physical keyboard on the gym's on-screen keyboard: what a frame's typing, Backspace and
// Enter do to the input line, the sign and the stored name.
#include <gtest/gtest.h>

#include <sstream>

#include "app/runner/KeyboardTyping.h"
#include "app/runner/scenario/Scenario.h"
#include "platform/ui/Canvas.h"
#include "game/GameTestSupport.h"

namespace {

// One frame's keys: text, with '\b' for Backspace and '\n' for Enter where they came.
using Frame = const char*;

// Runs of plain characters go out as one text() call, and each key is sent between runs, so
// "ab\bc" becomes text "ab", backspace, text "c". Batching also keeps the bytes of a multi-byte
// letter such as "Ж" in one call.
void press(ih::TypedKeys& keys, Frame frame) {
    std::string text;
    auto flush = [&] {
        if (!text.empty()) keys.text(text);
        text.clear();
    };
    for (const char* c = frame; *c; ++c) {
        // Letters gathered so far must go out before the key, or the Backspace in "ab\bc" would
        // arrive ahead of the "ab" it edits.
        if (*c == '\b' || *c == '\n') flush();
        if (*c == '\b') keys.backspace();
        else if (*c == '\n') keys.enter();
        else text += *c;
    }
    // Letters after the last key have nothing behind them to send them.
    flush();
}

// A null in either of the last two fields skips that check. An empty string is a real expectation:
// the line, or the stored name, must be empty.
struct Case {
    const char* what;
    const char* on_screen_first;  // scenario lines run once the keyboard shows
    std::vector<Frame> frames;
    const char* input_line;      // afterwards
    const char* stored_name;     // or null when Enter was not pressed
};

const Case cases[] = {
    {"capitals, a space and digits switch layouts; Backspace deletes; Enter submits and enters", "",
     {"Iron Gym 7", "\b", "8", "\n"}, nullptr, "Iron Gym 8"},
    {"a letter no layout carries is still typed", "", {"Жim"}, "Жim", nullptr},
    {"control characters type nothing", "", {"a\tb\x7f"}, "ab", nullptr},
    {"Enter keeps a word submitted on the screen", "type Kept\npress SubmitWord\n", {"\n"}, nullptr, "Kept"},
    {"Enter with nothing typed or submitted stores the empty name", "", {"\n"}, nullptr, ""},
    {"letters, Backspace and letters in one frame edit in their order", "", {"ab\bc"}, "ac", nullptr},
    {"letters after an Enter in the same frame type nothing", "", {"ab\nc"}, "", "ab"},
};

TEST(PhysicalTyping, KeysPressTheOnScreenKeyboard) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ih::Engine engine;
        register_game_types(engine.types());
        // The case's own lines come last, so they run once the walk, the act and the wait have
        // brought up the keyboard.
        std::string script = std::string("store clear\nstore int GymisPurchased 1\nload gym\nwait 2\nwalk tag:ChangeName\nact\nwait 2.1\n") +
                             c.on_screen_first;
        std::ostringstream report;
        ASSERT_EQ(ih::run_scenario(engine, ih::parse_scenario_text(script, "typing.scn"), report), 0) << report.str();
        for (Frame frame : c.frames) {
            ih::Input& in = engine.input();
            press(in.typed, frame);
            ih::type_from_physical_keyboard(engine);
            // Keys left here would be handled again with the next frame's, as both use the same
            // input object.
            EXPECT_TRUE(in.typed.empty()) << "the keys are used up";
            game_test::run_frames(engine, game_test::frame_length);
        }
        // The last case checks both fields: "ab" was submitted, and the "c" behind the Enter must
        // not show up in the line.
        if (c.input_line) {
            ih::SceneObject* line = engine.find_path("Keyboard/InputLine/Text");
            ASSERT_TRUE(line);
            EXPECT_EQ(line->get_component<ih::Text>()->text, c.input_line);
        }
        // Tested for null, not for emptiness, so the case that stores "" still has its flag and
        // the closed keyboard checked.
        if (c.stored_name) {
            EXPECT_EQ(engine.store().read_string("GymName"), c.stored_name);
            EXPECT_EQ(engine.store().read_int("NameChanged"), 1);
            EXPECT_FALSE(game_test::active(engine, "Keyboard"));
        } else {
            EXPECT_EQ(engine.store().read_int("NameChanged"), 0);
        }
    }
}

}  // namespace
