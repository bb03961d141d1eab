#pragma once
// Helpers shared by the game's behaviour tests: an engine that knows the game's types, frames
// at the headless frame length, scenes from text, and counting what was sent or logged.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "support/TestSupport.h"

namespace game_test {

inline constexpr double frame_length = 1.0 / 60.0;

inline std::filesystem::path gym_scene() { return std::filesystem::path(IRONHOUSE_ASSET_DIR) / "scenes/gym.json"; }
inline std::filesystem::path test_scene(const std::string& file) {
    return std::filesystem::path(IRONHOUSE_TEST_DIR) / "scenes" / file;
}

inline void run_frames(ih::Engine& engine, double seconds) {
    long frames = std::lround(seconds / frame_length);
    for (long i = 0; i < frames; ++i) engine.frame(frame_length);
}

// The engine reads scenes only from files, so small test scenes go through a temporary one.
inline void load_scene_text(ih::Engine& engine, const std::string& text) {
    ih::test::TempDir dir;
    std::filesystem::path file = dir.path() / "scene.json";
    ih::test::write_file(file, text);
    engine.load_scene_file(file);
}

inline long count_events(ih::Engine& engine, const std::string& name) {
    const auto& events = engine.analytics().events();
    return std::count_if(events.begin(), events.end(), [&](const ih::AnalyticsEvent& e) { return e.name == name; });
}

inline long count_lines(const ih::LogCapture& capture, ih::LogLevel level, const std::string& text) {
    auto lines = capture.lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const ih::LogLine& l) { return l.level == level && l.text == text; });
}

inline bool active(ih::Engine& engine, const std::string& path) {
    ih::SceneObject* o = engine.find_path(path);
    return o && o->active_self();
}

}  // namespace game_test
