/*
 * Splits the time since program load into named phases and turns them into one line of text. One
 * shared Timeline holds the state: mark() closes a phase, carve() moves part of the running phase
 * to another name, and finish() freezes the lot, after which both do nothing.
 */
#include "app/desktop/StartupTimes.h"

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace ih {

namespace {

using clock = std::chrono::steady_clock;

// `last` is initialised from `loaded`, so `loaded` must stay declared first.
struct Timeline {
    clock::time_point loaded = clock::now();  // static initialisation: as the program loads
    clock::time_point last = loaded;
    std::vector<std::pair<std::string, double>> phases;
    double carved = 0.0;
    bool finished = false;
};

Timeline& timeline() {
    static Timeline t;
    return t;
}

// Made at load time, not on the first mark.
const bool started_at_load = (timeline(), true);

}  // namespace

void StartupTimes::mark(const char* phase) {
    Timeline& t = timeline();
    if (t.finished) return;
    clock::time_point now = clock::now();
    // Carved time already stands under its own name, so it comes off here: 100 ms elapsed with 30
    // ms carved adds 70 ms.
    double seconds = std::chrono::duration<double>(now - t.last).count() - t.carved;
    t.last = now;
    t.carved = 0.0;
    // A repeated name adds to its first entry, keeping the order of first use.
    for (auto& [name, total] : t.phases)
        if (name == phase) {
            total += seconds;
            return;
        }
    t.phases.emplace_back(phase, seconds);
}

void StartupTimes::carve(const char* phase, double seconds) {
    Timeline& t = timeline();
    if (t.finished) return;
    t.carved += seconds;
    for (auto& [name, total] : t.phases)
        if (name == phase) {
            total += seconds;
            return;
        }
    t.phases.emplace_back(phase, seconds);
}

std::string StartupTimes::finish() {
    Timeline& t = timeline();
    (void)started_at_load;
    t.finished = true;
    auto ms = [](double s) { return std::to_string(std::lround(s * 1000.0)) + " ms"; };
    // The total runs to the last mark, not to this call.
    std::string text = "Start-up: first frame after " + ms(std::chrono::duration<double>(t.last - t.loaded).count()) + " (";
    for (size_t i = 0; i < t.phases.size(); ++i)
        text += (i ? ", " : "") + t.phases[i].first + " " + ms(t.phases[i].second);
    return text + ")";
}

bool StartupTimes::finished() { return timeline().finished; }

}  // namespace ih
