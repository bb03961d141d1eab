#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GymScene.h"
#include "app/runner/scenario/Scenario.h"
#include "platform/log/Log.h"
#include "platform/log/LogFile.h"

namespace {

constexpr double sample_seconds = 600.0;  // resident memory every 10 minutes of play
constexpr int samples = 12;               // two hours
constexpr double flat_share = 0.05;       // after the first sample, within 5% of it
constexpr double ceiling_mb = 64.0;

// Two hours of play with 64 machines, as fast as the machine goes, run as the program runs a
// script: through the scenario runner (which keeps log lines for its expectations) with the
// program's console and file log sinks. Fails when resident memory moves more than 5% after the
// first ten minutes or reaches 64 MB. Each sample goes to stderr.
void BM_Soak(benchmark::State& state) {
    for (auto _ : state) {
        gymbench::Gym gym(static_cast<int>(state.range(0)));
        const auto log_dir = std::filesystem::temp_directory_path() / ("ironhouse_soak_" + std::to_string(::getpid()));
        std::filesystem::create_directories(log_dir);
        gym.engine().log().add_sink(ih::console_sink(ih::LogLevel::Error, /*quiet=*/true));
        gym.engine().log().add_sink(ih::file_sink(log_dir / "ironhouse.log"));

        std::string text;
        for (int i = 0; i < samples; ++i) text += "wait " + std::to_string(static_cast<int>(sample_seconds)) + "\n";
        const ih::ScenarioScript script = ih::parse_scenario_text(text, "soak.scn");

        std::vector<double> rss_mb;
        long workouts_before = 0;
        long frames = 0;
        const long frames_per_sample = std::lround(sample_seconds / gymbench::frame_seconds);
        std::ostringstream report;
        int status = ih::run_scenario(gym.engine(), script, report, [&](double seconds) {
            gym.engine().frame(seconds);
            if (++frames % frames_per_sample != 0) return;
            rss_mb.push_back(static_cast<double>(gymbench::resident_bytes()) / (1024.0 * 1024.0));
            std::fprintf(stderr, "soak %3zu min: %6.2f MB resident, %3zu customers walking, %4ld workouts begun\n",
                         rss_mb.size() * 10, rss_mb.back(), gym.walkers(), gym.workouts() - workouts_before);
            workouts_before = gym.workouts();
        });
        std::error_code ignored;
        std::filesystem::remove_all(log_dir, ignored);
        if (status != 0 || rss_mb.size() != static_cast<std::size_t>(samples)) {
            state.SkipWithError(("the soak script did not run through: " + report.str()).c_str());
            return;
        }

        const double first = rss_mb.front();
        const double high = *std::max_element(rss_mb.begin(), rss_mb.end());
        const double low = *std::min_element(rss_mb.begin(), rss_mb.end());
        const double drift = std::max(high - first, first - low) / first;
        state.counters["rss_10min_MB"] = first;
        state.counters["rss_max_MB"] = high;
        state.counters["rss_end_MB"] = rss_mb.back();
        state.counters["drift_pct"] = drift * 100.0;
        state.counters["log_lines"] = static_cast<double>(gym.log_lines());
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
