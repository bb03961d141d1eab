// The program's flags, parsed in-process, and the built program's exit statuses.
#include "app/core/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "support/TestSupport.h"

namespace ih {
namespace {

// Checks the flags in two ways: a table of argument lists goes straight to the parser inside the
// test process, and a few runs of the built program check what reaches its exit status, stdout and
// stderr. Each table row goes through parse and is then judged either by its check function or by
// a fragment of the error. The program tests go through the shell, so the arguments that
// run_program takes and the paths are quoted first, and the output is caught in files of a
// temporary folder. Tests that touch a store give the program a folder of their own.
struct Flags {
    // Becomes the last part of the gtest name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    std::vector<std::string> args;
    std::string error;                      // a fragment of the error; empty: the flags are good
    std::function<bool(const Options&)> check;  // for good flags
};

// gtest finds this overload by its name and argument type and prints a failing row as its
// arguments instead of raw bytes.
void PrintTo(const Flags& f, std::ostream* os) {
    for (auto& a : f.args) *os << a << ' ';
}

// Puts a program name in front, as main would get it, so {"--seed", "0"} arrives as three
// arguments. The pointers borrow from args, which must outlive the call, and there is no closing
// null pointer: the count alone marks the end.
ParseResult parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"ironhouse"};
    for (auto& a : args) argv.push_back(a.c_str());
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

class CommandLine : public ::testing::TestWithParam<Flags> {};

TEST_P(CommandLine, ParsesOrSaysWhatIsWrong) {
    const Flags& f = GetParam();
    ParseResult r = parse(f.args);
    if (f.error.empty()) {
        EXPECT_EQ(r.error, "");
        // Runs even when the line above has failed, since EXPECT does not stop the test. A row
        // with an empty error therefore needs a check: calling an empty std::function throws.
        EXPECT_TRUE(f.check(r.options));
    } else {
        EXPECT_NE(r.error.find(f.error), std::string::npos) << "error: \"" << r.error << "\"";
    }
}

// Rows that expect an error pass {} as their check, because that branch never calls it. The two
// long seeds sit on either side of the 64-bit limit: 18446744073709551615 is 2^64 - 1 and must
// parse, one more must be refused rather than wrap to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        Flags{"Nothing", {}, "", [](const Options& o) {
                  // A seed of 0 is also what "--seed 0" gives, so seed_given is what tells the two
                  // apart; the SeedZero row checks the other side.
                  return !o.help && !o.version && !o.headless && o.scenario.empty() && o.data_dir.empty() &&
                         o.seed == 0 && !o.seed_given && o.log_level == LogLevel::Error && !o.log_quiet && !o.offline;
              }},
        Flags{"Help", {"--help"}, "", [](const Options& o) { return o.help; }},
        Flags{"ShortHelp", {"-h"}, "", [](const Options& o) { return o.help; }},
        Flags{"Version", {"--version"}, "", [](const Options& o) { return o.version; }},
        Flags{"Headless", {"--scenario", "a.scn", "--headless"}, "",
              [](const Options& o) { return o.headless && o.scenario == "a.scn"; }},
        Flags{"Everything",
              {"--headless", "--scenario", "s.scn", "--data-dir", "/tmp/d", "--assets", "/tmp/a", "--seed",
               "18446744073709551615", "--log-level", "info", "--offline"},
              "", [](const Options& o) {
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
        Flags{"AdsMissing", {"--ads"}, "--ads needs fill or nofill", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the built program ----------------------------------------------------------------------

struct Outcome {
    // The exit status, or -1 when the shell did not end normally.
    int status;
    std::string out;
    std::string err;
};

// Inside single quotes the shell takes every character as it is except the quote itself. That one
// closes the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'. An empty
// argument becomes '' and is not lost.
std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

Outcome run_program(const std::vector<std::string>& args) {
    test::TempDir dir;
    std::string command = shell_quote(IRONHOUSE_BINARY);
    for (auto& a : args) command += " " + shell_quote(a);
    command += " >" + shell_quote((dir.path() / "out").string()) + " 2>" + shell_quote((dir.path() / "err").string());
    // Returns a wait status, not an exit code: an exit with 2 has to be unpacked with WEXITSTATUS
    // before it compares equal to 2.
    int raw = std::system(command.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = test::read_file(dir.path() / "out");
    r.err = test::read_file(dir.path() / "err");
    return r;
}

TEST(Program, ABadFlagExitsTwoWithOneLinePointingAtHelp) {
    // The first list is spelled out because the braces alone would not give the loop a type to
    // deduce. The last one, "--headless", is a known flag that is refused only for what is missing
    // beside it.
    for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"}, {"--size", "big"}, {"--headless"}}) {
        Outcome r = run_program(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(r.err.rfind("ironhouse: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("; try --help\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The parser's own words have to come through to the user, not just the hint about help.
    EXPECT_NE(run_program({"--bogus"}).err.find("unknown option \"--bogus\""), std::string::npos);
}

TEST(Program, VersionExitsZero) {
    Outcome r = run_program({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("ironhouse ") + IRONHOUSE_VERSION + "\n");
}

TEST(Program, DamagedStoreIsRefusedAndLeftAlone) {
    test::TempDir dir;
    auto data = dir.path() / "data";
    std::filesystem::create_directory(data);
    std::string garbage;
    // Gives the same bytes on each run, starting 13, 151. A SQLite database starts with the letter
    // S, which is 83, so this cannot pass for one.
    for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
    auto store = data / "prefs.sqlite";
    test::write_file(store, garbage);
    auto scenario = dir.path() / "small.scn";
    // This would hold on a fresh store, so a program that quietly replaced the garbage with a new
    // store would run the scenario, and the checks below would catch it.
    test::write_file(scenario, "expect store Coins 0\n");

    Outcome r = run_program({"--headless", "--scenario", scenario.string(), "--data-dir", data.string()});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find(store.string()), std::string::npos) << r.err;
    EXPECT_EQ(test::read_file(store), garbage);
    EXPECT_EQ(r.out.find("passed"), std::string::npos) << "the scenario must not run: " << r.out;
}

TEST(Program, AutoplayRefusesAStoreWhoseGymIsBought) {
    test::TempDir dir;
    auto data = dir.path() / "data";
    auto buy = dir.path() / "buy.scn";
    test::write_file(buy, "store int GymisPurchased 1\n");
    // An ASSERT, because without the purchase in the store the second run would have nothing to
    // refuse. The folder is not created beforehand; this run gets a path that does not exist yet.
    ASSERT_EQ(run_program({"--headless", "--scenario", buy.string(), "--data-dir", data.string()}).status, 0);

    Outcome r = run_program({"--headless", "--autoplay", "--data-dir", data.string(), "--log-level", "none"});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    // The reason must reach stderr even though the run asks for --log-level none.
    EXPECT_NE(r.err.find("use an empty --data-dir"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("passed"), std::string::npos) << "the script must not run: " << r.out;
}

TEST(Program, AScriptWithoutADataDirLeavesTheDefaultStoreAlone) {
    test::TempDir dir;
    auto script = dir.path() / "write.scn";
    test::write_file(script, "store int Coins 7\n");
    // XDG_DATA_HOME points the default data directory into the temporary folder.
    std::string command = "XDG_DATA_HOME=" + shell_quote(dir.path().string()) + " " + shell_quote(IRONHOUSE_BINARY) +
                          " --headless --scenario " + shell_quote(script.string()) + " >/dev/null 2>&1";
    // The raw status is 0 only for a normal exit with 0, so it needs no unpacking. It must succeed
    // first: a script that never ran would leave no folder either.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ironhouse"));
}

}  // namespace
}  // namespace ih
