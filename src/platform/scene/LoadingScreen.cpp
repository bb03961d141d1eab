/*
 * Passes scene loads on to the engine and keeps no load state itself, so progress has just two
 * values.
 */
#include "platform/scene/LoadingScreen.h"

#include "platform/Engine.h"

namespace ih {

LoadingScreen& LoadingScreen::active(Engine& engine) { return engine.loading_screen(); }

void LoadingScreen::load_scene(const std::string& name) { engine_.load_scene(name); }

float LoadingScreen::progress() const { return engine_.scene_load_pending() ? 0.0f : 1.0f; }

}  // namespace ih
