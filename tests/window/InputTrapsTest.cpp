// Input that never traps the player, with clicks sent through the window's own events: the
// click that takes the mouse back for looking around only does that (also after a panel freed
// the cursor), and a panel that comes up on its own while the mouse looks around frees the
// cursor for its buttons instead of letting a click act on what the crosshair points at; and a
// press on the privacy policy with no browser to open it leaves the player its address.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/TestSupport.h"
#include "window/WindowRun.h"

namespace ih {
namespace {

using test::have_xvfb;
using test::run_window;
using test::store_holds;

// The bundled scenes, with the player placed at `position` (facing into the gym, looking level).
std::filesystem::path assets_with_player_at(const test::TempDir& dir, const std::string& position) {
    auto scenes = dir.path() / "assets" / "scenes";
    std::filesystem::create_directories(scenes);
    std::filesystem::path bundled = std::filesystem::path(IRONHOUSE_ASSET_DIR) / "scenes";
    std::filesystem::copy_file(bundled / "startup.json", scenes / "startup.json");
    std::string gym = test::read_file(bundled / "gym.json");
    const std::string start = "{\"name\": \"Player\", \"position\": [0, 0, -8],";
    std::size_t at = gym.find(start);
    EXPECT_NE(at, std::string::npos) << "the player's start in gym.json";
    if (at != std::string::npos) gym.replace(at, start.size(), "{\"name\": \"Player\", \"position\": [" + position + "],");
    const std::string looking_up = "\"rotation\": [-10, 0, 0],";
    at = gym.find(looking_up);
    EXPECT_NE(at, std::string::npos) << "the player's first look in gym.json";
    if (at != std::string::npos) gym.replace(at, looking_up.size(), "\"rotation\": [0, 0, 0],");
    test::write_file(scenes / "gym.json", gym);
    return dir.path() / "assets";
}

bool is_panel(glm::ivec3 c) { return std::abs(c.r - 28) < 8 && std::abs(c.g - 36) < 8 && std::abs(c.b - 48) < 8; }

// At the front desk's computer with coins to spend: a click on the view only takes the mouse;
// the next, looking, presses USE and opens the shop; its Close frees the cursor for good, so the
// click that takes the mouse back does not open the shop again.
TEST(WindowInput, TheClickThatTakesTheMouseNeverActsAlsoAfterAPanel) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string centre = "640,360";
    struct Case {
        const char* name;
        std::string presses;
        bool shop_open;
    } cases[] = {
        {"one click takes the mouse", "--press-at " + centre + "@0.8 --after 1.4", false},
        {"the next click acts", "--press-at " + centre + "@0.8 --press-at " + centre + "@1.2 --after 1.6", true},
        {"after the shop is closed, the click takes the mouse only",
         "--press-at " + centre + "@0.8 --press-at " + centre + "@1.2 --press-at 640,543@1.6 --press-at " + centre +
             "@2.0 --after 2.6",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(store_holds(dir, "store int GymisPurchased 1\nstore int NameChanged 1\nstore int GarbageDone 1\n"
                                     "store int FirstReward 1\nstore int Coins 5000\n"));
        auto assets = assets_with_player_at(dir, "-8, 0, 3.0");
        auto shot = dir.path() / "desk.png";
        ASSERT_EQ(run_window(dir, "--assets '" + assets.string() + "' --scene gym " + c.presses + " --screenshot '" +
                                      shot.string() + "'"),
                  0)
            << test::read_file(dir.path() / "out.txt");
        test::Picture pic = test::load_picture(shot);
        ASSERT_TRUE(pic.data);
        // The shop's own dark ground, left of its machine cards.
        EXPECT_EQ(is_panel(pic.at(318, 330)), c.shop_open);
    }
}

// Before the sale sign, the mouse looking around: the free-coins offer comes up a minute into the
// gym; a click on its "Watch video" presses that, not USE on the sign behind the crosshair.
TEST(WindowInput, TheOfferFreesTheCursorSoAClickOnItNeverActsOnTheView) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const glm::ivec2 size{480, 360};
    // Watch video, on the card low on a 4:3 screen; the crosshair in the middle.
    const std::string watch = "100,295", centre = "240,180";
    struct Case {
        const char* name;
        std::string presses;
        int bought;
    } cases[] = {
        {"a looking click on the sign buys the gym", "--press-at " + centre + "@2.5 --press-at " + watch + "@3.0 --after 3.5", 1},
        {"with the offer up, the same click presses the offer", "--press-at " + centre + "@2.5 --press-at " + watch + "@62.5 --after 63", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(store_holds(dir, "store int PPOpen 1\nstore int PPAccepted 1\nstore int FirstReward 1\n"));
        auto assets = assets_with_player_at(dir, "3.4, 0, -4.0");
        ASSERT_EQ(run_window(dir, "--assets '" + assets.string() + "' " + c.presses, "", "", size), 0)
            << test::read_file(dir.path() / "out.txt");
        EXPECT_TRUE(store_holds(dir, "expect store GymisPurchased " + std::to_string(c.bought) + "\n"));
    }
}

// As root, or with no browser installed, xdg-open gives up: the player gets the address to type.
TEST(WindowGame, WhenNoBrowserOpensThePolicyTheConsentGivesItsAddress) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    auto bin = dir.path() / "bin";
    std::filesystem::create_directory(bin);
    test::write_file(bin / "xdg-open", "#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    auto shot = dir.path() / "no-browser.png";
    ASSERT_EQ(run_window(dir, "--press-at 500,527@0.5 --after 1.5 --screenshot '" + shot.string() + "'",
                         "PATH='" + bin.string() + "':\"$PATH\""),
              0)
        << test::read_file(dir.path() / "out.txt");
    EXPECT_NE(test::read_file(dir.path() / "ironhouse.log").find("No browser could open the address \"https://ironhouse.example/privacy\""),
              std::string::npos);
    test::Picture pic = test::load_picture(shot);
    ASSERT_TRUE(pic.data);
    // The address, in the notice's orange, on the row under its explanation.
    int orange = 0;
    for (int x = 400; x < 880; ++x)
        for (int y = 430; y < 472; ++y) {
            glm::ivec3 c = pic.at(x, y);
            if (c.r > 200 && c.g > 140 && c.g < 200 && c.b < 110) ++orange;
        }
    EXPECT_GT(orange, 200) << "the address on the notice";
}

}  // namespace
}  // namespace ih
