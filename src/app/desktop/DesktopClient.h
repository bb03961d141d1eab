#pragma once
// The desktop client: the game in a window, with mouse, keys, touch and sound.
#include "app/runner/CommandLine.h"

namespace ih {

class Engine;
struct ScenarioScript;

// Plays the scene the options name (by default the start-up scene, which goes on to the gym)
// until the player quits or --after has passed; with a script, runs it at play speed after
// that scene (none by default) and returns its status. Returns the exit status. Throws what
// the window or a scene load throws.
int run_desktop(const Options& options, Engine& engine, const ScenarioScript* script);

// Whether there is a display to open the window on: X or Wayland, or a video driver asked for
// by name (tests ask for the off-screen one).
bool display_available();

}  // namespace ih
