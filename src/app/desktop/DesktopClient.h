#pragma once
// The desktop client: the game in a window, with mouse, keys, touch and sound.
#include "app/core/CommandLine.h"

namespace ih {

class Engine;

// Plays the scene the options name (the gym by default) until the player quits, or until
// --after has passed; returns the exit status. Throws what the window or a scene load throws.
int run_desktop(const Options& options, Engine& engine);

}  // namespace ih
