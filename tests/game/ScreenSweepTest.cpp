// Every panel of the game at every screen shape a player may bring, from a small portrait phone
// to an ultra-wide monitor: each of its buttons and labels must lie wholly on screen, be large
// enough to read and press, and be covered by nothing else on its canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "app/runner/scenario/Scenario.h"
#include "game/GameTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UiLayout.h"
#include "platform/physics/BoxCollider.h"
#include "platform/visual/Camera.h"
#include "support/ScreenShapes.h"

namespace {

// Into the gym through the start-up scene, so the managers run and the banner shows.
const std::string into_gym = R"(
store clear
store int PPOpen 1
store int PPAccepted 1
store int FirstReward 1
)";
// These strings build on one another and on into_gym, and the panel table copies them. Within one
// file such constants are initialised from top to bottom, so keep each above its first use.
const std::string bought = "store int GymisPurchased 1\n";
const std::string cleaned = bought + "store int NameChanged 1\nstore int GarbageDone 1\n";
// Goes after the store lines, so that the scene starts with those values already set.
const std::string load_gym = "load startup\nwait 2\n";
// Shared by the three keyboard layouts that follow from it, the capitals panel and the name board
// test at the end, so a change here moves them all.
const std::string at_keyboard = into_gym + bought + load_gym + "walk tag:ChangeName\nact\nwait 2.1\n";
const std::string at_shop = into_gym + cleaned + "store int Coins 5000\n" + load_gym + "walk tag:Computer\nact\n";
const std::string at_spot = into_gym + cleaned + "store int TreadMill 1\n" + load_gym + "walk path:Gym/Spots/Spot2\nact\n";

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. Each root must exist and be shown when the script ends.
struct Panel {
    const char* name;
    std::string script;               // reaches the panel at the default screen
    std::vector<std::string> roots;   // where its buttons and labels are
};

// A later line in a script overrides an earlier one: ShopTooFewCoins opens the shop with 5000
// coins, then sets them to 10 before pressing buy, which leads to the NotEnoughCash panel.
const Panel panels[] = {
    {"Consent", "store clear\nload startup\n", {"Backdrop", "Consent"}},
    {"Hud", into_gym + load_gym + "walk tag:BuyGym\nwait 0.1\n", {"HUD", "PlayerControls"}},
    {"TaskGuideSecondPage", into_gym + cleaned + load_gym + "walk tag:Computer\nwait 0.1\n", {"HUD", "PlayerControls"}},
    {"ShopStrength", at_shop, {"Panels/BuyPanel"}},
    {"ShopCardio", at_shop + "press TopButtons 1\n", {"Panels/BuyPanel"}},
    {"ShopBought", at_shop + "press OnBuyCLick 0\n", {"Panels/PurchaseComplete"}},
    {"ShopTooFewCoins", at_shop + "store int Coins 10\npress OnBuyCLick 0\n", {"Panels/NotEnoughCash"}},
    {"Placement", at_spot, {"Panels/PlacePanel"}},
    {"PlacementNothingToPlace", at_spot + "press OnPlaceBtn 0\n", {"Panels/NoItemPanel"}},
    {"Registration",
     into_gym + cleaned +
         "store int FirstMachinePurchased 1\nstore int Spot1 1\nstore int Spot1Child 0\n" + load_gym +
         "wait 20\nwalk tag:Computer\nact\nwait 2.1\n",
     {"HUD", "Panels/RegisterPanel"}},
    {"KeyboardCapitals", at_keyboard, {"HUD", "Keyboard"}},
    {"KeyboardSmall", at_keyboard + "press ShowSmallLetters\n", {"HUD", "Keyboard"}},
    {"KeyboardNumbers", at_keyboard + "press ShowSpecialCharsNum\n", {"HUD", "Keyboard"}},
    {"KeyboardSpecial", at_keyboard + "press ShowSpecialCharsNum\npress ShowSpecialChars\n", {"HUD", "Keyboard"}},
    {"RewardOffer", into_gym + load_gym + "wait 60\n", {"Panels/Offer/RewardPanel"}},
    {"NoAdvertisement", into_gym + load_gym + "wait 60\nads fill off\npress RewardedPlay\nwait 0.1\n", {"AdsManager/Overlays"}},
};

// The buttons and the labels with something to read, below `root`, as shown now.
void shown_elements(const ih::SceneObject& o, std::vector<std::string>& out) {
    // Checking the object's own flag is enough, because the test has already made sure that the
    // root is shown and a hidden object ends the walk for everything below it.
    if (!o.active_self()) return;
    auto* text = o.get_component<ih::Text>();
    // A button counts even without text. A label counts only if something is left once its markup
    // is stripped, so one holding nothing but tags is skipped.
    if (o.get_component<ih::Button>() || (text && text->enabled() && !ih::strip_markup(text->text).empty()))
        out.push_back(o.path());
    // The walk goes on below a button too, so its caption gets a check of its own.
    for (auto& c : o.children()) shown_elements(*c, out);
}

// GoogleTest finds this by argument lookup and prints the panel's name in failures, instead of the
// raw bytes of the struct.
void PrintTo(const Panel& p, std::ostream* os) { *os << p.name; }

class ScreenSweep : public ::testing::TestWithParam<Panel> {};

// The panel is reached once and its elements are listed once; then a short script for each shape
// resizes the same engine and checks every listed path.
TEST_P(ScreenSweep, EveryButtonAndLabelIsOnScreenAtEveryShape) {
    const Panel& panel = GetParam();
    ih::Engine engine;
    register_game_types(engine.types());
    std::ostringstream report;
    ASSERT_EQ(ih::run_scenario(engine, ih::parse_scenario_text(panel.script, "reach.scn"), report), 0) << report.str();

    std::string checks;
    int count = 0;
    for (const std::string& root : panel.roots) {
        ih::SceneObject* o = engine.find_path(root);
        ASSERT_NE(o, nullptr) << root;
        // A hidden root would still yield paths, since the walk looks only at flags from the root
        // downwards.
        ASSERT_TRUE(o->active_in_hierarchy()) << root << " is not shown";
        std::vector<std::string> paths;
        shown_elements(*o, paths);
        for (auto& p : paths) checks += "expect onscreen path:" + p + "\n";
        count += static_cast<int>(paths.size());
    }
    // With no elements the sweep would have nothing to check and would pass.
    ASSERT_GT(count, 0);
    for (const char* size : ih::test::screen_shapes) {
        std::ostringstream out;
        // The resize comes first, so that all the checks after it see the new shape.
        std::string sweep = std::string("screen ") + size + "\n" + checks;
        // The script's name joins panel and shape, as in ShopCardio@1280x720, to tell the runs
        // apart. EXPECT lets the remaining shapes run after a failure.
        EXPECT_EQ(ih::run_scenario(engine, ih::parse_scenario_text(sweep, std::string(panel.name) + "@" + size), out), 0)
            << out.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, ScreenSweep, ::testing::ValuesIn(panels),
                         [](const auto& info) { return std::string(info.param.name); });

// While renaming, the whole name board is in view above the keyboard, at every shape: a name as
// wide as the board stays readable.
TEST(RenamingView, TheWholeNameBoardIsInViewAboveTheKeyboardAtEveryShape) {
    ih::Engine engine;
    register_game_types(engine.types());
    std::ostringstream report;
    ASSERT_EQ(ih::run_scenario(engine, ih::parse_scenario_text(at_keyboard, "reach.scn"), report), 0) << report.str();
    ih::Camera* camera = engine.active_camera();
    ih::SceneObject* board = engine.find_path("Gym/NameSign");
    ih::SceneObject* keyboard = engine.find_path("Keyboard/Backdrop");
    ASSERT_TRUE(camera && board && keyboard);
    const ih::Transform& eye = camera->object().transform();
    auto* collider = board->get_component<ih::BoxCollider>();
    // The board's collider stands for its outline: a size of 4 across puts the corners 2 to either
    // side of the centre.
    glm::vec3 centre = collider->world_centre(), half = collider->size * 0.5f;
    for (const char* size : ih::test::screen_shapes) {
        SCOPED_TRACE(size);
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(size, "%dx%d", &w, &h), 2);
        engine.device().screen_width = w;
        engine.device().screen_height = h;
        ih::UiFrame frame = ih::ui_frame(engine);
        // Screen y grows downwards, so the smallest y of the backdrop is the keyboard's upper
        // edge, here turned into pixels.
        float keyboard_top = ih::ui_box(*keyboard, frame).min.y * frame.pixels_per_unit;
        // The field of view depends on the shape, so it is asked for again each time. For 60
        // degrees, tan_y is about 0.577, and at 1280x720 tan_x is about 1.026.
        float tan_y = std::tan(glm::radians(camera->vertical_fov(w, h)) * 0.5f);
        float tan_x = tan_y * static_cast<float>(w) / static_cast<float>(h);
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                // The width follows the board's own right axis but the height follows the world's
                // vertical, so this holds for a board that stands upright, whichever way it faces.
                glm::vec3 corner = centre + board->transform().right() * (half.x * sx) + glm::vec3(0, half.y * sy, 0);
                glm::vec3 v = corner - eye.position();
                float depth = glm::dot(v, eye.forward());
                // The projection divides by depth, and a point behind the eye would come out
                // mirrored, perhaps within the screen.
                ASSERT_GT(depth, 0.0f);
                // A point straight ahead lands at half the width, and one whose sideways offset
                // equals depth times tan_x lands exactly on the right edge.
                float x = (1.0f + glm::dot(v, eye.right()) / (depth * tan_x)) * 0.5f * static_cast<float>(w);
                // The sign is flipped because up in the world means a smaller y on screen.
                float y = (1.0f - glm::dot(v, eye.up()) / (depth * tan_y)) * 0.5f * static_cast<float>(h);
                EXPECT_TRUE(x >= 0.0f && x <= static_cast<float>(w)) << "a corner of the board at x " << x << " of " << w;
                // The lower limit is the keyboard's upper edge, not the screen's bottom.
                EXPECT_TRUE(y >= 0.0f && y <= keyboard_top) << "a corner of the board at y " << y << ", the keyboard from " << keyboard_top;
            }
    }
}

}  // namespace
