#pragma once
// The program's flags: one table (CommandLineFlag) drives the parser and the usage text, and a
// test holds the flag table in docs/scenarios.md to it. Parsing never exits; main decides what to print and
// which status to use.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"

namespace ih {

struct Options {
    bool help = false;
    bool help_scenario = false;
    bool version = false;
    bool headless = false;
    std::filesystem::path scenario;
    std::filesystem::path data_dir;   // empty: the default (see UserDirs)
    std::filesystem::path asset_dir;  // empty: the assets beside the program's sources
    uint64_t seed = 0;
    bool seed_given = false;
    LogLevel log_level = LogLevel::Error;
    bool log_quiet = false;  // --log-level none
    bool offline = false;
    bool ads_fill = true;  // --ads nofill: the advertising service's test inventory is empty
    bool autoplay = false;  // play the bundled script from a fresh store

    // The window's flags; none of them goes with --headless.
    int window_width = 0;  // 0: the size remembered in settings.json
    int window_height = 0;
    bool fullscreen = false;
    bool opengl_es = false;  // only an OpenGL ES 3.0 context, as on phones
    std::string quality;              // auto, low, medium or high; empty: the settings' tier
    std::string scene;                // a scene name, or a .json file; empty: the gym
    std::filesystem::path screenshot;  // written after `after` seconds or at a script's end; then exit
    double after = -1.0;               // seconds of game time at 60 frames a second; < 0: play on
    struct Press {
        float x = 0, y = 0;  // window pixels
        double at = 0.5;     // seconds of game time, as `after` (or since the script began)
    };
    std::vector<Press> presses;  // test clicks sent through the window's own events
    struct Touch {
        enum class Kind { Down, Move, Up };
        Kind kind = Kind::Down;
        int finger = 0;
        float x = 0, y = 0;  // window pixels
        double at = 0.5;     // as Press::at
    };
    std::vector<Touch> touches;  // test finger events, as a touch screen sends them

    // Not a flag: where settings.json lives, filled in by run_program (see UserDirs).
    std::filesystem::path config_dir;

    // A script drives the game: --scenario or --autoplay, headless or in the window.
    bool scripted() const { return autoplay || !scenario.empty(); }
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: the flags were wrong, say this and point at --help
};

struct CommandLineFlag {
    std::string_view name;
    std::string_view value;  // the value's form in the usage ("DIR"); empty: the flag takes none
    std::string_view needs;  // what a missing value should have been ("a directory")
    std::string_view help;   // for the usage, wrapped there
    // Takes the value ("" for a flag without one) into the options; returns what is wrong with
    // it, to follow the flag's name in the error, or "".
    std::string (*take)(Options& options, const std::string& value);
    bool window = false;  // a flag of the window's, refused with --headless
};

const std::vector<CommandLineFlag>& command_line_flags();

ParseResult parse_command_line(int argc, const char* const* argv);
std::string usage_text();

}  // namespace ih
