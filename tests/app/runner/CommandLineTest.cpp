// The program's flags, parsed in-process (one row per case), and the built program's exit statuses.
#include "app/runner/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "app/runner/DocTable.h"
#include "app/runner/scenario/Scenario.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores, as GoogleTest demands.
struct Flags {
    const char* name;
    std::vector<std::string> args;
    std::string error;                      // a fragment of the error; empty: the flags are good
    std::function<bool(const Options&)> check;  // for good flags
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Flags.
// With it a failing row shows its arguments rather than the struct's raw bytes.
void PrintTo(const Flags& f, std::ostream* os) {
    for (auto& a : f.args) *os << a << ' ';
}

// The tolerance is relative for values above 1 and a flat 1e-9 below: 1e-9 for an expected 0.5,
// and 4.8e-7 for an expected 480.
bool same(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); }

ParseResult parse(const std::vector<std::string>& args) {
    // The first entry stands for the program's name, as in main(), so the flags under test start
    // at index 1.
    std::vector<const char*> argv{"ironhouse"};
    // The pointers borrow from `args`, which outlives the call below.
    for (auto& a : args) argv.push_back(a.c_str());
    // No null pointer ends this array, unlike main()'s, so the count is the sole bound.
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

class CommandLine : public ::testing::TestWithParam<Flags> {};

TEST_P(CommandLine, ParsesOrSaysWhatIsWrong) {
    const Flags& f = GetParam();
    ParseResult r = parse(f.args);
    // An empty error marks a row of good flags, and such a row must carry a check: calling an
    // empty std::function throws. Rows of bad flags leave it as {}, which is never called.
    if (f.error.empty()) {
        EXPECT_EQ(r.error, "");
        EXPECT_TRUE(f.check(r.options));
    } else {
        // If bad flags are accepted, the error is empty and the fragment is not found in it, so
        // the row fails here too.
        EXPECT_NE(r.error.find(f.error), std::string::npos) << "error: \"" << r.error << "\"";
    }
}

// Where a row breaks two rules, its fragment fixes which error wins. PressOneNumber also lacks
// --after, yet must be told about X,Y, so a value's form comes before what the flag needs beside
// it; HeadlessPress lacks --after too and must hear about --headless. Rows such as
// ScreenshotNotPng pass --after to leave a single fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        Flags{"Nothing", {}, "", [](const Options& o) {
                  // These are the defaults the rest of the program starts from. Errors are logged
                  // unless --log-level says otherwise, and seed 0 with seed_given false means that
                  // no seed was asked for, which the SeedZero row tells apart from an explicit 0.
                  return !o.help && !o.version && !o.headless && o.scenario.empty() && o.data_dir.empty() &&
                         o.seed == 0 && !o.seed_given && o.log_level == LogLevel::Error && !o.log_quiet && !o.offline;
              }},
        Flags{"Help", {"--help"}, "", [](const Options& o) { return o.help; }},
        Flags{"ShortHelp", {"-h"}, "", [](const Options& o) { return o.help; }},
        Flags{"HelpScenario", {"--help-scenario"}, "", [](const Options& o) { return o.help_scenario && !o.help; }},
        Flags{"Version", {"--version"}, "", [](const Options& o) { return o.version; }},
        Flags{"Headless", {"--scenario", "a.scn", "--headless"}, "",
              [](const Options& o) { return o.headless && o.scenario == "a.scn"; }},
        Flags{"Everything",
              {"--headless", "--scenario", "s.scn", "--data-dir", "/tmp/d", "--assets", "/tmp/a", "--seed",
               "18446744073709551615", "--log-level", "info", "--offline"},
              "", [](const Options& o) {
                  // The seed is 2^64 - 1, the largest that 64 bits hold. SeedTooLarge asks for one
                  // more and must be refused, not wrapped round to 0.
                  return o.data_dir == "/tmp/d" && o.asset_dir == "/tmp/a" && o.seed == 18446744073709551615ull &&
                         o.seed_given && o.log_level == LogLevel::Info && !o.log_quiet && o.offline;
              }},
        Flags{"SeedZero", {"--seed", "0"}, "", [](const Options& o) { return o.seed == 0 && o.seed_given; }},
        Flags{"LogLevelNone", {"--log-level", "none"}, "", [](const Options& o) { return o.log_quiet; }},
        Flags{"LogLevelError", {"--log-level", "error"}, "",
              [](const Options& o) { return o.log_level == LogLevel::Error && !o.log_quiet; }},
        Flags{"UnknownFlag", {"--fast"}, "unknown option \"--fast\"", {}},
        Flags{"SingleDash", {"-version"}, "unknown option", {}},
        Flags{"SeedJunk", {"--seed", "12ab"}, "--seed needs a whole number", {}},
        Flags{"SeedNegative", {"--seed", "-1"}, "--seed needs a whole number", {}},
        Flags{"SeedPlus", {"--seed", "+3"}, "--seed needs a whole number", {}},
        Flags{"SeedEmpty", {"--seed", ""}, "--seed needs a whole number", {}},
        Flags{"SeedTooLarge", {"--seed", "18446744073709551616"}, "--seed needs a whole number", {}},
        Flags{"SeedMissing", {"--seed"}, "--seed needs a number", {}},
        Flags{"LogLevelBad", {"--log-level", "debug"}, "--log-level must be info, error or none, got \"debug\"", {}},
        Flags{"LogLevelMissing", {"--log-level"}, "--log-level needs", {}},
        Flags{"DataDirMissing", {"--data-dir"}, "--data-dir needs a directory", {}},
        Flags{"DataDirEmpty", {"--data-dir", ""}, "--data-dir needs a directory", {}},
        Flags{"ScenarioMissing", {"--headless", "--scenario"}, "--scenario needs a file", {}},
        Flags{"ScenarioInTheWindow", {"--scenario", "a.scn"}, "",
              [](const Options& o) { return !o.headless && o.scripted() && !o.autoplay; }},
        Flags{"HeadlessWithoutScenario", {"--headless"}, "--headless needs --scenario FILE or --autoplay", {}},
        Flags{"Autoplay", {"--autoplay"}, "", [](const Options& o) { return o.autoplay && o.scripted() && !o.headless; }},
        Flags{"AutoplayHeadless", {"--headless", "--autoplay"}, "", [](const Options& o) { return o.autoplay && o.headless; }},
        Flags{"AutoplayAndScenario", {"--autoplay", "--scenario", "a.scn"}, "leave out --scenario", {}},
        Flags{"AdsDefaultFill", {"--headless", "--autoplay"}, "", [](const Options& o) { return o.ads_fill; }},
        Flags{"AdsNoFill", {"--headless", "--scenario", "a.scn", "--ads", "nofill"}, "",
              [](const Options& o) { return !o.ads_fill; }},
        Flags{"AdsFill", {"--ads", "fill"}, "", [](const Options& o) { return o.ads_fill; }},
        Flags{"AdsBad", {"--ads", "none"}, "--ads must be fill or nofill, got \"none\"", {}},
        Flags{"AdsMissing", {"--ads"}, "--ads needs fill or nofill", {}},
        // the window's flags
        Flags{"WindowFlags",
              {"--size", "1280x720", "--fullscreen", "--opengl-es", "--quality", "medium", "--scene", "tests/scenes/doorway.json",
               "--screenshot", "out.png", "--after", "2.5", "--press-at", "100,200", "--press-at", "5.5,6@1.25"},
              "", [](const Options& o) {
                  // A press without "@" happens at 0.5, and one with it at the time given, here
                  // 1.25. Repeating the flag adds a press, and the presses keep the order they
                  // were given in.
                  return o.window_width == 1280 && o.window_height == 720 && o.fullscreen && o.opengl_es && o.quality == "medium" &&
                         o.scene == "tests/scenes/doorway.json" && o.screenshot == "out.png" && same(o.after, 2.5) &&
                         o.presses.size() == 2 && same(o.presses[0].x, 100) && same(o.presses[0].y, 200) &&
                         same(o.presses[0].at, 0.5) && same(o.presses[1].x, 5.5) && same(o.presses[1].at, 1.25);
              }},
        Flags{"TouchFlagsNameTheFingerAndWhatItDoes",
              {"--after", "2", "--touch", "down,0,300,500", "--touch", "move,1,310.5,480@1.5", "--touch", "up,9,0,0@2"},
              "", [](const Options& o) {
                  using K = Options::Touch::Kind;
                  // The first touch has no "@" and so falls at 0.5, as a press does. Finger 9 is
                  // the highest allowed; TouchFingerTooHigh asks for 10 and is refused.
                  const auto& t = o.touches;
                  return t.size() == 3 && t[0].kind == K::Down && t[0].finger == 0 && same(t[0].x, 300) &&
                         same(t[0].at, 0.5) && t[1].kind == K::Move && t[1].finger == 1 && same(t[1].x, 310.5) &&
                         same(t[1].y, 480) && same(t[1].at, 1.5) && t[2].kind == K::Up && t[2].finger == 9;
              }},
        Flags{"DefaultsPlayTheGymInTheRememberedWindow", {}, "", [](const Options& o) {
                  // A width of 0 means that no --size was given, which a user cannot ask for since
                  // sizes start at 64. In the same way a negative `after` means no --after,
                  // because AfterNegative shows that such a value is refused.
                  return o.window_width == 0 && !o.headless && o.scene.empty() && o.after < 0.0;
              }},
        Flags{"AScriptInTheWindowTakesScreenshotsAndPressesWithoutAfter",
              {"--scene", "gym", "--scenario", "walk.scn", "--screenshot", "end.png", "--press-at", "1130,570@2"}, "",
              [](const Options& o) {
                  // A script ends by itself, so the screenshot and the press are accepted while
                  // `after` stays unset. Without a script both need --after, and a script together
                  // with --after is an error.
                  return !o.headless && o.scenario == "walk.scn" && o.screenshot == "end.png" && o.after < 0.0;
              }},
        Flags{"AutoplayInTheWindowTakesAScreenshot", {"--autoplay", "--screenshot", "end.png", "--ads", "nofill"}, "",
              [](const Options& o) { return o.autoplay && !o.ads_fill; }},
        Flags{"SizeMissing", {"--size"}, "--size needs", {}},
        Flags{"SizeWithoutHeight", {"--size", "1280"}, "WIDTHxHEIGHT", {}},
        Flags{"SizeHeightEmpty", {"--size", "1280x"}, "WIDTHxHEIGHT", {}},
        Flags{"SizeTooSmall", {"--size", "10x10"}, "64 to 32768", {}},
        Flags{"SizeTooLarge", {"--size", "1280x32769"}, "64 to 32768", {}},
        Flags{"SizeNegative", {"--size", "-5x720"}, "WIDTHxHEIGHT", {}},
        Flags{"SizeThreeNumbers", {"--size", "1280x720x3"}, "WIDTHxHEIGHT", {}},
        Flags{"AfterJunk", {"--after", "soon"}, "--after needs a number", {}},
        Flags{"AfterNegative", {"--after", "-1"}, "--after needs a number", {}},
        Flags{"AfterNaN", {"--after", "nan"}, "--after needs a number", {}},
        Flags{"ScreenshotNotPng", {"--screenshot", "shot.jpg", "--after", "1"}, "ending in .png", {}},
        Flags{"ScreenshotWithoutAfter", {"--screenshot", "shot.png"}, "--screenshot needs --after", {}},
        Flags{"PressWithoutAfter", {"--press-at", "10,20"}, "--press-at needs --after", {}},
        Flags{"ScenarioWithAfter", {"--scenario", "a.scn", "--after", "1"}, "a script (--scenario, --autoplay) ends by itself", {}},
        Flags{"AutoplayWithAfter", {"--autoplay", "--after", "1", "--screenshot", "s.png"}, "ends by itself", {}},
        Flags{"HeadlessScreenshot", {"--headless", "--autoplay", "--screenshot", "s.png"}, "not --headless", {}},
        Flags{"PressOneNumber", {"--press-at", "10"}, "X,Y", {}},
        Flags{"PressTimeJunk", {"--press-at", "10,20@later"}, "X,Y", {}},
        Flags{"PressNegative", {"--press-at", "-1,20"}, "X,Y", {}},
        Flags{"PressNegativeY", {"--after", "1", "--press-at", "10,-0.5"}, "X,Y", {}},
        Flags{"TouchNegativeX", {"--after", "1", "--touch", "down,1,-3,20"}, "down|move|up", {}},
        Flags{"TouchNegativeY", {"--after", "1", "--touch", "move,1,10,-20@1"}, "down|move|up", {}},
        Flags{"ScreenshotIntoAFolderThatIsNotThere", {"--after", "1", "--screenshot", "/no/such/folder/shot.png"},
              "--screenshot needs a folder that exists to write into, got \"/no/such/folder/shot.png\"", {}},
        Flags{"ScreenshotIntoTheWorkingFolder", {"--after", "1", "--screenshot", "shot.png"}, "",
              [](const Options& o) { return o.screenshot == "shot.png"; }},
        Flags{"TouchWithoutAfter", {"--touch", "down,1,10,20"}, "--touch needs --after", {}},
        Flags{"TouchBadKind", {"--after", "1", "--touch", "press,1,10,20"}, "down|move|up", {}},
        Flags{"TouchFingerTooHigh", {"--after", "1", "--touch", "down,10,10,20"}, "finger 0 to 9", {}},
        Flags{"TouchFingerNegative", {"--after", "1", "--touch", "down,-1,10,20"}, "finger 0 to 9", {}},
        Flags{"TouchWithoutY", {"--after", "1", "--touch", "up,1,10"}, "down|move|up", {}},
        Flags{"TouchWithoutPlace", {"--after", "1", "--touch", "move,1"}, "down|move|up", {}},
        Flags{"TouchFingerEmpty", {"--after", "1", "--touch", "down,,10,20"}, "down|move|up", {}},
        Flags{"TouchTimeJunk", {"--after", "1", "--touch", "down,1,10,20@x"}, "down|move|up", {}},
        Flags{"HeadlessTouch", {"--headless", "--scenario", "a.scn", "--touch", "down,1,10,20"}, "not --headless", {}},
        Flags{"HeadlessOpenGlEs", {"--headless", "--scenario", "a.scn", "--opengl-es"}, "not --headless", {}},
        Flags{"QualityBad", {"--quality", "ultra"}, "--quality must be auto, low, medium or high, got \"ultra\"", {}},
        Flags{"HeadlessQuality", {"--headless", "--scenario", "a.scn", "--quality", "low"}, "not --headless", {}},
        Flags{"SceneEmpty", {"--scene", ""}, "--scene needs", {}},
        Flags{"HeadlessSize", {"--headless", "--scenario", "a.scn", "--size", "800x600"}, "not --headless", {}},
        Flags{"HeadlessScene", {"--headless", "--scenario", "a.scn", "--scene", "gym"}, "not --headless", {}},
        Flags{"HeadlessFullscreen", {"--headless", "--scenario", "a.scn", "--fullscreen"}, "not --headless", {}},
        Flags{"HeadlessAfter", {"--headless", "--scenario", "a.scn", "--after", "1"}, "not --headless", {}},
        Flags{"HeadlessPress", {"--headless", "--scenario", "a.scn", "--press-at", "1,1"}, "not --headless", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, UsageNamesTheWindowFlags) {
    std::string usage = usage_text();
    for (const char* flag : {"--size", "--fullscreen", "--opengl-es", "--quality", "--scene", "--screenshot", "--after", "--press-at",
                             "--touch", "--autoplay", "--ads"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

// The flag table in docs/scenarios.md names each flag with its value's form, as the usage does.
TEST(CommandLine, TheDocsNameEveryFlagAsTheTableHasIt) {
    // Each row's first cell may hold several flags as code spans; they are gathered in the order
    // in which the document has them.
    std::vector<std::string> documented;
    for (const auto& row : test::doc_table("docs/scenarios.md", "## Command line"))
        for (const std::string& flag : test::code_spans(row.at(0))) documented.push_back(flag);
    std::vector<std::string> table;
    // A flag without a value is its name alone; one with a value is joined to it by a single
    // space, the form that the document's code spans must have.
    for (const CommandLineFlag& f : command_line_flags())
        table.push_back(std::string(f.name) + (f.value.empty() ? "" : " " + std::string(f.value)));
    // Comparing whole lists makes the order matter too, so a flag that is added, renamed or moved
    // in the code has to change in the document as well.
    EXPECT_EQ(documented, table);
    std::string usage = usage_text();
    // The space at the end stops a short flag from being found inside a longer one: "--help " does
    // not match "--help-scenario". The two in front tie the match to an indented entry rather than
    // to a mention within a sentence.
    for (const std::string& flag : table) EXPECT_NE(usage.find("  " + flag + " "), std::string::npos) << flag;
}

// ---- the built program ----------------------------------------------------------------------

struct Outcome {
    // The exit status from 0 to 255, or -1 if the command did not exit normally.
    int status;
    std::string out;
    std::string err;
};

// Inside single quotes a shell takes every character as it is, except the closing quote, so
// spaces, line breaks and control codes reach the program unchanged.
std::string shell_quote(const std::string& s) {
    std::string q = "'";
    // A quote in the text closes the string, adds an escaped quote and opens the string again:
    // it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built program through the shell, with both output streams sent to files in a temporary
// folder and read back afterwards. The call waits for the program to end, so the files are
// complete when they are read.
Outcome run_program(const std::vector<std::string>& args) {
    test::TempDir dir;
    std::string command = shell_quote(IRONHOUSE_BINARY);
    for (auto& a : args) command += " " + shell_quote(a);
    // The redirections stay outside the quotes, as the shell has to act on them; just the paths
    // are quoted.
    command += " >" + shell_quote((dir.path() / "out").string()) + " 2>" + shell_quote((dir.path() / "err").string());
    int raw = std::system(command.c_str());
    Outcome r;
    // std::system() returns a wait status, not the exit code, so it has to be unpacked. The -1
    // equals no real exit status, so a run cut off by a signal cannot pass for an expected result.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = test::read_file(dir.path() / "out");
    r.err = test::read_file(dir.path() / "err");
    return r;
}

TEST(Program, ABadFlagExitsTwoWithOneLinePointingAtHelp) {
    // The last carries a terminal's control codes and a line break: they come out escaped.
    for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"}, {"--size", "big"}, {"--headless"},
                                          {"--bogus\x1b[2J\nforged"}, {"--after", "1", "--screenshot", "/no/such/s.png"},
                                          {"--bogus" + std::string(100000, 'x')}}) {
        Outcome r = run_program(args);
        EXPECT_EQ(r.status, 2) << args[0];
        // The one line break is the message's own, which the check for "; try --help\n" below also
        // needs. A break passed inside a flag would make it two, and could pass for a second
        // message.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1b\a"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("ironhouse: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("; try --help\n"), std::string::npos) << r.err;
        // The longest flag here has 100007 characters, so the limit of 1000 holds just if the
        // message shortens it.
        EXPECT_LT(r.err.size(), 1000u) << "a huge flag is cut short";
        EXPECT_EQ(r.out, "");
    }
    EXPECT_NE(run_program({"--bogus"}).err.find("unknown option \"--bogus\""), std::string::npos);
    // The flags are well formed here and it is the scenario's name that carries the control codes,
    // so the error about that file must escape them as the flag errors do.
    Outcome named = run_program({"--headless", "--scenario", "no\x1b]0;such\n.scn"});
    EXPECT_EQ(named.status, 2);
    EXPECT_EQ(std::count(named.err.begin(), named.err.end(), '\n'), 1) << named.err;
    EXPECT_EQ(named.err.find('\x1b'), std::string::npos) << named.err;
}

TEST(Program, HelpScenarioListsTheCommandsAndExitsZero) {
    Outcome r = run_program({"--help-scenario"});
    EXPECT_EQ(r.status, 0);
    // Compared with the text built in this process, so the program must print exactly that and
    // nothing around it.
    EXPECT_EQ(r.out, scenario_help_text());
    EXPECT_NE(r.out.find("expect store KEY VALUE"), std::string::npos) << r.out;
}

TEST(Program, VersionExitsZero) {
    Outcome r = run_program({"--version"});
    EXPECT_EQ(r.status, 0);
    // The whole output is compared, so an extra line or a log message on standard output would
    // fail.
    EXPECT_EQ(r.out, std::string("ironhouse ") + IRONHOUSE_VERSION + "\n");
}

TEST(Program, DamagedStoreIsRefusedAndLeftAlone) {
    test::TempDir dir;
    auto data = dir.path() / "data";
    std::filesystem::create_directory(data);
    std::string garbage;
    // The bytes come from a formula, so they are the same in each run. The largest product, 8191 *
    // 7919, still fits an int, and the first byte is 13, so the file does not begin as an SQLite
    // database does.
    for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
    auto store = data / "prefs.sqlite";
    test::write_file(store, garbage);
    auto scenario = dir.path() / "small.scn";
    test::write_file(scenario, "expect store Coins 0\n");

    Outcome r = run_program({"--headless", "--scenario", scenario.string(), "--data-dir", data.string()});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    // The message has to give the store's full path, so that the user knows which file is damaged.
    EXPECT_NE(r.err.find(store.string()), std::string::npos) << r.err;
    // The refusal must not repair, empty or replace the file: its bytes are still those written
    // above.
    EXPECT_EQ(test::read_file(store), garbage);
    EXPECT_EQ(r.out.find("passed"), std::string::npos) << "the scenario must not run: " << r.out;
}

TEST(Program, AutoplayRefusesAStoreWhoseGymIsBought) {
    test::TempDir dir;
    auto data = dir.path() / "data";
    // Unlike in the test above, the folder is not created here, so the first run has to make it.
    auto buy = dir.path() / "buy.scn";
    test::write_file(buy, "store int GymisPurchased 1\n");
    // This run leaves the purchase in the store for the second one to find. It is asserted
    // because, without it, a refusal below would prove nothing.
    ASSERT_EQ(run_program({"--headless", "--scenario", buy.string(), "--data-dir", data.string()}).status, 0);

    Outcome r = run_program({"--headless", "--autoplay", "--data-dir", data.string(), "--log-level", "none"});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("use an empty --data-dir"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("passed"), std::string::npos) << "the script must not run: " << r.out;
}

TEST(Program, AScriptWithoutADataDirLeavesTheDefaultStoreAlone) {
    test::TempDir dir;
    auto script = dir.path() / "write.scn";
    // The script writes a value, so the run has something to store, and a missing folder
    // afterwards means that it was not stored there.
    test::write_file(script, "store int Coins 7\n");
    // XDG_DATA_HOME points the default data directory into the temporary folder.
    std::string command = "XDG_DATA_HOME=" + shell_quote(dir.path().string()) + " " + shell_quote(IRONHOUSE_BINARY) +
                          " --headless --scenario " + shell_quote(script.string()) + " >/dev/null 2>&1";
    // run_program() quotes all that it passes and cannot set a variable, so the command is built
    // by hand. A raw status of 0 is a normal exit with code 0, so it needs no unpacking.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Even an empty folder would fail this: without --data-dir a script must not so much as create
    // the default one.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ironhouse"));
}

}  // namespace
}  // namespace ih
