// The real program in a real (virtual) window: it draws the test scene, writes a screenshot,
// and a click sent through the window's events presses a button.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

#include <glm/glm.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include "support/TestSupport.h"

namespace ih {
namespace {

bool have_xvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Picture {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, stbi_image_free};
    glm::ivec3 at(int x, int y) const {
        const unsigned char* p = data.get() + (static_cast<size_t>(y) * w + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

Picture load(const std::filesystem::path& file) {
    Picture pic;
    int channels = 0;
    pic.data.reset(stbi_load(file.c_str(), &pic.w, &pic.h, &channels, 3));
    return pic;
}

// Runs the client on the test scene for one second of game time; returns its exit status.
int run_client(const test::TempDir& dir, const std::filesystem::path& shot, const std::string& extra) {
    std::ostringstream cmd;
    cmd << "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' '" << IRONHOUSE_BINARY << "'"
        << " --data-dir '" << dir.path().string() << "' --size 1280x720 --log-level none"
        << " --scene '" << IRONHOUSE_WINDOW_TEST_DIR << "/ui_scene.json'"
        << " --screenshot '" << shot.string() << "' --after 1 " << extra << " > '" << (dir.path() / "out.txt").string()
        << "' 2>&1";
    int status = std::system(cmd.str().c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool is_panel_blue(glm::ivec3 c) { return c.b > 150 && c.r < 80 && c.g < 120; }

TEST(WindowSmoke, DrawsTheSceneAndTheUiWhereTheyBelong) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    auto shot = dir.path() / "shot.png";
    ASSERT_EQ(run_client(dir, shot, ""), 0) << test::read_file(dir.path() / "out.txt");
    Picture pic = load(shot);
    ASSERT_TRUE(pic.data) << "no readable screenshot";
    ASSERT_EQ(pic.w, 1280);
    ASSERT_EQ(pic.h, 720);

    // Not blank: the picture has many different colours.
    std::set<int> colours;
    for (int y = 0; y < pic.h; y += 16)
        for (int x = 0; x < pic.w; x += 16) {
            auto c = pic.at(x, y);
            colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        }
    EXPECT_GT(colours.size(), 20u);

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
    // The floor in front is grey and lit.
    auto floor = pic.at(640, 680);
    EXPECT_NEAR(floor.r, floor.g, 30);
    EXPECT_GT(floor.r, 90);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json")) << "a test run must not save settings";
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

}  // namespace
}  // namespace ih
