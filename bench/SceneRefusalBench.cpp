#include <benchmark/benchmark.h>

#include <string>

#include "platform/Engine.h"
#include "platform/scene/SceneLoader.h"

namespace {

// A scene file past the object limit (20,000), refused: the time it takes should grow with the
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
BENCHMARK(BM_RefuseHugeScene)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
