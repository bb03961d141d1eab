#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "AllocCounter.h"
#include "GymScene.h"

namespace {

// Heap allocations per frame of a running gym, a minute after opening, and per frame between
// customer events (the steady frame, which must allocate nothing); the time column is only
// what the frames cost while counted. With IRONHOUSE_ALLOC_SITES set, the call stacks behind
// them are printed to standard error.
void BM_GymFrameAllocations(benchmark::State& state) {
    gymbench::Gym gym(static_cast<int>(state.range(0)));
    gym.run(60.0);
    const bool sites = std::getenv("IRONHOUSE_ALLOC_SITES") != nullptr;

    // Reserved up front: the bookkeeping itself must not allocate while counting.
    std::vector<uint64_t> calls;
    std::vector<bool> eventful;
    calls.reserve(static_cast<std::size_t>(state.max_iterations));
    eventful.reserve(static_cast<std::size_t>(state.max_iterations));
    const long lines_before = gym.log_lines();
    uint64_t bytes = 0;
    {
        alloccount::Counting counting(sites);
        for (auto _ : state) {
            const alloccount::Totals before = counting.totals();
            const std::size_t walkers = gym.walkers();
            const long events = gym.event_lines();
            gym.frame();
            const alloccount::Totals after = counting.totals();
            calls.push_back(after.calls - before.calls);
            // A customer event: one came, arrived, began or ended a workout (it joins or leaves
            // the crowd then) or left.
            eventful.push_back(gym.walkers() != walkers || gym.event_lines() != events);
            bytes += after.bytes - before.bytes;
        }
        if (sites) counting.print_sites(40);
    }

    uint64_t total = 0, frames_with = 0, quiet = 0, quiet_calls = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        total += calls[i];
        frames_with += calls[i] != 0;
        if (!eventful[i]) {
            ++quiet;
            quiet_calls += calls[i];
        }
    }
    const double frames = static_cast<double>(calls.size());
    state.counters["allocs_per_frame"] = static_cast<double>(total) / frames;
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / frames;
    state.counters["frames_allocating"] = static_cast<double>(frames_with) / frames;
    // The steady frame: those between customer events.
    state.counters["allocs_between_events"] = quiet ? static_cast<double>(quiet_calls) / static_cast<double>(quiet) : 0.0;
    state.counters["log_lines_per_frame"] = static_cast<double>(gym.log_lines() - lines_before) / frames;
}
// A minute of play.
BENCHMARK(BM_GymFrameAllocations)->Arg(64)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
