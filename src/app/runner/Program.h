#pragma once
#include <functional>
#include <memory>

#include "app/FrontEnd.h"
#include "app/runner/CommandLine.h"
#include "platform/prefs/SaveLock.h"

namespace ih {

class Engine;
struct ScenarioScript;

// The windowed front end: plays on the engine until the player quits, or runs `script` (null
// for free play) at play speed; returns the exit status. It lives outside this library so that
// the headless parts never link SDL or OpenGL.
using WindowFrontEnd = std::function<int(const Options&, Engine&, const ScenarioScript* script)>;
// What a windowed front end returns when it plays on after returning (the page hands its frames
// to the browser): run_program leaves the engine alive for it, and there is no exit status yet.
constexpr int front_end_plays_on = -1;

// What a front end's main brings to the program; each may be left empty.
// `window` plays unless --headless (none: this build has no window). `display_available`, when
// given, is asked before anything is made for the window: without a display the program says so
// in one line and exits 2. `files` says where the player's files live when no --data-dir names
// a folder (by default the desktop's, UserDirs::standard). `tell_player` shows a save that stops
// the windowed game (damaged, unwritable, in use by another copy) to a player who never sees the
// console; it returns once they have read it. `save_lock` keeps a second running copy off the
// save (by default the desktop's FolderLock).
using DisplayCheck = std::function<bool()>;
using PlayerNotice = std::function<void(const Options& options, const std::string& text)>;
struct FrontEndParts {
    WindowFrontEnd window{};
    DisplayCheck display_available{};
    FileLocations files{};
    PlayerNotice tell_player{};
    SaveLockMaker save_lock{};
};

// Everything main does, so tests can run the program in-process: flags, data directory, the
// engine with the game's types, then the front end. Returns the exit status.
int run_program(int argc, const char* const* argv, const FrontEndParts& parts = {});

struct UserDirs;

// The engine for these options: folders created (an old settings file and log moved to their
// new places), log sinks attached, game types registered. Throws StoreError for a damaged save
// and std::runtime_error for an unusable data folder or log file.
std::unique_ptr<Engine> make_engine(const Options& options, const UserDirs& dirs, const SaveLockMaker& save_lock = nullptr);

// Where --autoplay's script is for this engine's assets.
std::filesystem::path autoplay_script(const Engine& engine);

}  // namespace ih
