// The real program in a real (virtual) window: it draws the test scene, writes a screenshot,
// and a click sent through the window's events presses a button; then the real game: the
// consent at the first launch, the gym behind a test banner, a scripted walk to the sale sign
// and a click on its USE button, a name typed with real key events, a stored name too long for
// the sign, and a full-screen advertisement that keeps presses to itself; touch, with fingers
// sent through the window's events: joystick, look pad, both, and taps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include <glm/glm.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include "support/TestSupport.h"
#include "window/WindowRun.h"

namespace ih {
namespace {

using test::have_xvfb;
using test::run_window;
using test::store_holds;

using test::Picture;
Picture load(const std::filesystem::path& file) { return test::load_picture(file); }

// Runs the client on the test scene for one second of game time; returns its exit status.
int run_client(const test::TempDir& dir, const std::filesystem::path& shot, const std::string& extra) {
    return run_window(dir, std::string("--scene '") + IRONHOUSE_WINDOW_TEST_DIR + "/ui_scene.json' --screenshot '" +
                               shot.string() + "' --after 1 " + extra);
}

size_t colour_count(const Picture& pic) {
    std::set<int> colours;
    for (int y = 0; y < pic.h; y += 16)
        for (int x = 0; x < pic.w; x += 16) {
            auto c = pic.at(x, y);
            colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        }
    return colours.size();
}

bool is_panel_blue(glm::ivec3 c) { return c.b > 150 && c.r < 80 && c.g < 120; }
bool is_light(glm::ivec3 c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool is_dark(glm::ivec3 c) { return c.r < 90 && c.g < 90 && c.b < 100; }
bool is_red(glm::ivec3 c) { return c.r > c.g + 80 && c.r > c.b + 80; }

// The same picture on the desktop's OpenGL 3.3 and on OpenGL ES 3.0, the phones' graphics
// (Mesa offers both under Xvfb), on the cheapest tier and on the multisampled one.
TEST(WindowSmoke, DrawsTheSceneAndTheUiWhereTheyBelongOnBothGraphicsPaths) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    for (bool es : {false, true})
        for (std::string tier : {"low", "high"}) {
        SCOPED_TRACE(std::string(es ? "OpenGL ES 3.0, " : "OpenGL 3.3, ") + tier);
        test::TempDir dir;
        auto shot = dir.path() / "shot.png";
        ASSERT_EQ(run_client(dir, shot, (es ? "--opengl-es --quality " : "--quality ") + tier), 0)
            << test::read_file(dir.path() / "out.txt");
        std::string log = test::read_file(dir.path() / "ironhouse.log");
        EXPECT_EQ(log.find("Drawing with OpenGL ES 3.") != std::string::npos, es) << log;
        Picture pic = load(shot);
        ASSERT_TRUE(pic.data) << "no readable screenshot";
        ASSERT_EQ(pic.w, 1280);
        ASSERT_EQ(pic.h, 720);

        // Not blank: the picture has many different colours.
        EXPECT_GT(colour_count(pic), 20u);

        // The panel at the top left (reference 40..520 x 40..340, two thirds of that in pixels).
        EXPECT_TRUE(is_panel_blue(pic.at(47, 133))) << glm::to_string(pic.at(47, 133));
        // Its close button, green, and its title in white and yellow.
        auto button = pic.at(120, 165);
        EXPECT_GT(button.g, button.r + 60);
        // The sky is above the horizon, bluer than it is red.
        auto sky = pic.at(640, 30);
        EXPECT_GT(sky.b, sky.r + 40);
        // The red box stands right of the camera, the blue ball left of it.
        auto right = pic.at(900, 440), left = pic.at(385, 435);
        EXPECT_GT(right.r, right.b + 80) << glm::to_string(right);
        EXPECT_GT(left.b, left.r + 80) << glm::to_string(left);
        // The floor in front is grey and lit; the box's shadow falls on it.
        auto floor = pic.at(640, 680);
        EXPECT_NEAR(floor.r, floor.g, 30);
        EXPECT_GT(floor.r, 90);
        auto shadow = pic.at(800, 550);
        EXPECT_LT(shadow.r, floor.r - 30) << "shadow " << glm::to_string(shadow) << ", floor " << glm::to_string(floor);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json")) << "a test run must not save settings";
        }
}

TEST(WindowSmoke, WithoutASoundCardTheSoundLibraryKeepsOffTheConsole) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    ASSERT_EQ(run_window(dir, std::string("--scene '") + IRONHOUSE_WINDOW_TEST_DIR + "/ui_scene.json' --after 0.1",
                         "SDL_AUDIODRIVER=alsa"),
              0)
        << test::read_file(dir.path() / "out.txt");
    std::string out = test::read_file(dir.path() / "out.txt");
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
    EXPECT_NE(test::read_file(dir.path() / "ironhouse.log").find("Sound: "), std::string::npos) << "what failed goes to the log";
}

TEST(WindowSmoke, AClickPressesTheButtonAndABrokenSettingsFileDoesNotStopTheGame) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    test::write_file(dir.path() / "settings.json", "{ this is not json");
    auto shot = dir.path() / "pressed.png";
    // The close button's middle is at (186, 180) in pixels.
    ASSERT_EQ(run_client(dir, shot, "--press-at 186,195@0.5"), 0) << test::read_file(dir.path() / "out.txt");
    Picture pic = load(shot);
    ASSERT_TRUE(pic.data);
    EXPECT_FALSE(is_panel_blue(pic.at(47, 133))) << "the panel should be hidden, got " << glm::to_string(pic.at(47, 133));
    auto sky = pic.at(47, 133);
    EXPECT_GT(sky.b, sky.r) << "sky expected where the panel was";
    std::string log = test::read_file(dir.path() / "ironhouse.log");
    EXPECT_NE(log.find("Test press at 186,195"), std::string::npos);
    EXPECT_NE(log.find("settings.json is broken"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "settings.json.broken"));
}

// A FIFO in the settings' place would hang a plain open at the start; a folder where the
// analytics go would lose every event in silence. Both are named in the window and the log, and
// the game plays on.
TEST(WindowSmoke, AFileTheGameCannotUseIsNamedInTheWindowAndTheGamePlaysOn) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() / "settings.json").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.path() / "analytics.jsonl");
    auto shot = dir.path() / "named.png";
    ASSERT_EQ(run_window(dir, std::string("--scene '") + IRONHOUSE_WINDOW_TEST_DIR + "/ui_scene.json' --screenshot '" +
                                  shot.string() + "' --after 1",
                         "", "timeout 60"),
              0)
        << test::read_file(dir.path() / "out.txt");
    std::string log = test::read_file(dir.path() / "ironhouse.log");
    EXPECT_NE(log.find("the settings file '" + (dir.path() / "settings.json").string() + "' is not a regular file"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("the analytics outbox '" + (dir.path() / "analytics.jsonl").string() + "' is a folder"),
              std::string::npos)
        << log;
    Picture pic = load(shot);
    ASSERT_TRUE(pic.data);
    EXPECT_TRUE(is_red(pic.at(640, 700))) << "the red strip at the bottom, got " << glm::to_string(pic.at(640, 700));
    EXPECT_EQ(std::filesystem::symlink_status(dir.path() / "settings.json").type(), std::filesystem::file_type::fifo);
}

// The largest picture this machine's OpenGL can draw bounds --size (software rendering draws
// 16384 pixels a side at most).
TEST(WindowSmoke, ASizeBeyondWhatTheGraphicsCanDrawIsRefused) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    EXPECT_EQ(run_window(dir, "--after 0.1 --size 32768x64"), 2);
    std::string out = test::read_file(dir.path() / "out.txt");
    EXPECT_NE(out.find("ironhouse: --size 32768x64 is larger than this machine's graphics can draw (at most "),
              std::string::npos)
        << out;
}

// ---- touch -----------------------------------------------------------------------------------

// Where the player stood when each test finger event went in, read back from the log.
struct Pose {
    std::string event;  // "down 1", "move 2", "up 1"
    glm::vec3 at{0.0f};
    float yaw = 0, pitch = 0;
};

std::vector<Pose> touch_poses(const std::string& log) {
    std::vector<Pose> poses;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        auto start = line.find("Test touch ");
        if (start == std::string::npos) continue;
        char kind[8] = {};
        int finger = 0, x = 0, y = 0;
        Pose p;
        if (std::sscanf(line.c_str() + start, "Test touch %7s %d at %d,%d with the player at %f, %f, %f, yaw %f, pitch %f", kind,
                        &finger, &x, &y, &p.at.x, &p.at.y, &p.at.z, &p.yaw, &p.pitch) == 9) {
            p.event = std::string(kind) + " " + std::to_string(finger);
            poses.push_back(p);
        }
    }
    return poses;
}

float walked(const Pose& from, const Pose& to) { return glm::length(glm::vec2(to.at.x - from.at.x, to.at.z - from.at.z)); }

// One finger, then two, on the test scene (1280x720: the joystick reaches 73 px, the dead zone
// set to 0.4 of that), then a tap on the panel's close button.
TEST(WindowTouch, TheJoystickWalksTheLookPadTurnsAndATapPresses) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    test::write_file(dir.path() / "settings.json", "{\"joystick_dead_zone\": 0.4}");
    auto shot = dir.path() / "touched.png";
    const char* fingers =
        // Pushed forward 0.3 of the reach (inside the dead zone), then 0.7, then past the reach,
        // half a second each.
        "--touch down,1,300,500@0.3 --touch move,1,300,478@0.35 --touch up,1,300,478@0.85 "
        "--touch down,1,300,500@0.9 --touch move,1,300,449@0.95 --touch up,1,300,449@1.45 "
        "--touch down,1,300,500@1.5 --touch move,1,300,390@1.55 --touch up,1,300,390@2.05 "
        // A drag on the right half: 100 px right and 20 up.
        "--touch down,2,900,400@2.1 --touch move,2,950,400@2.15 --touch move,2,1000,380@2.2 --touch up,2,1000,380@2.25 "
        // The joystick held forward while a second thumb drags the look pad.
        "--touch down,1,300,500@2.3 --touch move,1,300,390@2.35 --touch down,2,900,400@2.4 --touch move,2,950,400@2.45 "
        "--touch move,2,1000,400@2.5 --touch up,2,1000,400@2.55 --touch up,1,300,390@2.85 "
        // A tap on the panel's close button.
        "--touch down,3,186,195@2.9 --touch up,3,186,195@2.95 ";
    ASSERT_EQ(run_window(dir, std::string("--scene '") + IRONHOUSE_WINDOW_TEST_DIR + "/ui_scene.json' --after 3.2 --screenshot '" +
                                  shot.string() + "' " + fingers),
              0)
        << test::read_file(dir.path() / "out.txt");
    std::vector<Pose> p = touch_poses(test::read_file(dir.path() / "ironhouse.log"));
    ASSERT_EQ(p.size(), 22u) << test::read_file(dir.path() / "ironhouse.log");
    ASSERT_EQ(p[2].event, "up 1");
    ASSERT_EQ(p[19].event, "up 1");

    EXPECT_FLOAT_EQ(walked(p[0], p[2]), 0.0f) << "inside the dead zone";
    float slow = walked(p[3], p[5]), fast = walked(p[6], p[8]);
    // Speed 3 m/s: 0.7 of the reach is half speed past the dead zone, past the reach full speed.
    EXPECT_NEAR(slow, 0.75f, 0.06f);
    EXPECT_NEAR(fast, 1.5f, 0.06f);
    EXPECT_GT(p[8].at.z, p[6].at.z) << "up on the joystick walks forward";

    // 0.2 degrees a pixel at 1080 lines, 0.3 at 720.
    EXPECT_FLOAT_EQ(walked(p[9], p[12]), 0.0f) << "the look pad does not walk";
    EXPECT_NEAR(p[12].yaw - p[9].yaw, 30.0f, 0.01f);
    EXPECT_NEAR(p[12].pitch - p[9].pitch, 6.0f, 0.01f);

    EXPECT_NEAR(p[19].yaw - p[13].yaw, 30.0f, 0.01f) << "the second thumb turns";
    EXPECT_NEAR(walked(p[13], p[19]), 1.5f, 0.06f) << "while the first walks on";

    Picture pic = load(shot);
    ASSERT_TRUE(pic.data);
    EXPECT_FALSE(is_panel_blue(pic.at(47, 133))) << "the tap closes the panel, got " << glm::to_string(pic.at(47, 133));
}

// ---- the game ------------------------------------------------------------------------------

// The USE button's #F2B134, nearly opaque.
bool is_use_yellow(glm::ivec3 c) { return c.r > 200 && c.g > 140 && c.g < 200 && c.b < 110; }

TEST(WindowGame, TheFirstLaunchAsksForConsentThenLoadsTheGymUnderATestBanner) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    auto shot = dir.path() / "gym.png";
    // Accept is the consent panel's right-hand button; the gym comes 1.5 s after it.
    ASSERT_EQ(run_window(dir, "--press-at 780,527@0.5 --after 4 --screenshot '" + shot.string() + "'"), 0)
        << test::read_file(dir.path() / "out.txt");
    Picture pic = load(shot);
    ASSERT_TRUE(pic.data);
    EXPECT_TRUE(is_red(pic.at(900, 460))) << "the sale sign, got " << glm::to_string(pic.at(900, 460));
    // The banner: 90 reference pixels (60 here) across the top, between the HUD's corners.
    for (glm::ivec2 p : {glm::ivec2(400, 8), glm::ivec2(950, 10), glm::ivec2(950, 50)})
        EXPECT_TRUE(is_light(pic.at(p.x, p.y))) << "banner at " << glm::to_string(p) << ", got " << glm::to_string(pic.at(p.x, p.y));
    EXPECT_FALSE(is_light(pic.at(950, 75))) << "below the banner, got " << glm::to_string(pic.at(950, 75));
    EXPECT_TRUE(store_holds(dir, "expect store PPOpen 1\nexpect store PPAccepted 1\nexpect store GymisPurchased 0\n"));
}

TEST(WindowGame, ThePrivacyPolicyButtonOpensTheAddressInTheBrowser) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    // A stand-in for xdg-open, first on the PATH, writes down what it was asked to open.
    auto bin = dir.path() / "bin";
    std::filesystem::create_directory(bin);
    auto opened = dir.path() / "opened.txt";
    test::write_file(bin / "xdg-open", "#!/bin/sh\necho \"$1\" >> '" + opened.string() + "'\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    ASSERT_EQ(run_window(dir, "--press-at 500,527@0.5 --after 1.5", "PATH='" + bin.string() + "':\"$PATH\""), 0)
        << test::read_file(dir.path() / "out.txt");
    EXPECT_EQ(test::read_file(opened), "https://ironhouse.example/privacy\n");
}

TEST(WindowGame, AWalkToTheSaleSignShowsTheHudAndTheUseButton) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    auto script = dir.path() / "walk.scn";
    test::write_file(script, "walk tag:BuyGym\nwait 0.2\n");
    auto shot = dir.path() / "sign.png";
    ASSERT_EQ(run_window(dir, "--scene gym --scenario '" + script.string() + "' --screenshot '" + shot.string() + "'"), 0)
        << test::read_file(dir.path() / "out.txt");
    Picture pic = load(shot);
    ASSERT_TRUE(pic.data);
    ASSERT_EQ(pic.w, 1280);
    EXPECT_GT(colour_count(pic), 20u);
    // The coin balance's dark pill, top right (reference 1610..1890 x 30..102), left of its amount.
    for (glm::ivec2 p : {glm::ivec2(1130, 30), glm::ivec2(1140, 60)})
        EXPECT_TRUE(is_dark(pic.at(p.x, p.y))) << "coin pill at " << glm::to_string(p) << ", got " << glm::to_string(pic.at(p.x, p.y));
    // The USE button: 230 reference pixels round, 110 from the bottom right corner; centre (1130, 570).
    for (glm::ivec2 p : {glm::ivec2(1130, 515), glm::ivec2(1075, 570), glm::ivec2(1185, 600)})
        EXPECT_TRUE(is_use_yellow(pic.at(p.x, p.y))) << "USE button at " << glm::to_string(p) << ", got " << glm::to_string(pic.at(p.x, p.y));
    EXPECT_FALSE(is_use_yellow(pic.at(1130, 420))) << "above the button, got " << glm::to_string(pic.at(1130, 420));
}

// The shop's machines are pictures drawn from their own models, not flat colour squares.
TEST(WindowGame, TheShopShowsEachMachineAsAPictureOfItsModel) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    auto script = dir.path() / "shop.scn";
    test::write_file(script, "store int GymisPurchased 1\nstore int NameChanged 1\nstore int GarbageDone 1\n"
                             "store int FirstReward 1\nload gym\nwait 1\nwalk tag:Computer\nact\nwait 0.3\n");
    auto shot = dir.path() / "shop.png";
    ASSERT_EQ(run_window(dir, "--scenario '" + script.string() + "' --screenshot '" + shot.string() + "'"), 0)
        << test::read_file(dir.path() / "out.txt");
    Picture pic = load(shot);
    ASSERT_TRUE(pic.data);
    // The strength page's two pictures (reference 160 x 100 each, 4 by 3 inside), on their light grey.
    for (int left : {455, 735}) {
        std::set<int> colours;
        int dark = 0, light = 0;
        for (int y = 305; y < 362; y += 3)
            for (int x = left; x < left + 90; x += 3) {
                auto c = pic.at(x, y);
                colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
                dark += is_dark(c);
                light += c.r > 170 && c.g > 180 && c.b > 190;
            }
        EXPECT_GT(colours.size(), 8u) << "the picture at x " << left << " is shaded, not flat";
        EXPECT_GT(dark, 10) << "the machine at x " << left;
        EXPECT_GT(light, 50) << "the picture's background at x " << left;
    }
}

TEST(WindowGame, AClickOnTheUseButtonBuysTheGym) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    auto script = dir.path() / "sign.scn";
    // `look` stands where the walk ends without its frames, so the click's time does not depend
    // on how far the sign is.
    test::write_file(script, "look tag:BuyGym\nwait 1\n");
    ASSERT_EQ(run_window(dir, "--scene gym --scenario '" + script.string() + "' --press-at 1130,570@0.5"), 0)
        << test::read_file(dir.path() / "out.txt");
    EXPECT_TRUE(store_holds(dir, "expect store Coins 10000\nexpect store GymisPurchased 1\n"));
}

TEST(WindowTouch, ATapOnTheUseButtonBuysTheGym) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    auto script = dir.path() / "sign.scn";
    test::write_file(script, "look tag:BuyGym\nwait 1\n");
    ASSERT_EQ(run_window(dir, "--scene gym --scenario '" + script.string() +
                                  "' --touch down,4,1130,570@0.5 --touch up,4,1130,570@0.6"),
              0)
        << test::read_file(dir.path() / "out.txt");
    EXPECT_TRUE(store_holds(dir, "expect store Coins 10000\nexpect store GymisPurchased 1\n"));
}

// A stored name far too long for the sign (an edited save) stays on the sign, shrunk and cut,
// and the save keeps it whole.
TEST(WindowGame, ANameTooLongForTheSignStaysOnIt) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    std::string name;
    for (int i = 0; i < 12; ++i) name += "Iron House Fitness ";
    std::string store = "store int GymisPurchased 1\nstore int FirstOpen 1\nstore string GymName \"" + name + "\"\n";
    ASSERT_TRUE(store_holds(dir, store));
    auto shot = dir.path() / "sign.png";
    ASSERT_EQ(run_window(dir, "--scene gym --after 0.5 --screenshot '" + shot.string() + "'"), 0)
        << test::read_file(dir.path() / "out.txt");
    Picture pic = load(shot);
    ASSERT_TRUE(pic.data);
    // From the street the board over the door spans x 387 to 893; the wall beside it stays clear.
    int on_sign = 0, beside = 0;
    for (int y = 222; y < 258; ++y) {
        for (int x = 430; x < 850; ++x) on_sign += is_use_yellow(pic.at(x, y));
        for (int x = 898; x < 930; ++x) beside += is_use_yellow(pic.at(x, y));
    }
    EXPECT_GT(on_sign, 200) << "the name is drawn on the sign";
    EXPECT_EQ(beside, 0) << "the name runs off the sign";
    EXPECT_TRUE(store_holds(dir, "expect store GymName \"" + name + "\"\n"));
}

TEST(WindowGame, ANameTypedOnThePhysicalKeyboardIsStored) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    test::TempDir dir;
    ASSERT_TRUE(store_holds(dir, "store int GymisPurchased 1\n"));
    auto script = dir.path() / "rename.scn";
    test::write_file(script, "look tag:ChangeName\nact\nwait 5\n");
    // Real key events from the X server once the on-screen keyboard shows: capitals, a space and
    // digits (three layouts), Backspace, then Enter, which submits the word and enters it.
    auto typist = dir.path() / "typist.sh";
    test::write_file(typist, "\"$@\" & p=$!\ni=0\n"
                             "until grep -q 'Typing goes to the on-screen keyboard' '" + (dir.path() / "ironhouse.log").string() +
                             "' 2>/dev/null || [ $i -gt 600 ]; do i=$((i+1)); sleep 0.1; done\n"
                             "xdotool search --name '^Ironhouse$' windowfocus\n"
                             "xdotool type --delay 50 'Iron Gym 7'\nxdotool key BackSpace\nxdotool type 8\nxdotool key Return\n"
                             "wait $p\n");
    ASSERT_EQ(run_window(dir, "--scene gym --scenario '" + script.string() + "'", "", "sh '" + typist.string() + "'"), 0)
        << test::read_file(dir.path() / "out.txt");
    EXPECT_TRUE(store_holds(dir, "expect store GymName \"Iron Gym 8\"\nexpect store NameChanged 1\n"));
}

// A portrait phone's screen: the keyboard across the lower part, tapped key by key (a slip
// taken back with Delete), Submit puts the word on the sign and Enter stores it.
TEST(WindowTouch, ANameTappedOnTheOnScreenKeyboardInPortraitIsStored) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    ASSERT_TRUE(store_holds(dir, "store int GymisPurchased 1\n"));
    auto script = dir.path() / "rename.scn";
    test::write_file(script, "look tag:ChangeName\nact\nwait 4.2\n");
    // Key centres in the 720x1280 window; the keyboard is up 2.25 s after the sign's button.
    const std::pair<const char*, glm::ivec2> keys[] = {
        {"M", {583, 1170}}, {"Y", {391, 1040}}, {"space", {315, 1235}}, {"G", {359, 1105}}, {"Y", {391, 1040}},
        {"M", {583, 1170}}, {"X", {263, 1170}}, {"Delete", {475, 1235}}, {"Submit", {563, 1235}}, {"Enter", {651, 1235}}};
    std::ostringstream taps;
    double at = 2.6;
    for (auto& [name, p] : keys) {
        taps << " --touch down,0," << p.x << ',' << p.y << '@' << at << " --touch up,0," << p.x << ',' << p.y << '@' << at + 0.05;
        at += 0.15;
    }
    ASSERT_EQ(run_window(dir, "--scene gym --scenario '" + script.string() + "'" + taps.str(), "", "", {720, 1280}), 0)
        << test::read_file(dir.path() / "out.txt");
    EXPECT_TRUE(store_holds(dir, "expect store GymName \"MY GYM\"\nexpect store NameChanged 1\n"));
}

TEST(WindowGame, ClosingTheWindowStopsAScriptAndSaysSo) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    auto script = dir.path() / "long.scn";
    test::write_file(script, "load gym\nwait 30\n");
    // SDL turns the terminate signal into the window's quit event, as a click on its close box;
    // it is sent once the log says the script plays, so the window is up by then.
    std::string log = (dir.path() / "ironhouse.log").string();
    std::string close_when_playing =
        "sh -c '\"$@\" & p=$!; i=0; until grep -q \"in the window\" \"" + log +
        "\" 2>/dev/null || [ $i -gt 600 ]; do i=$((i+1)); sleep 0.1; done; kill -TERM $p; wait $p' sh";
    int status = run_window(dir, "--scenario '" + script.string() + "'", "", close_when_playing);
    EXPECT_EQ(status, 1) << test::read_file(dir.path() / "out.txt");
    EXPECT_NE(test::read_file(dir.path() / "out.txt").find("long.scn: stopped when the window was closed"), std::string::npos)
        << test::read_file(dir.path() / "out.txt");
}

// A second copy started on a save that a first copy plays: it says so in its own window, over
// an OK button, and on the console, and exits 2, while the first plays on to its normal end.
TEST(WindowGame, ASecondCopyOnTheSameSaveSaysSoInItsWindowAndExits) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    const auto shot = dir.path() / "second.png", first = dir.path() / "first.txt";
    const std::string log = (dir.path() / "ironhouse.log").string();
    const std::string two_copies =
        "sh -c '\"$@\" --scene gym > \"" + first.string() + "\" 2>&1 & p=$!; i=0; until grep -q \"Drawing with\" \"" + log +
        "\" 2>/dev/null || [ $i -gt 600 ]; do i=$((i+1)); sleep 0.1; done; \"$@\" --after 0.5 --screenshot \"" +
        shot.string() + "\"; s=$?; kill -TERM $p; wait $p && exit $s' sh";
    EXPECT_EQ(run_window(dir, "", "", two_copies), 2) << test::read_file(dir.path() / "out.txt") << test::read_file(first);
    EXPECT_NE(test::read_file(dir.path() / "out.txt").find("is in use by another running copy of the game"), std::string::npos)
        << test::read_file(dir.path() / "out.txt");
    Picture pic = load(shot);
    ASSERT_TRUE(pic.data);
    int ok_button = 0, words = 0;
    for (int y = 0; y < pic.h; y += 2)
        for (int x = 0; x < pic.w; x += 2) {
            ok_button += is_use_yellow(pic.at(x, y)) && std::abs(x - pic.w / 2) < 100;
            words += is_light(pic.at(x, y)) && y < pic.h / 2;
        }
    EXPECT_GT(ok_button, 1000) << "an OK button in the middle";
    EXPECT_GT(words, 200) << "the message above it";
    EXPECT_TRUE(store_holds(dir, "")) << "once both are gone, the save opens";
}

TEST(WindowGame, AFullScreenAdvertisementTakesEveryPressUntilItsCloseButton) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    std::string scene = std::string("--scene '") + IRONHOUSE_WINDOW_TEST_DIR + "/ads_scene.json' ";
    // Presses: the ShowAd button (bottom centre), the panel's close button (under the
    // advertisement), then the advertisement's close button (top right).
    auto showing = dir.path() / "showing.png", after = dir.path() / "after.png";
    ASSERT_EQ(run_window(dir, scene + "--press-at 640,640@0.5 --after 1 --screenshot '" + showing.string() + "'"), 0)
        << test::read_file(dir.path() / "out.txt");
    ASSERT_EQ(run_window(dir, scene + "--press-at 640,640@0.5 --press-at 186,193@1 --press-at 1172,56@1.5 --after 2 --screenshot '" +
                                  after.string() + "'"),
              0)
        << test::read_file(dir.path() / "out.txt");

    Picture pic = load(showing);
    ASSERT_TRUE(pic.data);
    EXPECT_FALSE(is_panel_blue(pic.at(60, 133))) << "the advertisement covers the panel, got " << glm::to_string(pic.at(60, 133));
    EXPECT_TRUE(is_light(pic.at(1100, 56))) << "its close button, got " << glm::to_string(pic.at(1100, 56));
    EXPECT_LT(pic.at(640, 300).r, 60) << "its dark backdrop, got " << glm::to_string(pic.at(640, 300));

    pic = load(after);
    ASSERT_TRUE(pic.data);
    EXPECT_TRUE(is_panel_blue(pic.at(60, 133))) << "the press under the advertisement must not close the panel, got "
                                                << glm::to_string(pic.at(60, 133));
    auto sky = pic.at(640, 300);
    EXPECT_TRUE(sky.r + sky.g + sky.b > 300 && sky.b > sky.r) << "the scene again, got " << glm::to_string(sky);
    EXPECT_TRUE(is_light(pic.at(950, 10))) << "the banner stays, got " << glm::to_string(pic.at(950, 10));
}

}  // namespace
}  // namespace ih
