// Every panel of the game at every screen shape a player may bring, from a small portrait phone
// to an ultra-wide monitor: each of its buttons and labels must lie wholly on screen, be large
// enough to read and press, and be covered by nothing else on its canvas.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/core/scenario/Scenario.h"
#include "game/GameTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Markup.h"
#include "support/ScreenShapes.h"

namespace {

// Into the gym through the start-up scene, so the managers run and the banner shows.
const std::string into_gym = R"(
store clear
store int PPOpen 1
store int PPAccepted 1
store int FirstReward 1
)";
const std::string bought = "store int GymisPurchased 1\n";
const std::string cleaned = bought + "store int NameChanged 1\nstore int GarbageDone 1\n";
const std::string load_gym = "load startup\nwait 2\n";
const std::string at_keyboard = into_gym + bought + load_gym + "walk tag:ChangeName\nact\nwait 2.1\n";
const std::string at_shop = into_gym + cleaned + "store int Coins 5000\n" + load_gym + "walk tag:Computer\nact\n";
const std::string at_spot = into_gym + cleaned + "store int TreadMill 1\n" + load_gym + "walk path:Gym/Spots/Spot2\nact\n";

struct Panel {
    const char* name;
    std::string script;               // reaches the panel at the default screen
    std::vector<std::string> roots;   // where its buttons and labels are
};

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
    {"RewardOffer", into_gym + load_gym + "wait 60\n", {"Panels/RewardPanel"}},
    {"NoAdvertisement", into_gym + load_gym + "wait 60\nads fill off\npress RewardedPlay\nwait 0.1\n", {"AdsManager/Overlays"}},
};

// The buttons and the labels with something to read, below `root`, as shown now.
void shown_elements(const ih::SceneObject& o, std::vector<std::string>& out) {
    if (!o.active_self()) return;
    auto* text = o.get_component<ih::Text>();
    if (o.get_component<ih::Button>() || (text && text->enabled() && !ih::strip_markup(text->text).empty()))
        out.push_back(o.path());
    for (auto& c : o.children()) shown_elements(*c, out);
}

void PrintTo(const Panel& p, std::ostream* os) { *os << p.name; }

class ScreenSweep : public ::testing::TestWithParam<Panel> {};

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
        ASSERT_TRUE(o->active_in_hierarchy()) << root << " is not shown";
        std::vector<std::string> paths;
        shown_elements(*o, paths);
        for (auto& p : paths) checks += "expect onscreen path:" + p + "\n";
        count += static_cast<int>(paths.size());
    }
    ASSERT_GT(count, 0);
    for (const char* size : ih::test::screen_shapes) {
        std::ostringstream out;
        std::string sweep = std::string("screen ") + size + "\n" + checks;
        EXPECT_EQ(ih::run_scenario(engine, ih::parse_scenario_text(sweep, std::string(panel.name) + "@" + size), out), 0)
            << out.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, ScreenSweep, ::testing::ValuesIn(panels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
