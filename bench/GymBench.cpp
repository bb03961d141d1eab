#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "GymScene.h"

namespace {

// One frame (game logic, physics, navigation; nothing drawn) of a gym whose machines all keep
// calling customers, a minute after opening: customers are walking in and out through the door
// and working out. Time is the mean frame; median_us is the median frame of the repetition.
void BM_GymFrame(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    gymbench::Gym gym(static_cast<int>(state.range(0)));
    gym.run(60.0);
    const long workouts_before = gym.workouts();

    std::vector<double> frame_us;
    frame_us.reserve(static_cast<std::size_t>(state.max_iterations));
    double walkers = 0.0;
    int walker_samples = 0;
    for (auto _ : state) {
        const auto start = clock::now();
        gym.frame();
        frame_us.push_back(std::chrono::duration<double, std::micro>(clock::now() - start).count());
        if (frame_us.size() % 60 == 0) {
            walkers += static_cast<double>(gym.walkers());
            ++walker_samples;
        }
    }

    auto middle = frame_us.begin() + static_cast<std::ptrdiff_t>(frame_us.size() / 2);
    std::nth_element(frame_us.begin(), middle, frame_us.end());
    state.counters["median_us"] = *middle;
    state.counters["walkers"] = walker_samples ? walkers / walker_samples : 0.0;
    const double minutes = static_cast<double>(frame_us.size()) * gymbench::frame_seconds / 60.0;
    state.counters["workouts_per_min"] = static_cast<double>(gym.workouts() - workouts_before) / minutes;
}
// 600 frames: 10 s of play per repetition, each after its own one-minute warm-up.
BENCHMARK(BM_GymFrame)
    ->Arg(64)
    ->Arg(256)
    ->Iterations(600)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
// The big gyms: one repetition of 20 s of play, as their minute of warm-up is long.
BENCHMARK(BM_GymFrame)->Arg(1024)->Arg(4096)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// Workouts begun a minute over five minutes of play after the first, when every machine has
// been through its first customer and the entrance carries a steady stream both ways: the
// gym's throughput, which the first seconds of BM_GymFrame don't show. The second argument is
// the entrance: 0 the shipped 3 m doorway, 1 a front open across the hall (GymScene.h). Time
// is the mean frame.
void BM_GymWorkouts(benchmark::State& state) {
    constexpr double minutes = 5.0;
    const auto entrance = state.range(1) ? gymbench::Entrance::open : gymbench::Entrance::door;
    for (auto _ : state) {
        state.PauseTiming();
        auto gym = std::make_unique<gymbench::Gym>(static_cast<int>(state.range(0)), entrance);
        gym->run(60.0);
        const long before = gym->workouts();
        state.ResumeTiming();
        gym->run(minutes * 60.0);
        state.PauseTiming();
        state.counters["workouts_per_min"] = static_cast<double>(gym->workouts() - before) / minutes;
        state.counters["walkers"] = static_cast<double>(gym->walkers());
        gym.reset();
        state.ResumeTiming();
    }
    state.counters["frame_us"] = benchmark::Counter(minutes * 60.0 / gymbench::frame_seconds,
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GymWorkouts)
    ->ArgsProduct({{64, 256, 1024}, {0, 1}})
    ->ArgNames({"machines", "open"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
