#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GymScene.h"

namespace {

constexpr double sample_seconds = 600.0;  // resident memory every 10 minutes of play
constexpr int samples = 12;               // two hours
constexpr double flat_share = 0.05;       // after the first sample, within 5% of it
constexpr double ceiling_mb = 64.0;

// Two hours of play with 64 machines, as fast as the machine goes; fails when resident memory
// moves more than 5% after the first ten minutes or reaches 64 MB. Each sample goes to stderr.
void BM_Soak(benchmark::State& state) {
    for (auto _ : state) {
        gymbench::Gym gym(static_cast<int>(state.range(0)));
        std::vector<double> rss_mb;
        long workouts_before = 0;
        for (int i = 1; i <= samples; ++i) {
            gym.run(sample_seconds);
            rss_mb.push_back(static_cast<double>(gymbench::resident_bytes()) / (1024.0 * 1024.0));
            std::fprintf(stderr, "soak %3d min: %6.2f MB resident, %3zu customers walking, %4ld workouts begun\n",
                         i * 10, rss_mb.back(), gym.walkers(), gym.workouts() - workouts_before);
            workouts_before = gym.workouts();
        }

        const double first = rss_mb.front();
        const double high = *std::max_element(rss_mb.begin(), rss_mb.end());
        const double low = *std::min_element(rss_mb.begin(), rss_mb.end());
        const double drift = std::max(high - first, first - low) / first;
        state.counters["rss_10min_MB"] = first;
        state.counters["rss_max_MB"] = high;
        state.counters["rss_end_MB"] = rss_mb.back();
        state.counters["drift_pct"] = drift * 100.0;
        if (drift > flat_share) state.SkipWithError("resident memory is not flat after the first 10 minutes");
        else if (high >= ceiling_mb) state.SkipWithError("resident memory reached 64 MB");
    }
}

// Minutes of wall time: registered only when IRONHOUSE_SOAK is set (scripts/soak sets it).
[[maybe_unused]] const bool soak_registered = [] {
    if (std::getenv("IRONHOUSE_SOAK"))
        benchmark::RegisterBenchmark("BM_Soak", BM_Soak)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond);
    return true;
}();

}  // namespace
