#include <benchmark/benchmark.h>

#include "platform/Engine.h"

namespace {

using namespace ih;

class Spinner : public Component {
public:
    static constexpr const char* type_name = "Spinner";
    static void describe(Describe<Spinner>&) {}
    void on_frame() override { ++turns; }
    int turns = 0;
};

// One whole frame of a scene the size of a busy gym: 1000 objects, one component each, in rows
// under a few parents as a scene file would group them.
void BM_FrameStep(benchmark::State& state) {
    Engine engine;
    engine.types().add<Spinner>();
    const int objects = static_cast<int>(state.range(0));
    for (int row = 0; row < objects / 50; ++row) {
        SceneObject& parent = engine.create_object("Row" + std::to_string(row));
        for (int i = 0; i < 50; ++i) {
            SceneObject& obj = engine.create_object("Kit" + std::to_string(i), &parent);
            obj.transform().set_local_position({float(i), 0.0f, float(row)});
            engine.add_component<Spinner>(obj);
        }
    }
    engine.frame(1.0 / 60.0);  // starts them
    for (auto _ : state) engine.frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_FrameStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
