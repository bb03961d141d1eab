#include <benchmark/benchmark.h>
#include <imgui.h>

#include "app/render/Fonts.h"
#include "app/render/LabelText.h"
#include "platform/log/Log.h"

namespace {

using namespace ih;

const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The atlas the window builds at start-up (on the CPU; the upload is not counted).
void BM_FontAtlasFirstBuild(benchmark::State& state) {
    for (auto _ : state) {
        ImGui::CreateContext();
        Log log;
        Fonts fonts;
        fonts.load(dejavu, log);
        benchmark::DoNotOptimize(fonts.atlas().Build());
        ImGui::DestroyContext();
    }
}
BENCHMARK(BM_FontAtlasFirstBuild)->Unit(benchmark::kMillisecond);

// The one-off rebuild when a label first shows Cyrillic.
void BM_FontAtlasAddsAScript(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ImGui::CreateContext();
        Log log;
        Fonts fonts;
        fonts.load(dejavu, log);
        fonts.atlas().Build();
        fonts.drawable("Железо");
        state.ResumeTiming();
        fonts.add_requested_scripts();
        benchmark::DoNotOptimize(fonts.atlas().Build());
        state.PauseTiming();
        ImGui::DestroyContext();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FontAtlasAddsAScript)->Unit(benchmark::kMillisecond);

// What the sign does each frame with a stored name of the given length: bounded, whatever it is.
void BM_SignLabelOfALongName(benchmark::State& state) {
    ImGui::CreateContext();
    Log log;
    Fonts fonts;
    fonts.load(dejavu, log);
    fonts.atlas().Build();
    ImFont* font = fonts.largest();
    auto measure = [font](std::string_view s) {
        return font->CalcTextSizeA(font->FontSize, 1e30f, 0.0f, s.data(), s.data() + s.size()).x;
    };
    std::string name;
    while (name.size() < static_cast<size_t>(state.range(0))) name += "Iron House ";
    for (auto _ : state) {
        auto runs = parse_markup(fonts.drawable(label_prefix(name)), Color{1, 1, 1, 1});
        benchmark::DoNotOptimize(fit_line(runs, 600.0f, 0.5f, measure));
    }
    ImGui::DestroyContext();
}
BENCHMARK(BM_SignLabelOfALongName)->Arg(24)->Arg(1 << 20)->Arg(64 << 20);

}  // namespace
