// A bare Detour crowd of the same agents on the same mesh as a running gym: what the headless
// gym frame (BM_GymFrame) would cost if walking were all it did. The gym runs its minute, then
// every customer on its crowd is copied into a plain dtCrowd with the game's crowd settings
// and walks to the same destination; one that arrives turns back to where it was copied from,
// so as many walk as in the gym. Steps are the engine's fixed 0.02 s under 60 frames a second,
// and the time is per frame, to set beside BM_GymFrame's mean.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "GymScene.h"
#include "platform/navigation/DetourSettings.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationSystem.h"

namespace {

struct Walker {
    glm::vec3 from, to;
    dtCrowdAgentParams params;
};

// With the game's crowd settings, so the difference is what the game adds.
dtCrowdAgentParams params_of(const ih::NavAgent& a) {
    return ih::detour_agent_params({a.radius, a.height, a.speed, a.acceleration}, a.speed);
}

std::vector<Walker> walkers_of(ih::Engine& engine) {
    std::vector<Walker> out;
    std::function<void(ih::SceneObject&)> walk = [&](ih::SceneObject& o) {
        if (auto* a = o.get_component<ih::NavAgent>(); a && a->on_crowd() && a->walking())
            out.push_back({o.transform().position(), a->destination(), params_of(*a)});
        for (auto& c : o.children()) walk(*c);
    };
    for (auto& root : engine.roots()) walk(*root);
    return out;
}

void BM_BareCrowd(benchmark::State& state) {
    gymbench::Gym gym(static_cast<int>(state.range(0)));
    gym.run(60.0);
    const ih::NavMesh* mesh = ih::navigation(gym.engine()).mesh();
    if (!mesh) {
        state.SkipWithError("the gym has no navigation mesh");
        return;
    }
    const std::vector<Walker> walkers = walkers_of(gym.engine());
    const int count = static_cast<int>(walkers.size());

    ih::DetourCrowdPtr crowd = ih::make_detour_crowd(std::max(count, 1), *mesh);
    if (!crowd) {
        state.SkipWithError("Detour could not set up the crowd");
        return;
    }
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    const float extents[3] = {0.5f, 1.0f, 0.5f};
    auto send = [&](int slot, glm::vec3 target) {
        const float p[3] = {target.x, target.y, target.z};
        float on_mesh[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(p, extents, crowd->getFilter(0), &ref, on_mesh);
        if (ref) crowd->requestMoveTarget(slot, ref, on_mesh);
    };
    std::vector<int> slots;
    std::vector<bool> inbound(walkers.size(), true);
    for (const Walker& w : walkers) {
        const float p[3] = {w.from.x, w.from.y, w.from.z};
        slots.push_back(crowd->addAgent(p, &w.params));
        if (slots.back() >= 0) send(slots.back(), w.to);
    }
    auto turn_arrived = [&] {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            if (slots[i] < 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(slots[i]);
            const glm::vec3 goal = inbound[i] ? walkers[i].to : walkers[i].from;
            const glm::vec3 at{ag->npos[0], ag->npos[1], ag->npos[2]};
            if (glm::distance(glm::vec2(at.x, at.z), glm::vec2(goal.x, goal.z)) > 1.0f) continue;
            inbound[i] = !inbound[i];
            send(slots[i], inbound[i] ? walkers[i].to : walkers[i].from);
        }
    };

    constexpr double step = 0.02;
    double accumulated = 0.0;
    long steps = 0;
    for (auto _ : state) {
        accumulated += gymbench::frame_seconds;
        while (accumulated >= step) {
            accumulated -= step;
            crowd->update(static_cast<float>(step), nullptr);
            ++steps;
            state.PauseTiming();
            turn_arrived();
            state.ResumeTiming();
        }
    }
    state.counters["walkers"] = count;
    state.counters["steps"] = static_cast<double>(steps);
}
// As BM_GymFrame: 20 s of play at 64 and 256 machines, 20 s for the big gyms.
BENCHMARK(BM_BareCrowd)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
