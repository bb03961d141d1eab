#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <optional>

#include "app/desktop/Settings.h"
#include "app/desktop/SettingsMenu.h"
#include "platform/log/Log.h"
#include "platform/log/Notices.h"
#include "platform/ui/UiLayout.h"
#include "support/ScreenShapes.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

TEST(Settings, SaveThenLoadGivesTheSameSettings) {
    test::TempDir dir;
    Log log;
    Notices notices(log);
    Settings s;
    s.look_sensitivity = 1.7f;
    s.invert_look = true;
    s.joystick_dead_zone = 0.3f;
    s.control_size = 1.2f;
    s.sound_volume = 0.0f;
    s.frame_rate_cap = FrameRateCap::Fps30;
    s.quality = GraphicsQuality::Medium;
    s.fullscreen = true;
    s.window_width = 1600;
    s.window_height = 900;
    ASSERT_TRUE(save_settings(dir.path() / "settings.json", s, notices));
    EXPECT_EQ(load_settings(dir.path() / "settings.json", notices), s);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.new"));
}

TEST(Settings, MissingFileGivesDefaultsQuietly) {
    test::TempDir dir;
    Log log;
    Notices notices(log);
    LogCapture capture(log);
    EXPECT_EQ(load_settings(dir.path() / "settings.json", notices), Settings{});
    EXPECT_EQ(capture.size(), 0u);
}

TEST(Settings, BrokenFileIsReportedKeptAsideAndDefaultsUsed) {
    const std::string broken[] = {
        "{ \"look_sensitivity\": ",                    // cut short
        "[1, 2, 3]",                                  // not an object
        "{\"invert_look\": \"yes\"}",                 // wrong type
        "{\"frame_rate_cap\": 144}",                  // not a choice
        "{\"quality\": \"ultra\"}",                    // not a tier
        "{\"window_width\": 1280.5}",                 // not whole
        "",                                           // empty
        "{}" + std::string(1 << 20, ' '),             // good, but far larger than settings ever are
    };
    for (const std::string& text : broken) {
        test::TempDir dir;
        auto file = dir.path() / "settings.json";
        test::write_file(file, text);
        Log log;
        Notices notices(log);
        LogCapture capture(log);
        EXPECT_EQ(load_settings(file, notices), Settings{}) << text.substr(0, 40);
        auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
        EXPECT_EQ(test::read_file(dir.path() / "settings.json.broken"), text);
        EXPECT_EQ(notices.take_new().size(), 1u) << "the window shows it too";
    }
}

// Something that is no file in the settings' place never hangs the start and is left alone: the
// defaults are used, and it is named once.
TEST(Settings, AFifoFolderOrDanglingLinkIsNamedLeftAloneAndDefaultsUsed) {
    for (const test::NotAFile& thing : test::not_files()) {
        const char* says = thing.says;
        SCOPED_TRACE(thing.what);
        test::TempDir dir;
        auto file = dir.path() / "settings.json";
        thing.make(file);
        Log log;
        Notices notices(log);
        LogCapture capture(log);
        Settings changed;
        changed.invert_look = true;
        EXPECT_EQ(load_settings(file, notices), Settings{});
        EXPECT_FALSE(save_settings(file, changed, notices));
        EXPECT_FALSE(save_settings(file, changed, notices));
        auto lines = capture.lines();
        ASSERT_GE(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find("the settings file '" + file.string() + "' " + says), std::string::npos) << lines[0].text;
        EXPECT_EQ(lines.size(), 2u) << "the load and the refused save, each once";
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(file)) ||
                    !std::filesystem::is_regular_file(file))
            << "left as it was";
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.new"));
    }
}

TEST(Settings, OutOfRangeValuesAreClampedAndUnknownKeysIgnored) {
    Settings s = settings_from_json(R"({"look_sensitivity": 99, "joystick_dead_zone": -1, "control_size": 0,
                                        "sound_volume": 2, "window_height": 5, "colour": "red", "frame_rate_cap": "60"})");
    EXPECT_FLOAT_EQ(s.look_sensitivity, SettingsLimits::max_sensitivity);
    EXPECT_FLOAT_EQ(s.joystick_dead_zone, 0.0f);
    EXPECT_FLOAT_EQ(s.control_size, SettingsLimits::min_control_size);
    EXPECT_FLOAT_EQ(s.sound_volume, 1.0f);
    EXPECT_EQ(s.window_height, 240);
    EXPECT_EQ(s.frame_rate_cap, FrameRateCap::Fps60);
}

TEST(Settings, FrameRateCapNeverExceedsTheDisplay) {
    EXPECT_EQ(frame_rate_limit(FrameRateCap::Display, 144), 144);
    EXPECT_EQ(frame_rate_limit(FrameRateCap::Fps60, 144), 60);
    EXPECT_EQ(frame_rate_limit(FrameRateCap::Fps60, 50), 50);
    EXPECT_EQ(frame_rate_limit(FrameRateCap::Fps30, 0), 30);  // unknown display: 60 Hz
    EXPECT_EQ(frame_rate_limit(FrameRateCap::Display, 0), 60);
}

TEST(SettingsMenu, RowsStepWithinTheirLimitsAndChoicesCycle) {
    Settings s;
    for (int i = 0; i < 50; ++i) adjust_setting(s, SettingRow::Volume, -1);
    EXPECT_FLOAT_EQ(s.sound_volume, 0.0f);
    EXPECT_EQ(setting_value(s, SettingRow::Volume), "Muted");
    adjust_setting(s, SettingRow::Volume, +1);
    EXPECT_NEAR(s.sound_volume, 0.1f, 1e-6);
    for (int i = 0; i < 50; ++i) adjust_setting(s, SettingRow::Sensitivity, +1);
    EXPECT_FLOAT_EQ(s.look_sensitivity, SettingsLimits::max_sensitivity);
    s.frame_rate_cap = FrameRateCap::Display;
    adjust_setting(s, SettingRow::FrameCap, +1);
    EXPECT_EQ(s.frame_rate_cap, FrameRateCap::Fps30);
    adjust_setting(s, SettingRow::FrameCap, -1);
    EXPECT_EQ(s.frame_rate_cap, FrameRateCap::Display);
    // Quality cycles Auto, Low, Medium, High and round, both ways.
    adjust_setting(s, SettingRow::Quality, -1);
    EXPECT_EQ(s.quality, GraphicsQuality::High);
    EXPECT_EQ(setting_value(s, SettingRow::Quality), "High");
    adjust_setting(s, SettingRow::Quality, +1);
    adjust_setting(s, SettingRow::Quality, +1);
    EXPECT_EQ(s.quality, GraphicsQuality::Low);
    adjust_setting(s, SettingRow::Invert, -1);
    EXPECT_TRUE(s.invert_look);
}

// Each label and button on screen, readable, a finger's width on a display of `density` and apart
// from the others.
void check_pieces(const std::string& shape, glm::ivec2 screen, float density, const std::vector<SettingsMenu::Piece>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& p = pieces[i];
        SCOPED_TRACE(shape + " \"" + p.text + "\"");
        EXPECT_GE(p.min.x, 0.0f);
        EXPECT_GE(p.min.y, 0.0f);
        EXPECT_LE(p.max.x, static_cast<float>(screen.x));
        EXPECT_LE(p.max.y, static_cast<float>(screen.y));
        EXPECT_GE(p.text_pixels, readable_text_pixels * density);
        EXPECT_LE(estimated_text_width(p.text, p.text_pixels), p.max.x - p.min.x);
        EXPECT_LE(p.text_pixels, p.max.y - p.min.y);
        if (p.button) {
            EXPECT_GE(std::min(p.max.x - p.min.x, p.max.y - p.min.y), touch_target_pixels * density - 0.01f);
        }
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            UiBox a{p.min, p.max}, b{pieces[j].min, pieces[j].max};
            EXPECT_FALSE(a.overlaps(b)) << "over \"" << pieces[j].text << "\"";
        }
    }
}

glm::ivec2 size_of(const char* shape) {
    glm::ivec2 screen;
    EXPECT_EQ(std::sscanf(shape, "%dx%d", &screen.x, &screen.y), 2);
    return screen;
}

// Every screen shape at a desktop monitor's density, and those a phone's dense display can have
// (at least 320 by 480 device-independent pixels), with the page in a phone's browser held either way.
struct Display {
    std::string name;
    glm::ivec2 screen;
    float density;
};
std::vector<Display> displays() {
    constexpr float phone = 2.6f;
    std::vector<Display> out;
    for (const char* shape : test::screen_shapes) out.push_back({shape, size_of(shape), 1.0f});
    for (const char* shape : test::screen_shapes) {
        glm::vec2 dp = glm::vec2(size_of(shape)) / phone;
        if (std::min(dp.x, dp.y) >= 320.0f && std::max(dp.x, dp.y) >= 480.0f)
            out.push_back({std::string(shape) + " at 2.6", size_of(shape), phone});
    }
    out.push_back({"1071x2379 at 2.6", {1071, 2379}, phone});
    out.push_back({"2379x1071 at 2.6", {2379, 1071}, phone});
    return out;
}

// The centre of the button or label that reads `text`, scrolling the list until it shows.
std::optional<glm::vec2> find_on(SettingsMenu& menu, glm::ivec2 screen, const Settings& s, const std::string& text) {
    for (std::size_t tries = 0; tries <= menu.rows().size(); ++tries) {
        for (const auto& p : menu.pieces(screen, s))
            if (p.text == text) return (p.min + p.max) * 0.5f;
        menu.scroll(1, screen);
    }
    return std::nullopt;
}

TEST(SettingsMenu, EveryLabelAndButtonFitsEveryScreen) {
    Settings s;
    s.frame_rate_cap = FrameRateCap::Display;  // the longest value
    for (const Display& d : displays()) {
        glm::ivec2 screen = d.screen;
        for (bool phone : {false, true}) {
            SettingsMenu menu;
            menu.set_density(d.density);
            menu.set_open(true, phone);
            // Every scroll position, where the list is too long for the screen.
            for (std::size_t down = 0; down < menu.rows().size(); ++down) {
                auto pieces = menu.pieces(screen, s);
                ASSERT_GT(pieces.size(), 9u);
                check_pieces(d.name + " scrolled " + std::to_string(down), screen, d.density, pieces);
                menu.scroll(1, screen);
            }
        }
        // The question before a new gym.
        auto question = SettingsMenu::confirm_pieces(screen, d.density);
        ASSERT_EQ(question.size(), 6u);
        check_pieces(d.name, screen, d.density, question);
    }
}

// A phone on its side is too low for the actions under the rows at a finger's size: they stand
// beside the rows, which then show most of the list at once.
TEST(SettingsMenu, APhoneOnItsSideShowsMostRowsAtOnce) {
    const glm::ivec2 screen(2379, 1071);
    SettingsMenu menu;
    menu.set_density(2.6f);
    menu.set_open(true, true);
    std::size_t shown = 0;
    for (const auto& p : menu.pieces(screen, Settings{}))
        for (SettingRow row : menu.rows()) shown += p.text == setting_label(row);
    EXPECT_GE(shown, 5u);
}

// Every row answers a click on its own setting on every display, the phone's shorter list too.
TEST(SettingsMenu, ClicksLandOnTheirOwnRowsOnEveryScreen) {
    for (const Display& d : displays()) {
        glm::ivec2 screen = d.screen;
        for (bool phone : {false, true}) {
            SCOPED_TRACE(d.name + (phone ? " phone" : " desktop"));
            SettingsMenu menu;
            menu.set_density(d.density);
            menu.set_open(true, phone);
            for (SettingRow row : menu.rows()) {
                std::optional<glm::vec2> at = find_on(menu, screen, Settings{}, setting_label(row));
                ASSERT_TRUE(at) << setting_label(row);
                auto hit = menu.hit(*at, screen);
                ASSERT_TRUE(hit && !hit->scroll) << setting_label(row);
                EXPECT_EQ(hit->row, row) << setting_label(row);
            }
            for (SettingRow action : {SettingRow::NewGym, SettingRow::Resume, SettingRow::Quit}) {
                std::optional<glm::vec2> at = find_on(menu, screen, Settings{}, setting_label(action));
                ASSERT_TRUE(at);
                EXPECT_EQ(menu.hit(*at, screen)->row, action);
            }
            EXPECT_FALSE(menu.hit({2, 2}, screen));
        }
    }
}

// A phone has no use for a window's full screen: its menu leaves the row out, and the rows after
// it still change their own settings, by a tap or by the keys.
TEST(SettingsMenu, APhonesMenuLeavesOutFullScreenAndKeepsTheOtherRowsRight) {
    SettingsMenu menu;
    menu.set_open(true, true);
    const auto& rows = menu.rows();
    EXPECT_EQ(std::find(rows.begin(), rows.end(), SettingRow::Fullscreen), rows.end());
    EXPECT_EQ(rows.size(), setting_entries().size() - 1);
    glm::ivec2 screen(720, 1280);
    Settings s;
    std::optional<glm::vec2> pointer = find_on(menu, screen, s, "Point to the next step");
    ASSERT_TRUE(pointer);
    EXPECT_EQ(menu.click(*pointer, screen, s), SettingsMenu::Action::Changed);
    EXPECT_FALSE(s.next_step_pointer);
    EXPECT_FALSE(s.fullscreen);
    // By keys: up from the top reaches Quit, Resume, Start a new gym, then the last setting.
    using K = SettingsMenu::Key;
    menu.set_open(true, true);
    for (int i = 0; i < 4; ++i) menu.key(K::Up, screen, s);
    menu.key(K::Activate, screen, s);
    EXPECT_TRUE(s.next_step_pointer);
    menu.key(K::Up, screen, s);  // past where full screen would be
    menu.key(K::Right, screen, s);
    EXPECT_EQ(s.quality, GraphicsQuality::Low);
    EXPECT_FALSE(s.fullscreen);

    SettingsMenu desktop;
    desktop.set_open(true, false);
    EXPECT_NE(std::find(desktop.rows().begin(), desktop.rows().end(), SettingRow::Fullscreen), desktop.rows().end());
}

// Where the list scrolls, the keys bring the row they reach into view.
TEST(SettingsMenu, TheKeysScrollTheRowTheyReachIntoView) {
    glm::ivec2 screen(800, 600);
    Settings s;
    SettingsMenu menu;
    menu.set_open(true);
    auto shows_last_row = [&] {
        for (const auto& p : menu.pieces(screen, s))
            if (p.text == "Point to the next step") return true;
        return false;
    };
    ASSERT_FALSE(shows_last_row()) << "800x600 shows every row at once: nothing to scroll";
    using K = SettingsMenu::Key;
    for (std::size_t i = 0; i + 1 < menu.rows().size(); ++i) menu.key(K::Down, screen, s);
    EXPECT_TRUE(shows_last_row());
    menu.key(K::Activate, screen, s);
    EXPECT_FALSE(s.next_step_pointer);
    menu.key(K::Down, screen, s);  // on to Start a new gym, below the list
    EXPECT_TRUE(shows_last_row());
}

// A new gym only after the question is answered "Start over"; "Keep my gym" and Esc go back.
TEST(SettingsMenu, ANewGymIsAskedForAgainBeforeItIsStarted) {
    SettingsMenu menu;
    menu.set_open(true);
    Settings s;
    glm::ivec2 screen(720, 1280);
    auto centre_of = [&](const std::string& text, const std::vector<SettingsMenu::Piece>& pieces) {
        for (const auto& p : pieces)
            if (p.button && p.text == text) return (p.min + p.max) * 0.5f;
        ADD_FAILURE() << "no button " << text;
        return glm::vec2(-1);
    };
    glm::vec2 new_gym = centre_of("Start a new gym", menu.pieces(screen, s));
    auto question = SettingsMenu::confirm_pieces(screen);

    EXPECT_EQ(menu.click(new_gym, screen, s), SettingsMenu::Action::None);
    EXPECT_TRUE(menu.confirming());
    EXPECT_EQ(menu.click(centre_of("Keep my gym", question), screen, s), SettingsMenu::Action::None);
    EXPECT_FALSE(menu.confirming());
    menu.click(new_gym, screen, s);
    menu.cancel_confirm();
    EXPECT_FALSE(menu.confirming());
    menu.click(new_gym, screen, s);
    EXPECT_EQ(menu.click(centre_of("Start over", question), screen, s), SettingsMenu::Action::NewGym);
    EXPECT_FALSE(menu.confirming());

    // By keys: the question starts on the safe answer.
    using K = SettingsMenu::Key;
    EXPECT_EQ(menu.key(K::Activate, screen, s), SettingsMenu::Action::None);
    ASSERT_TRUE(menu.confirming());
    EXPECT_EQ(menu.key(K::Activate, screen, s), SettingsMenu::Action::None);
    EXPECT_FALSE(menu.confirming());
    menu.key(K::Activate, screen, s);
    menu.key(K::Right, screen, s);
    EXPECT_EQ(menu.key(K::Activate, screen, s), SettingsMenu::Action::NewGym);
    EXPECT_EQ(s, Settings{});
}

}  // namespace
}  // namespace ih
