// Nothing the player must read lies under something else, at every screen shape: the labels in
// the world where the player meets them keep clear of the HUD and the banner, the HUD's boxes
// stay put through a milestone's moment, and the free-coins card leaves the crosshair, the task
// guide, the balances and USE in view.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "app/runner/scenario/Scenario.h"
#include "game/GameTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/WorldLabel.h"
#include "platform/visual/Camera.h"
#include "support/ScreenShapes.h"

namespace {

// Every script starts from a cleared store, so a test depends only on the values it sets itself.
// It ends in a newline and stops before any load, so that a test can append more store lines and
// have them all in place when the startup scene loads.
const std::string into_gym = "store clear\nstore int PPOpen 1\nstore int PPAccepted 1\nstore int FirstReward 1\n";
// Screen::taken() dereferences each lookup directly, so these paths must exist in the loaded
// scene; a piece that exists but is hidden is fine.
const char* hud_pieces[] = {"HUD/TaskGuide", "HUD/Coins", "HUD/Gems", "PlayerControls/ActionButton"};

// Building one resizes the engine's device, so on a shared engine only the newest Screen matches
// what the engine lays out. It keeps a reference, so the engine must outlive it.
struct Screen {
    ih::Engine& engine;
    int w = 0, h = 0;
    ih::UiFrame frame;

    Screen(ih::Engine& e, const char* size) : engine(e) {
        std::sscanf(size, "%dx%d", &w, &h);
        engine.device().screen_width = w;
        engine.device().screen_height = h;
        // The frame is worked out from the engine alone, so the device size has to be set first;
        // otherwise the boxes would belong to the previous shape.
        frame = ih::ui_frame(engine);
    }
    // Layout boxes come in UI units, while world labels are measured in pixels. At 2 pixels per
    // unit, a box from 10,20 to 110,60 becomes 20,40 to 220,120.
    ih::UiBox pixels(const std::string& path) const {
        ih::UiBox b = ih::ui_box(*engine.find_path(path), frame);
        return {b.min * frame.pixels_per_unit, b.max * frame.pixels_per_unit};
    }
    // The HUD's boxes that show, and the banner's strip.
    std::vector<ih::UiBox> taken() const {
        // The strip stays first in the list, because the gym-bought test picks it out as
        // taken()[0]. It spans the full width: with a top inset of 50 units at 2 pixels per unit
        // it is 100 pixels high.
        std::vector<ih::UiBox> boxes{{{0.0f, 0.0f}, {static_cast<float>(w), frame.top_inset * frame.pixels_per_unit}}};
        for (const char* path : hud_pieces)
            if (engine.find_path(path)->active_in_hierarchy()) boxes.push_back(pixels(path));
        return boxes;
    }
    // The world label's box, which must be on screen.
    ih::UiBox label(const std::string& path) const {
        const ih::SceneObject* o = engine.find_path(path);
        std::optional<ih::UiBox> box = ih::world_label_box(*o, *o->get_component<ih::Text>(), *engine.active_camera(), w, h);
        // An EXPECT rather than an ASSERT, since this function returns a value. A label without a
        // box is reported here, and the caller gets an empty box to carry on with.
        EXPECT_TRUE(box && box->min.x >= 0 && box->min.y >= 0 && box->max.x <= w && box->max.y <= h) << path << " off the screen";
        return box.value_or(ih::UiBox{});
    }
};

// Runs a script that must finish with status 0, and shows its report if it does not. The game's
// types are registered first, so that they are known when the script loads a scene. It returns
// void because ASSERT_EQ needs that.
void reach(ih::Engine& engine, const std::string& script) {
    register_game_types(engine.types());
    std::ostringstream report;
    ASSERT_EQ(ih::run_scenario(engine, ih::parse_scenario_text(script, "reach.scn"), report), 0) << report.str();
}

TEST(LayoutOverlap, TheNameSignAndItsHintShowBetweenTheHudsCornersAtTheStart) {
    ih::Engine engine;
    // One engine serves all shapes, since a new shape changes only the screen size and the
    // projection, not the state of the game.
    reach(engine, into_gym + "store int GymisPurchased 1\nload startup\nwait 2\n");
    for (const char* size : ih::test::screen_shapes) {
        SCOPED_TRACE(size);
        Screen screen(engine, size);
        for (const char* label : {"Gym/NameHint/Text", "Gym/NameSign/NameText"}) {
            ih::UiBox box = screen.label(label);
            EXPECT_TRUE(ih::clear_of(box, screen.taken()))
                << label << " at " << box.min.x << "," << box.min.y << " to " << box.max.x << "," << box.max.y
                << " under the HUD or the banner";
        }
    }
}

// As the player walks up to the desk.
TEST(LayoutOverlap, TheReceptionSignShowsOverTheComputer) {
    ih::Engine engine;
    // The camera is put at a fixed point looking at the computer, so the sign is judged from the
    // same spot at each shape.
    reach(engine, into_gym + "store int GymisPurchased 1\nstore int NameChanged 1\nstore int GarbageDone 1\nload startup\n"
                             "wait 2\nlook tag:Computer from -8 1.6 -1\nwait 0.1\n");
    for (const char* size : ih::test::screen_shapes) {
        SCOPED_TRACE(size);
        Screen screen(engine, size);
        ih::UiBox box = screen.label("Gym/ReceptionSign/Words");
        EXPECT_TRUE(ih::clear_of(box, screen.taken())) << box.min.x << "," << box.min.y << " to " << box.max.x << "," << box.max.y;
    }
}

TEST(LayoutOverlap, TheHudStaysPutWhileTheGymBoughtMomentShows) {
    const char* corners[] = {"HUD/TaskGuide", "HUD/Coins", "HUD/Gems"};
    for (const char* size : ih::test::screen_shapes) {
        SCOPED_TRACE(size);
        // A new engine for each shape, because the script below buys the gym and the boxes from
        // before the purchase are needed each time.
        ih::Engine engine;
        reach(engine, into_gym + "load startup\nwait 2\nwalk tag:BuyGym\nwait 0.1\n");
        Screen screen(engine, size);
        std::vector<ih::UiBox> before;
        for (const char* path : corners) before.push_back(screen.pixels(path));
        std::ostringstream report;
        // The script itself checks that the moment is showing. Without that, the boxes would match
        // simply because nothing had happened.
        ASSERT_EQ(ih::run_scenario(engine, ih::parse_scenario_text("act\nwait 0.2\nexpect active path:Moments/GymBought on\n", "buy.scn"),
                                   report),
                  0)
            << report.str();
        for (std::size_t i = 0; i < before.size(); ++i) {
            ih::UiBox during = screen.pixels(corners[i]);
            // Exact equality is intended: both boxes come from the same frame, so a piece that did
            // not move gives the same numbers.
            EXPECT_TRUE(before[i].min == during.min && before[i].max == during.max) << corners[i] << " moved";
            // Only the strip is compared, as the full list holds these same corners and each would
            // overlap itself.
            EXPECT_TRUE(ih::clear_of(during, {screen.taken()[0]})) << corners[i] << " under the banner";
        }
    }
}

TEST(LayoutOverlap, TheFreeCoinsCardLeavesTheCrosshairAndTheHudInView) {
    ih::Engine engine;
    // The last line of the script proves that the offer is up before its box is measured.
    reach(engine, into_gym + "load startup\nwait 2\nwalk tag:BuyGym\nwait 60\nexpect active path:Panels/Offer/RewardPanel on\n");
    for (const char* size : ih::test::screen_shapes) {
        SCOPED_TRACE(size);
        Screen screen(engine, size);
        ih::UiBox card = screen.pixels("Panels/Offer/RewardPanel");
        // The crosshair is taken as the middle of the screen, 640,360 at 1280x720.
        EXPECT_FALSE(card.contains({screen.w * 0.5f, screen.h * 0.5f})) << "over the crosshair";
        EXPECT_TRUE(ih::clear_of(card, screen.taken()));
    }
}

}  // namespace
