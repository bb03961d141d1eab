#pragma once
// A running gym for the benchmarks: the gym scene with `machines` spots in a grid, a machine
// placed on each, three registrations done, so every machine keeps calling customers.
#include <cstddef>
#include <filesystem>
#include <memory>

#include "platform/Engine.h"

namespace gymbench {

inline constexpr double frame_seconds = 1.0 / 60.0;

// How customers get in from the two places on the street where they appear. door: the
// shipped 3 m doorway in the middle of the front, whatever the hall's size. open: the front is
// open across the hall but for its corners, so the entrance never caps the flow.
enum class Entrance { door, open };

// The shipped gym scene with its spots replaced by `machines` spots in a grid (the building
// grows to hold them), written to a temporary file that is reused for the same count.
std::filesystem::path gym_scene_file(int machines, Entrance entrance = Entrance::door);

class Gym {
public:
    explicit Gym(int machines, Entrance entrance = Entrance::door) : Gym(machines, gym_scene_file(machines, entrance)) {}
    // The same save, on another scene file.
    Gym(int machines, const std::filesystem::path& scene);
    ~Gym();
    Gym(const Gym&) = delete;
    Gym& operator=(const Gym&) = delete;

    ih::Engine& engine() { return *engine_; }
    void frame() { engine_->frame(frame_seconds); }
    void run(double game_seconds);

    // Counted by a log sink: workouts begun (a machine logs its spot's name) and all lines.
    long workouts() const { return workouts_; }
    long log_lines() const { return log_lines_; }
    // Lines other than the look ray's: a customer spawned, arrived or began a workout.
    long event_lines() const { return event_lines_; }
    // Agents on the navigation crowd right now: customers walking or standing in the queue.
    std::size_t walkers() const;

private:
    std::unique_ptr<ih::Engine> engine_;
    long workouts_ = 0;
    long log_lines_ = 0;
    long event_lines_ = 0;
};

// Resident set size of this process, from /proc/self/statm.
std::size_t resident_bytes();

}  // namespace gymbench
