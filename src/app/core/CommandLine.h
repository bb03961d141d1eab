#pragma once
// The program's flags. Parsing never exits; main decides what to print and which status to use.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace ih {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::filesystem::path scenario;
    std::filesystem::path data_dir;   // empty: the default (see default_data_dir)
    std::filesystem::path asset_dir;  // empty: the assets beside the program's sources
    uint64_t seed = 0;
    bool seed_given = false;
    LogLevel log_level = LogLevel::Error;
    bool log_quiet = false;  // --log-level none
    bool offline = false;

    // The window's flags; none of them goes with --headless.
    int window_width = 0;  // 0: the size remembered in settings.json
    int window_height = 0;
    bool fullscreen = false;
    std::string scene;                // a scene name, or a .json file; empty: the gym
    std::filesystem::path screenshot;  // written after `after` seconds, then the program exits
    double after = -1.0;               // seconds of game time at 60 frames a second; < 0: play on
    struct Press {
        float x = 0, y = 0;  // window pixels
        double at = 0.5;     // seconds, as `after`
    };
    std::vector<Press> presses;  // test clicks sent through the window's own events
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: the flags were wrong, say this and print the usage
};

ParseResult parse_command_line(int argc, const char* const* argv);
std::string usage_text();
// $XDG_DATA_HOME/ironhouse, else ~/.local/share/ironhouse.
std::filesystem::path default_data_dir();

}  // namespace ih
