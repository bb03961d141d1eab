#pragma once
#include <functional>
#include <memory>

#include "app/FrontEnd.h"
#include "app/runner/CommandLine.h"

namespace ih {

class Engine;
struct ScenarioScript;

// The windowed front end: plays on the engine until the player quits, or runs `script` (null
// for free play) at play speed; returns the exit status. It lives outside this library so that
// the headless parts never link SDL or OpenGL.
using WindowFrontEnd = std::function<int(const Options&, Engine&, const ScenarioScript* script)>;

// Everything main does, so tests can run the program in-process: flags, data directory, the
// engine with the game's types, then the front end (`window` unless --headless). Returns the
// exit status.
// `display_available`, when given, is asked before anything is made for the window: without a
// display the program says so in one line and exits 2. `files` says where the player's files
// live when no --data-dir names a folder (by default the desktop's, UserDirs::standard).
using DisplayCheck = std::function<bool()>;
// `tell_player`, when given, shows a save that stops the windowed game (damaged, unwritable, in
// use by another copy) to a player who never sees the console; it returns once they have read it.
using PlayerNotice = std::function<void(const Options& options, const std::string& text)>;
int run_program(int argc, const char* const* argv, const WindowFrontEnd& window = nullptr,
                const DisplayCheck& display_available = nullptr, const FileLocations& files = nullptr,
                const PlayerNotice& tell_player = nullptr);

struct UserDirs;

// The engine for these options: folders created (an old settings file and log moved to their
// new places), log sinks attached, game types registered. Throws StoreError for a damaged save
// and std::runtime_error for an unusable data folder or log file.
std::unique_ptr<Engine> make_engine(const Options& options, const UserDirs& dirs);

// Where --autoplay's script is for this engine's assets.
std::filesystem::path autoplay_script(const Engine& engine);

}  // namespace ih
