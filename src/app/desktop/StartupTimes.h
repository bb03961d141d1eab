#pragma once
// How long the window took to come up, phase by phase, for one info line after the first
// frame of a scene: the start-up benchmark reads it, and a player with --log-level info sees
// where a slow start went. Main thread only.
#include <string>

namespace ih {

class StartupTimes {
public:
    // Ends the phase under way: its time is what passed since the previous mark (or, for the
    // first, since the program was loaded).
    static void mark(const char* phase);
    // Adds `seconds` to `phase` and takes them off the phase under way (a part measured inside
    // it, like the navigation mesh inside the scene load).
    static void carve(const char* phase, double seconds);
    // "Start-up: first frame after 284 ms (program 12 ms, window 20 ms, ...)"; then marks stop.
    static std::string finish();
    static bool finished();
};

}  // namespace ih
