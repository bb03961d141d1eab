#pragma once
// The test devices of --press-at and --touch: clicks and fingers sent into the window's own
// event queue at their moments of game time, so they take the same road as the player's.
#include <string>
#include <vector>

#include "app/runner/CommandLine.h"

namespace ih {

class Engine;
class SdlPlatform;

class TestInput {
public:
    explicit TestInput(const Options& options);

    // Sends what is due by `game_clock` (seconds of frames run), each logged on the engine.
    void send_due(double game_clock, SdlPlatform& platform, Engine& engine);

private:
    void send_press(const Options::Press& press, SdlPlatform& platform, Engine& engine);
    void send_touch(const Options::Touch& touch, SdlPlatform& platform, Engine& engine);

    std::vector<Options::Press> presses_;
    std::size_t next_press_ = 0;
    std::vector<Options::Touch> touches_;
    std::size_t next_touch_ = 0;
};

// "the player at X, Y, Z, yaw Y, pitch P" (degrees), for tests to read from the log.
std::string player_pose(const Engine& engine);

}  // namespace ih
