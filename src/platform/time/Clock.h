#pragma once
#include <cstdint>

namespace ih {

// Real time is the loop's wall clock (the headless runner advances it by exactly one frame
// length); scaled time advances by real time x time_scale and stands still at 0. Physics steps,
// delayed calls, tweens and game-time waits run on scaled time.
struct Clock {
    static constexpr double fixed_step = 0.02;
    // Caps the physics catch-up after a long stall so one slow frame cannot snowball.
    static constexpr int max_steps_per_frame = 8;

    double real = 0.0;
    double scaled = 0.0;
    double real_delta = 0.0;
    double scaled_delta = 0.0;
    float time_scale = 1.0f;
    uint64_t frame = 0;  // number of the frame being run (1 for the first)
    double physics_accumulator = 0.0;
};

}  // namespace ih
