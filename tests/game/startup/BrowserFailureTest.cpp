// When no browser can show the privacy policy, the consent screen says so and gives the address.
#include <gtest/gtest.h>

#include "game/GameTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace {

// Compared with the notice's text and with the logged error, so it has to equal the address used
// in the startup scene.
const char* policy = "https://ironhouse.example/privacy";

// Two passes, each with a fresh engine, cover both ways to fail: the opener returns false at once,
// or it returns true and url_failed reports the failure afterwards. Both must end in the same
// notice.
TEST(BrowserFailure, TheConsentShowsTheAddressToTypeWhenNoBrowserOpensIt) {
    for (bool fails_at_once : {true, false}) {
        SCOPED_TRACE(fails_at_once ? "no browser could be started" : "the browser gave up later");
        ih::Engine engine;
        register_game_types(engine.types());
        ih::LogCapture capture(engine.log());
        engine.device().url_opener = [&](const std::string&) { return !fails_at_once; };
        engine.load_scene_file(std::filesystem::path(IRONHOUSE_ASSET_DIR) / "scenes/startup.json");
        game_test::run_frames(engine, 0.1);
        ASSERT_TRUE(game_test::active(engine, "Consent/PPPanel"));
        // Hidden before the press, so the notice seen later can only come from the failed opening.
        EXPECT_FALSE(game_test::active(engine, "Consent/NoBrowser"));

        ih::Button* button = ih::topmost_button_calling(engine, "PP");
        ASSERT_NE(button, nullptr);
        button->press();
        // Only the second pass needs this report; in the first, the opener's false has already
        // told of the failure.
        if (!fails_at_once) engine.device().url_failed(policy);
        game_test::run_frames(engine, 0.1);
        EXPECT_TRUE(game_test::active(engine, "Consent/NoBrowser"));
        EXPECT_TRUE(game_test::active(engine, "Consent/PPPanel"));
        ih::SceneObject* address = engine.find_path("Consent/NoBrowser/Address");
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->get_component<ih::Text>()->text, policy);
        // Exactly one line is expected, so a failure logged twice fails the test as well as one
        // not logged.
        EXPECT_EQ(game_test::count_lines(capture, ih::LogLevel::Error,
                                         std::string("No browser could open the address \"") + policy + "\""), 1);

        // The notice's OK goes back to the consent, which still waits for an answer.
        ih::Button* ok = ih::topmost_button_calling(engine, "set_active");
        ASSERT_NE(ok, nullptr);
        ok->press();
        game_test::run_frames(engine, 0.1);
        EXPECT_FALSE(game_test::active(engine, "Consent/NoBrowser"));
        EXPECT_TRUE(game_test::active(engine, "Consent/PPPanel"));
    }
}

}  // namespace
