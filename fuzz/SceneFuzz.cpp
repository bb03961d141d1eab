// Scene text from the fuzzer: a SceneError is the only acceptable way to refuse it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One engine for the whole run, as a game keeps one across loads; the builds below never go live.
    static ih::Engine* engine = [] {
        auto* e = new ih::Engine();
        register_game_types(e->types());
        return e;
    }();
    try {
        auto build = ih::SceneBuild::from_text(*engine, std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const ih::SceneError&) {
    }
    return 0;
}
