#pragma once
// The scene a front end starts with: the one --scene names (by name, or a scene file), else the
// start-up scene with its consent panel, which goes on to the gym; a script loads its own.
#include <functional>

#include "app/runner/CommandLine.h"

namespace ih {

class Engine;

// Asks the engine for that scene; a scene file loads at once, after `before_file_load` (the
// loading screen). Returns 0, or 2 with a line on standard error when the scene is missing.
int load_first_scene(Engine& engine, const Options& options, bool script, const std::function<void()>& before_file_load);

}  // namespace ih
