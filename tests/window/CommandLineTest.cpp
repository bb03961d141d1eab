/*
 * Checks how a list of arguments becomes either Options or the text of an error. Each test goes
 * through parse(), which puts a program name in front as a real command line has. An accepted list
 * leaves the error empty and its options are then read; a refused one is recognised by a part of
 * its message. Besides single values, the cases cover rules between flags, such as a screenshot
 * needing --after unless a script ends the run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/core/CommandLine.h"

namespace ih {
namespace {

// Taking the list by value lets the program name go in front without touching the caller's copy.
// The tests pass string literals, so the pointers stay valid after the vector is gone.
ParseResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "ironhouse");
    return parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, WindowFlags) {
    auto r = parse({"--size", "1280x720", "--fullscreen", "--opengl-es", "--scene", "tests/scenes/doorway.json", "--screenshot", "out.png",
                    "--after", "2.5", "--press-at", "100,200", "--press-at", "5.5,6@1.25"});
    // Stops the test here on a refused line, since the options below mean something only when
    // there is no error.
    ASSERT_EQ(r.error, "");
    const Options& o = r.options;
    EXPECT_EQ(o.window_width, 1280);
    EXPECT_EQ(o.window_height, 720);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.opengl_es);
    EXPECT_EQ(o.scene, "tests/scenes/doorway.json");
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_DOUBLE_EQ(o.after, 2.5);
    // Has to be an ASSERT: with fewer presses the indexing below would run past the end.
    ASSERT_EQ(o.presses.size(), 2u);
    EXPECT_FLOAT_EQ(o.presses[0].x, 100);
    EXPECT_FLOAT_EQ(o.presses[0].y, 200);
    // The first press names no time and gets 0.5 s; the second gives its own after the @, 1.25.
    EXPECT_DOUBLE_EQ(o.presses[0].at, 0.5);
    EXPECT_FLOAT_EQ(o.presses[1].x, 5.5f);
    EXPECT_DOUBLE_EQ(o.presses[1].at, 1.25);
}

TEST(CommandLine, TouchFlagsNameTheFingerAndWhatItDoes) {
    // A touch is kind, finger, x and y, with an optional @time. The move and the up here have no
    // earlier down for their fingers, and are still accepted: the order of events is not checked
    // at this stage.
    auto r = parse({"--after", "2", "--touch", "down,0,300,500", "--touch", "move,1,310.5,480@1.5", "--touch", "up,9,0,0@2"});
    ASSERT_EQ(r.error, "");
    const auto& t = r.options.touches;
    ASSERT_EQ(t.size(), 3u);
    using K = Options::Touch::Kind;
    EXPECT_EQ(t[0].kind, K::Down);
    EXPECT_EQ(t[0].finger, 0);
    EXPECT_FLOAT_EQ(t[0].x, 300);
    EXPECT_DOUBLE_EQ(t[0].at, 0.5);
    EXPECT_EQ(t[1].kind, K::Move);
    EXPECT_EQ(t[1].finger, 1);
    EXPECT_FLOAT_EQ(t[1].x, 310.5f);
    EXPECT_FLOAT_EQ(t[1].y, 480);
    EXPECT_DOUBLE_EQ(t[1].at, 1.5);
    EXPECT_EQ(t[2].kind, K::Up);
    // 9 is the highest finger number accepted; 10 is refused in the table of bad flags.
    EXPECT_EQ(t[2].finger, 9);
}

TEST(CommandLine, DefaultsPlayTheGymInTheRememberedWindow) {
    auto r = parse({});
    ASSERT_EQ(r.error, "");
    // Zero stands for no size given. It cannot be mistaken for a player's choice, as --size
    // refuses anything under 64.
    EXPECT_EQ(r.options.window_width, 0);
    EXPECT_FALSE(r.options.headless);
    EXPECT_TRUE(r.options.scene.empty());
    // A negative time means that --after was not given, which is unambiguous because the flag
    // itself refuses negative numbers.
    EXPECT_LT(r.options.after, 0.0);
}

TEST(CommandLine, BadWindowFlagsAreRefusedWithAReason) {
    struct Case {
        std::vector<const char*> args;
        const char* error_part;
    };
    // Each line is meant to fail for one reason, so flags it would otherwise lack are supplied:
    // shot.jpg comes with --after 1, leaving its ending as the only fault. Form and range have
    // separate messages: 10x10 is well formed but too small, while -5x720 is not a size at all.
    // The nan case matters because it reads as a number, yet every ordering comparison with it is
    // false, so a check for negative values alone would let it through.
    const Case cases[] = {
        {{"--size"}, "--size needs"},
        {{"--size", "1280"}, "WIDTHxHEIGHT"},
        {{"--size", "1280x"}, "WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "64 to 16384"},
        {{"--size", "-5x720"}, "WIDTHxHEIGHT"},
        {{"--size", "1280x720x3"}, "WIDTHxHEIGHT"},
        {{"--after", "soon"}, "--after needs a number"},
        {{"--after", "-1"}, "--after needs a number"},
        {{"--after", "nan"}, "--after needs a number"},
        {{"--screenshot", "shot.jpg", "--after", "1"}, "ending in .png"},
        {{"--screenshot", "shot.png"}, "--screenshot needs --after"},
        {{"--press-at", "10,20"}, "--press-at needs --after"},
        {{"--scenario", "a.scn", "--after", "1"}, "a script (--scenario, --autoplay) ends by itself"},
        {{"--autoplay", "--after", "1", "--screenshot", "s.png"}, "ends by itself"},
        {{"--headless", "--autoplay", "--screenshot", "s.png"}, "not --headless"},
        {{"--press-at", "10"}, "X,Y"},
        {{"--press-at", "10,20@later"}, "X,Y"},
        {{"--press-at", "-1,20"}, "X,Y"},
        {{"--touch", "down,1,10,20"}, "--touch needs --after"},
        {{"--after", "1", "--touch", "press,1,10,20"}, "down|move|up"},
        {{"--after", "1", "--touch", "down,10,10,20"}, "finger 0 to 9"},
        {{"--after", "1", "--touch", "down,-1,10,20"}, "finger 0 to 9"},
        {{"--after", "1", "--touch", "up,1,10"}, "down|move|up"},
        {{"--after", "1", "--touch", "move,1"}, "down|move|up"},
        {{"--after", "1", "--touch", "down,,10,20"}, "down|move|up"},
        {{"--after", "1", "--touch", "down,1,10,20@x"}, "down|move|up"},
        {{"--headless", "--scenario", "a.scn", "--touch", "down,1,10,20"}, "not --headless"},
        {{"--headless", "--scenario", "a.scn", "--opengl-es"}, "not --headless"},
        {{"--scene", ""}, "--scene needs"},
        {{"--headless", "--scenario", "a.scn", "--size", "800x600"}, "not --headless"},
        {{"--headless", "--scenario", "a.scn", "--scene", "gym"}, "not --headless"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        // Matching only a part leaves the rest of the wording free to change. Every case needs at
        // least one argument, because args[0] is printed on failure.
        EXPECT_NE(r.error.find(c.error_part), std::string::npos) << "args starting " << c.args[0] << ": got \"" << r.error << "\"";
    }
}

TEST(CommandLine, AScriptInTheWindowTakesScreenshotsAndPressesWithoutAfter) {
    // The script decides when the run ends, so neither the screenshot nor the press needs --after,
    // and the option keeps its negative default.
    auto r = parse({"--scene", "gym", "--scenario", "walk.scn", "--screenshot", "end.png", "--press-at", "1130,570@2"});
    ASSERT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.scenario, "walk.scn");
    EXPECT_EQ(r.options.screenshot, "end.png");
    EXPECT_LT(r.options.after, 0.0);
    auto a = parse({"--autoplay", "--screenshot", "end.png", "--ads", "nofill"});
    ASSERT_EQ(a.error, "");
    EXPECT_TRUE(a.options.autoplay);
    EXPECT_FALSE(a.options.ads_fill);
}

TEST(CommandLine, UsageNamesTheWindowFlags) {
    std::string usage = usage_text();
    for (const char* flag : {"--size", "--fullscreen", "--opengl-es", "--scene", "--screenshot", "--after", "--press-at", "--touch", "--autoplay", "--ads"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace ih
