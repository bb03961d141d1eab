#pragma once
#include <functional>
#include <memory>

#include "app/core/CommandLine.h"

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
int run_program(int argc, const char* const* argv, const WindowFrontEnd& window = nullptr);

// The engine for these options: data directory created, log sinks attached, game types
// registered. Throws StoreError for a damaged save and std::runtime_error for an unusable
// data directory.
std::unique_ptr<Engine> make_engine(const Options& options, const std::filesystem::path& data_dir);

// Where --autoplay's script is for this engine's assets.
std::filesystem::path autoplay_script(const Engine& engine);

}  // namespace ih
