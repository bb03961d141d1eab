#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMesh.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A 40 x 30 m gym floor: a partition wall with two openings, rows of machines, pillars.
std::unique_ptr<ih::NavMesh> gym_floor() {
    ih::NavBuildInput in;
    in.surfaces.push_back({{0, -0.1f, 0}, {20, 0.1f, 15}});
    in.obstacles.push_back({{-12, 1.5f, 5}, {8, 1.5f, 0.1f}});  // partition, openings at x -4..-2 and 14..20
    in.obstacles.push_back({{6, 1.5f, 5}, {8, 1.5f, 0.1f}});
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col)
            in.obstacles.push_back(
                {{-16.0f + 4.5f * static_cast<float>(col), 0.7f, -11.0f + 5.0f * static_cast<float>(row)},
                 {0.5f, 0.7f, 1.0f}});
    for (float x : {-10.0f, 0.0f, 10.0f}) in.obstacles.push_back({{x, 1.5f, 10}, {0.3f, 1.5f, 0.3f}});
    std::string error;
    auto mesh = ih::NavMesh::bake(in, {}, &error);
    if (!mesh) throw std::runtime_error(error);
    return mesh;
}

// Same stream on every run, so every run walks the same routes.
struct Lcg {
    uint32_t s;
    float next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    glm::vec3 point() { return {next(-19.5f, 19.5f), 0.0f, next(-14.5f, 14.5f)}; }
};

void BM_CrowdStep(benchmark::State& state) {
    static const std::unique_ptr<ih::NavMesh> mesh = gym_floor();
    const int count = static_cast<int>(state.range(0));
    ih::NavCrowd crowd(*mesh);
    Lcg rng{12345};
    std::vector<ih::AgentId> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(crowd.add(rng.point(), {}));
        crowd.set_destination(ids.back(), rng.point());
    }
    auto retarget = [&] {
        for (ih::AgentId id : ids)
            if (!crowd.walking(id)) crowd.set_destination(id, rng.point());
    };
    // Past the first burst of path requests, into steady walking.
    for (int i = 0; i < 100; ++i) {
        crowd.step(0.02f);
        retarget();
    }
    for (auto _ : state) {
        crowd.step(0.02f);
        state.PauseTiming();
        retarget();
        state.ResumeTiming();
    }
    // Inverted rate: CPU seconds per agent per step (shown with a unit prefix, u = microseconds).
    state.counters["per_agent"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdStep)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
