#include <benchmark/benchmark.h>

#include <string>

#include "platform/Engine.h"
#include "platform/scene/SceneLoader.h"

namespace {

// A scene file far past the object limit, refused: the time it takes should grow with the
// file's size, not with its square. The argument is the number of objects in the file.
void BM_RefuseHugeScene(benchmark::State& state) {
    std::string text = "{\"name\": \"huge\", \"objects\": [";
    for (int64_t i = 0; i < state.range(0); ++i) text += (i ? ", " : "") + std::string("{\"name\": \"O") + std::to_string(i) + "\"}";
    text += "]}";
    ih::Engine engine;
    for (auto _ : state) {
        try {
            ih::SceneBuild::from_text(engine, text, "huge.json");
            state.SkipWithError("the scene was not refused");
        } catch (const ih::SceneError&) {
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RefuseHugeScene)->RangeMultiplier(4)->Range(12500, 200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
