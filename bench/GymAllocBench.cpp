#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "AllocCounter.h"
#include "GymScene.h"

namespace {

// Heap allocations per frame of a running gym, a minute after opening; the time column is only
// what the frames cost while counted. With IRONHOUSE_ALLOC_SITES set, the call stacks behind
// them are printed to standard error.
void BM_GymFrameAllocations(benchmark::State& state) {
    gymbench::Gym gym(static_cast<int>(state.range(0)));
    gym.run(60.0);
    const bool sites = std::getenv("IRONHOUSE_ALLOC_SITES") != nullptr;

    // Reserved up front: the bookkeeping itself must not allocate while counting.
    std::vector<uint64_t> calls;
    calls.reserve(static_cast<std::size_t>(state.max_iterations));
    const long lines_before = gym.log_lines();
    uint64_t bytes = 0;
    {
        alloccount::Counting counting(sites);
        for (auto _ : state) {
            const alloccount::Totals before = counting.totals();
            gym.frame();
            const alloccount::Totals after = counting.totals();
            calls.push_back(after.calls - before.calls);
            bytes += after.bytes - before.bytes;
        }
        if (sites) counting.print_sites(40);
    }

    uint64_t total = 0, frames_with = 0;
    for (uint64_t c : calls) {
        total += c;
        frames_with += c != 0;
    }
    const double frames = static_cast<double>(calls.size());
    state.counters["allocs_per_frame"] = static_cast<double>(total) / frames;
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / frames;
    state.counters["frames_allocating"] = static_cast<double>(frames_with) / frames;
    state.counters["log_lines_per_frame"] = static_cast<double>(gym.log_lines() - lines_before) / frames;
}
// A minute of play.
BENCHMARK(BM_GymFrameAllocations)->Arg(64)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
