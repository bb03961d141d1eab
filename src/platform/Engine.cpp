#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/Threads.h"
#include "platform/prefs/FolderLock.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"
#include "platform/visual/Camera.h"

namespace ih {

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), device_(log_, config_.seed), tweens_(clock_) {
    device_.offline_forced = config_.offline;
    ads_.fill = config_.ads_fill;
    if (config_.asset_dir.empty()) config_.asset_dir = IRONHOUSE_ASSET_DIR;
    if (config_.console) log_.add_sink(std::move(config_.console));
    if (config_.data_dir.empty()) {
        store_ = Store::open(":memory:");
        analytics_ = std::make_unique<Analytics>();
    } else {
        save_lock_ = config_.save_lock ? config_.save_lock() : std::make_unique<FolderLock>();
        if (!save_lock_->take(config_.data_dir))
            throw StoreError("the data folder '" + config_.data_dir.string() +
                             "' is in use by another running copy of the game; close that copy first");
        store_ = Store::open(config_.data_dir / "prefs.sqlite");
        analytics_ = std::make_unique<Analytics>(config_.data_dir / "analytics.jsonl",
                                                 [this](const std::string& why) { notices_.say(why); });
    }
    register_platform_types(types_);
    install_platform_systems(*this);
}

Engine::~Engine() {
    // Coroutine frames first: their locals may hold handles into the scene.
    for (auto& s : sequences_) s.handle.destroy();
    sequences_.clear();
    for (auto& root : roots_) release_tree(*root);
    for (auto& t : templates_) release_tree(*t);
    roots_.clear();
    templates_.clear();
    systems_.clear();
}

// ---- scene loading ------------------------------------------------------------------------

std::filesystem::path Engine::scene_path(const std::string& name) const {
    return config_.asset_dir / "scenes" / (name + ".json");
}

void Engine::load_scene(const std::string& name) {
    pending_scene_ = scene_path(name);
    // Read and parsed in the background while the frames before the load go on (the loading
    // screen's among them); a file that cannot be read says so when the load takes it.
    pending_text_ = in_background([file = pending_scene_] { return SceneText::read(file); });
}

// The build finishes before anything is replaced, so an exception from it leaves the current scene
// untouched.
void Engine::load_scene_file(const std::filesystem::path& file) {
    auto build = SceneBuild::from_file(*this, file);
    replace_scene(*build);
}

// Works on handles rather than pointers, since a hook may remove objects; each is looked up again
// before use.
void Engine::replace_scene(SceneBuild& build) {
    std::vector<ObjectRef> old;
    for (auto& root : roots_)
        if (!root->survives_loads_) old.push_back(root->ref());
    // The whole scene goes inactive before any of it is removed, so what a deactivation hook
    // reaches for is still there.
    for (auto& ref : old)
        if (SceneObject* obj = ref.get(); obj && obj->live_ && obj->active_in_hierarchy()) hierarchy_deactivated(*obj);
    for (auto& ref : old)
        if (SceneObject* obj = ref.get()) destroy_now(*obj);
    for (auto& t : templates_) release_tree(*t);
    templates_.clear();
    to_remove_.clear();

    scene_name_ = build.name;
    templates_ = std::move(build.templates);
    // Surviving roots stay in front: with 1 survivor and 3 new roots, the new ones are indices 1
    // to 3.
    std::size_t first_new = roots_.size();
    for (auto& root : build.roots) roots_.push_back(std::move(root));
    build.roots.clear();
    std::vector<ObjectRef> fresh;
    for (std::size_t i = first_new; i < roots_.size(); ++i) fresh.push_back(roots_[i]->ref());
    for (auto& s : systems_) s->scene_built();
    for (auto& ref : fresh)
        if (SceneObject* obj = ref.get()) make_live(*obj);
    // A second pass, so activation begins only after every new tree has been made live.
    for (auto& ref : fresh)
        if (SceneObject* obj = ref.get()) hierarchy_activated(*obj);
}

}  // namespace ih
