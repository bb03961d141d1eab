#pragma once
// The scene loader with its loading screen: a load asked for here happens at the start of the
// next frame, and the front end draws the loading screen (a progress bar over a full-screen
// panel) while one is pending. One loader per engine.
#include <string>

namespace ih {

class Engine;

class LoadingScreen {
public:
    static LoadingScreen& active(Engine& engine);

    void load_scene(const std::string& name);
    // 0 while a load waits, 1 once the scene is in.
    float progress() const;

private:
    explicit LoadingScreen(Engine& engine) : engine_(engine) {}
    friend class Engine;
    Engine& engine_;
};

}  // namespace ih
