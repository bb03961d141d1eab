#pragma once
// Scenarios: scripts that drive the game as a player would and check its state, headless or in
// the window at play speed.
// One command per line. '#' starts a comment (a line whose first word starts with it, or a lone
// '#' word after a command), cut before the line is read. The whole script is parsed before it runs.
// The commands, their forms and their help are one table: ScenarioCommand.h.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace ih {

class Engine;
struct ScenarioCommand;

struct ScenarioLine {
    int number = 0;
    std::string text;                 // the command's text, comments and outer blanks removed
    std::vector<std::string> words;   // blank-separated words; a double-quoted word unquoted
    std::vector<std::size_t> starts;  // where each word starts in `text`
    std::vector<bool> quoted;
    const ScenarioCommand* command = nullptr;  // the form the line fits, found by the parser
};

struct ScenarioScript {
    std::filesystem::path file;
    std::vector<ScenarioLine> lines;
};

// Reads and checks a script's grammar and its numbers. Throws std::runtime_error with
// "FILE:LINE: ..." on a malformed line, "FILE: ..." on an unreadable file or one that is not a
// file.
ScenarioScript parse_scenario(const std::filesystem::path& file);
ScenarioScript parse_scenario_text(const std::string& text, const std::filesystem::path& file);

// Runs one frame of `seconds`; by default Engine::frame. The window passes one that also draws
// and keeps to the clock, so a script plays at play speed.
using FrameRunner = std::function<void(double seconds)>;

// Runs a script on an engine. Returns 0 when every expectation held, 1 otherwise (reported as
// "FILE:LINE: expected ..., got ..." on `out`), 2 when a scene file was broken, a number given
// through {Type.Field} is out of its range, or anything else stopped a command (reported with
// the file and line). A failed save (StoreError) goes on to the caller once its line is named.
int run_scenario(Engine& engine, const ScenarioScript& script, std::ostream& out, FrameRunner frame = {});

// What --help-scenario prints: every command's form and what it does, then the targets.
std::string scenario_help_text();

}  // namespace ih
