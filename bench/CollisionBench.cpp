#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/physics/CollisionWorld.h"

namespace {

using namespace ih;

// A 40 x 30 m gym floor with 300 pieces of kit on it, from dumbbells to racks, on four layers.
std::vector<ColliderId> fill_gym(CollisionWorld& world, std::mt19937& rng) {
    std::uniform_real_distribution<float> x(-20, 20), z(-15, 15), size(0.3f, 2.0f), turn(0, 6.2832f);
    std::uniform_int_distribution<int> layer(0, 3);
    std::vector<ColliderId> ids;
    for (int i = 0; i < 300; ++i) {
        BoxDesc d;
        d.size = {size(rng), size(rng), size(rng)};
        d.layer = layer(rng);
        Pose p{{x(rng), d.size.y * 0.5f, z(rng)}, glm::angleAxis(turn(rng), glm::vec3(0, 1, 0)), glm::vec3(1)};
        ids.push_back(world.add_box(d, p));
    }
    return ids;
}

// One centre-of-screen ray per iteration from a player walking the floor; the argument is
// the reach in metres (arm's length, or across the room).
void BM_CentreRay(benchmark::State& state) {
    CollisionWorld world;
    std::mt19937 rng(7);
    fill_gym(world, rng);
    std::uniform_real_distribution<float> x(-20, 20), z(-15, 15), yaw(0, 6.2832f), pitch(-0.6f, 0.2f);
    std::vector<Pose> cameras;
    for (int i = 0; i < 256; ++i) {
        glm::quat r = glm::angleAxis(yaw(rng), glm::vec3(0, 1, 0)) * glm::angleAxis(pitch(rng), glm::vec3(1, 0, 0));
        cameras.push_back({{x(rng), 1.7f, z(rng)}, r, glm::vec3(1)});
    }
    const float reach = float(state.range(0));
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        Ray ray = screen_point_ray(cameras[i++ % cameras.size()], 60, 0.1f, 1920, 1080, 960, 540);
        auto hit = world.raycast(ray.origin, ray.direction, reach, ~0u);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(BM_CentreRay)->Arg(3)->Arg(100);

// One physics step's trigger update: a few zones, a tenth of the kit moved each step.
void BM_TriggerStep(benchmark::State& state) {
    CollisionWorld world;
    std::mt19937 rng(11);
    std::vector<ColliderId> kit = fill_gym(world, rng);
    for (int i = 0; i < 8; ++i) {
        BoxDesc zone;
        zone.size = {6, 3, 6};
        zone.trigger = true;
        world.add_box(zone, {{-15.0f + 10.0f * float(i % 4), 1.5f, i < 4 ? -7.0f : 7.0f}, {1, 0, 0, 0}, glm::vec3(1)});
    }
    std::uniform_real_distribution<float> x(-20, 20), z(-15, 15);
    size_t next = 0;
    for (auto _ : state) {
        for (int m = 0; m < 30; ++m)
            world.set_pose(kit[next++ % kit.size()], {{x(rng), 0.5f, z(rng)}, {1, 0, 0, 0}, glm::vec3(1)});
        benchmark::DoNotOptimize(world.update_triggers());
    }
}
BENCHMARK(BM_TriggerStep);

}  // namespace
