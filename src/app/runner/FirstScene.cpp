/*
 * Turns the --scene text into one of three loads: the start-up scene when it is empty, a scene
 * file, or a scene the engine finds by name. Each path is looked up on disk before the engine is
 * asked for it, so a return of 2 means no load was requested.
 */
#include "app/runner/FirstScene.h"

#include <iostream>

#include "platform/Engine.h"

namespace ih {

int load_first_scene(Engine& engine, const Options& options, bool script, const std::function<void()>& before_file_load) {
    std::string scene = options.scene;
    std::error_code ec;
    if (scene.empty()) {
        if (script) return 0;  // the script loads its own scenes
        // The consent panel comes first; it loads the gym behind the loading screen.
        scene = "startup";
        // With an error_code the lookup does not throw, so a path that cannot be examined counts
        // as missing.
        if (!std::filesystem::exists(engine.scene_path(scene), ec)) {
            std::cerr << "ironhouse: the start-up scene " << engine.scene_path(scene).string()
                      << " is missing; reinstall the game or point --assets at its assets\n";
            return 2;
        }
        engine.load_scene(scene);
        return 0;
    }
    // The length test guards substr, which would throw on a shorter name. "gym.json" and
    // "rooms/gym" are taken as files, "gym" as a name.
    bool is_file = scene.size() > 5 && scene.substr(scene.size() - 5) == ".json";
    if (is_file || scene.find('/') != std::string::npos) {
        if (!std::filesystem::is_regular_file(scene, ec)) {
            std::cerr << "ironhouse: --scene: no scene file " << scene << '\n';
            return 2;
        }
        // Runs only once the file is known to exist; the callback may be empty, and calling an
        // empty one would throw.
        if (before_file_load) before_file_load();
        engine.load_scene_file(scene);
        return 0;
    }
    if (!std::filesystem::exists(engine.scene_path(scene), ec)) {
        std::cerr << "ironhouse: --scene: no scene named \"" << scene << "\" (looked for " << engine.scene_path(scene).string() << ")\n";
        return 2;
    }
    engine.load_scene(scene);
    return 0;
}

}  // namespace ih
