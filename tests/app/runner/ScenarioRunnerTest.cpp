// The scenario runner's numbers and failures: every bad number is refused with the file and line
// (before anything runs when it is written out, when its line runs when it comes from a field),
// and whatever stops a command is reported at its line.
#include "app/runner/scenario/Scenario.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/Engine.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

// Built from the test directory, so the working directory does not matter. The substitution test
// relies on two of its fields: ParticleEffect.duration is 2, and Text.text is not a number.
const std::filesystem::path panel_scene = std::filesystem::path(IRONHOUSE_TEST_DIR) / "scenes" / "panel.json";

// The parse error of a one-line script, or "" when it parses.
std::string parse_error(const std::string& line) {
    // Another kind of exception is not caught and fails the calling test, so a refusal has to be a
    // std::runtime_error.
    try {
        parse_scenario_text(line + "\n", "x.scn");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// `report` is a fragment to be found in the message, so just the first case of a kind needs to
// spell out the range.
struct BadNumber {
    const char* line;
    const char* report;
};

// The integer cases sit one step outside 32 bits on either side. "inf" and "nan" are spellings
// that number parsers commonly accept, and nan compares false with both ends of a range, so a
// check for "too small or too large" alone would let it through. 1e999 overflows a double; 1e39
// fits a double but not a float, while 1e30 fits both and is merely above the limit of 100.
TEST(ScenarioNumbers, OutOfRangeOrMalformedNumbersAreRefusedBeforeTheRun) {
    const BadNumber cases[] = {
        {"store int Coins 99999999999", "x.scn:1: expected \"store int KEY N\" with a whole number from -2147483648 to "
                                        "2147483647, got \"99999999999\""},
        {"store int Coins 2147483648", "got \"2147483648\""},
        {"store int Coins -2147483649", "got \"-2147483649\""},
        {"store int Coins 1e3", "expected \"store int KEY N\""},
        {"store int Coins 12ab", "expected \"store int KEY N\""},
        {"store int Coins \"\"", "got \"\""},
        {"wait 1e300", "x.scn:1: expected \"wait SECONDS\" with a number from 0 to 86400, got \"1e300\""},
        {"wait inf", "got \"inf\""},
        {"wait nan", "got \"nan\""},
        {"wait 1e9", "got \"1e9\""},
        {"wait -1", "got \"-1\""},
        {"wait 1e999", "got \"1e999\""},
        {"wait 2s", "got \"2s\""},
        {"timescale inf", "x.scn:1: expected \"timescale X\" with a number from 0 to 100, got \"inf\""},
        {"timescale 1e30", "got \"1e30\""},
        {"timescale 1e39", "got \"1e39\""},
        {"timescale -0.5", "got \"-0.5\""},
        {"expect event Gym_Purchased 99999999999", "expected \"expect event NAME [COUNT]\""},
        {"expect event Gym_Purchased -1", "expected \"expect event NAME [COUNT]\""},
        {"expect copies Crate 1.5", "expected \"expect copies TEMPLATE N\""},
        {"look tag:Desk from 0 1e39 0", "expected \"look TARGET from X Y Z\" with a number from -1000000 to 1000000"},
        {"screen 1071x2379 at 0", "expected \"screen WxH at X\" with a number from 1 to 4, got \"0\""},
    };
    for (const BadNumber& c : cases) {
        std::string error = parse_error(c.line);
        EXPECT_NE(error.find(c.report), std::string::npos) << c.line << "\n  reported: " << error;
    }
    // Both ends of a range belong to it: these limits must parse, while the values just beyond
    // them are refused above.
    for (const char* good : {"store int Coins -2147483648", "store int Coins 2147483647", "wait 0", "wait 86400",
                             "wait 0.25", "timescale 0", "timescale 100", "expect copies Crate 0", "screen 1071x2379 at 2.6"})
        EXPECT_EQ(parse_error(good), "") << good;
}

// Comments are cut before a line is read: they may hold any text, whole-line or after a command.
TEST(ScenarioComments, AreCutBeforeTheLineIsRead) {
    struct Case {
        const char* line;
        std::vector<std::string> words;  // none: the line is all comment
    };
    // A "#" that begins the line starts a comment whatever follows it. Later in the line it needs
    // a blank before it and a blank or the line's end after it, which is how the colour #FF6B5BFF
    // stays a word. Inside quotes it is plain text.
    const Case cases[] = {
        {"# he said \"hello", {}},
        {"   #\"", {}},
        {"#wait x", {}},
        {"wait 1 # let it \"settle", {"wait", "1"}},
        {"wait 1\t#", {"wait", "1"}},
        {"expect value Label.color #FF6B5BFF # the red", {"expect", "value", "Label.color", "#FF6B5BFF"}},
        {"store string Name \"Gym # 1\" # quoted", {"store", "string", "Name", "Gym # 1"}},
        {"store string Name Gym # the rest is a comment", {"store", "string", "Name", "Gym"}},
        {"type Zz9{ \xC2\xA3\" # a quote inside a word opens nothing", {"type", "Zz9{", "\xC2\xA3\""}},
    };
    for (const Case& c : cases) {
        ScenarioScript script;
        ASSERT_NO_THROW(script = parse_scenario_text(std::string(c.line) + "\n", "x.scn")) << c.line;
        // A line that is all comment leaves no entry behind, not an entry without words.
        if (c.words.empty()) {
            EXPECT_TRUE(script.lines.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(script.lines.size(), 1u) << c.line;
        EXPECT_EQ(script.lines[0].words, c.words) << c.line;
        // The command's text is held apart from its words, so the cut has to show there too.
        EXPECT_EQ(script.lines[0].text.find(" # the"), std::string::npos) << "the comment is not the command's text";
    }
}

struct Outcome {
    int status;
    std::string report;
};

// Each call builds its own Engine. The script is parsed before run_scenario is entered, so a parse
// error leaves here as an exception and not as a status with a report.
Outcome run(const std::string& text, FrameRunner frame = {}) {
    Engine engine;
    std::ostringstream report;
    int status = run_scenario(engine, parse_scenario_text(text, "x.scn"), report, std::move(frame));
    return {status, report.str()};
}

TEST(ScenarioNumbers, AFieldIsSubstitutedBeforeItsNumberIsChecked) {
    Outcome good = run("load " + panel_scene.string() +
                   "\n"
                   "store int Coins {ParticleEffect.duration}\n"
                   "expect store Coins 2\n"
                   "timescale {ParticleEffect.duration}\n"
                   "expect value ParticleEffect.duration 2\n");
    EXPECT_EQ(good.status, 0) << good.report;

    Outcome bad = run("load " + panel_scene.string() + "\nstore int Coins {Text.text}\nexpect store Coins 0\n");
    EXPECT_EQ(bad.status, 2) << bad.report;
    EXPECT_NE(bad.report.find("x.scn:2: expected \"store int KEY N\" with a whole number from -2147483648 to "
                              "2147483647, got \"<color=Red>Hello</color> gym\""),
              std::string::npos)
        << bad.report;
}

TEST(ScenarioFailures, AnythingThatStopsACommandIsReportedAtItsLine) {
    int frames = 0;
    Outcome r = run("store int Coins 1\nwait 1\nexpect store Coins 1\n", [&](double) {
        if (++frames == 3) throw std::runtime_error("the disk is full");
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.report.find("x.scn:2: the disk is full\n"), std::string::npos) << r.report;
}

// A frame that logs its number, as the look ray logs a line every frame.
Outcome run_logging_frames(const std::string& text) {
    Engine engine;
    long frames = 0;
    std::ostringstream report;
    int status = run_scenario(engine, parse_scenario_text(text, "x.scn"), report, [&](double seconds) {
        // Logged before the frame runs and counted from 1, so `wait 600` at 60 frames a second
        // ends with "frame 36000".
        engine.log().info("frame " + std::to_string(++frames));
        engine.frame(seconds);
    });
    return {status, report.str()};
}

// After 36000 frames the 32768 lines kept reach back to frame 3233 at the earliest. A line still
// in the window, such as frame 5000, settles `expect log`. `no-log` cannot be settled once lines
// were dropped, as the text might have been among them, so it fails with an explanation instead of
// passing.
TEST(ScenarioLog, KeepsABoundedWindowSinceTheMarkAndSaysWhenAnExpectationNeedsMore) {
    // Ten minutes of frames: more lines than the window holds.
    Outcome recent = run_logging_frames("wait 600\nexpect log info \"frame 36000\"\nexpect log info \"frame 5000\"\n");
    EXPECT_EQ(recent.status, 0) << recent.report;

    Outcome past = run_logging_frames("wait 600\nexpect no-log info \"frame 1\"\n");
    EXPECT_EQ(past.status, 2) << past.report;
    EXPECT_NE(past.report.find("x.scn:2: the log since the last mark is longer than the 32768 lines kept, so "
                               "\"no-log\" cannot be answered; put a mark nearer the lines it looks for"),
              std::string::npos)
        << past.report;

    // The mark starts the window afresh: one more second logs frames 36001 to 36060, far fewer
    // than the limit, so `no-log` can be answered again and frame 36000 no longer counts.
    Outcome marked = run_logging_frames(
        "wait 600\nmark\nwait 1\nexpect log info \"frame 36001\"\nexpect no-log info \"frame 36000\"\n"
        "expect no-log info \"frame 1\"\n");
    EXPECT_EQ(marked.status, 0) << marked.report;
}

// Opening a FIFO for reading blocks until a writer appears, and there is none here. The program
// must therefore look at the path's type before opening it, or this test would hang, as
// std::system has no time limit.
TEST(ScenarioFailures, ADirectoryOrAFifoIsNotAScript) {
    test::TempDir dir;
    auto fifo = dir.path() / "fifo.scn";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& path : {dir.path(), fifo}) {
        auto err = dir.path() / "err.txt";
        std::string command = std::string("'") + IRONHOUSE_BINARY + "' --headless --scenario '" + path.string() +
                              "' >/dev/null 2>'" + err.string() + "'";
        int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2) << path;
        EXPECT_EQ(test::read_file(err), "ironhouse: " + path.string() + ": not a file\n");
    }
}

// A name from a scene or a save can hold a terminal's control codes, and a script line can be
// huge: what reaches the terminal is escaped as the log file is, and a few hundred bytes at most.
TEST(ScenarioReport, TextFromTheGameReachesTheTerminalEscapedAndCutShort) {
    test::TempDir dir;
    auto scene = dir.path() / "odd.json";
    // In a raw string the backslashes reach the file as written; the JSON reader turns them into a
    // real escape character and a real line break in the names.
    test::write_file(scene, R"({"objects": [{"name": "Sign\u001b[2J", "tag": "Tag\nforged"}]})");
    const std::string odd = "a\x1b[2Jb\rforged\x07";
    struct Case {
        std::string script, shows;
    };
    // The doubled backslashes stand for visible ones: the report must show the four characters
    // \x1b where the value holds one control byte. The last case checks that a cut text states its
    // full size.
    const Case cases[] = {
        {"store string GymName \"" + odd + "\"\nprint store\n", "GymName\t\"a\\x1b[2Jb\\rforged\\x07\"\n"},
        {"store string GymName \"" + odd + "\"\nexpect store GymName x\n",
         "x.scn:2: expected store GymName = \"x\", got \"a\\x1b[2Jb\\rforged\\x07\"\n"},
        {"load " + scene.string() + "\nprint tree\n", "Sign\\x1b[2J #Tag\\nforged\n"},
        {"store string GymName " + std::string(100000, 'n') + "\nexpect store GymName x\n", " bytes in all)\n"},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.script);
        EXPECT_NE(r.report.find(c.shows), std::string::npos) << r.report.substr(0, 2000);
        // A line feed is not in this set because the report's own lines end with it; the tree case
        // above checks that one inside a tag is escaped.
        EXPECT_EQ(r.report.find_first_of("\x1b\r\x07"), std::string::npos) << r.report.substr(0, 2000);
        EXPECT_LT(r.report.size(), 2000u);
    }
}

}  // namespace
}  // namespace ih
