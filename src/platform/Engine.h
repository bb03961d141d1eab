#pragma once
// The engine context: one scene, its time, the preferences store and the services. Each test
// makes a fresh one. Everything runs on the thread that calls frame().
//
// One frame, in this order:
//   0. a requested scene load happens (old objects removed, the new scene built, created and
//      activated); advertising events raised before this frame become due;
//   1. components created since the previous frame are started;
//   2. physics: scaled time accumulates; per fixed step of 0.02 s on_physics_step for all, then
//      the navigation crowd moves 0.02 s, then trigger contacts are reported;
//   3. pointer presses go to the topmost active button, then on_frame for all, then the due
//      advertising events reach their handlers;
//   4. timed sequences whose wait is over resume; due delayed calls run; tweens advance;
//   5. the front end draws;
//   6. objects marked for removal are removed.
//
// [SECTIONS] services · objects and copies · lifecycle · frame · scheduling · scene loading
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdsService.h"
#include "platform/analytics/Analytics.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/log/Log.h"
#include "platform/log/Notices.h"
#include "platform/prefs/SaveLock.h"
#include "platform/prefs/Store.h"
#include "platform/scene/LoadingScreen.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Clock.h"
#include "platform/time/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiModel.h"

namespace ih {

class Camera;
class SceneBuild;
class SceneText;

struct EngineConfig {
    std::filesystem::path data_dir;   // store, log file, analytics; empty: in memory, no files
    std::filesystem::path asset_dir;  // scenes are assets/scenes/NAME.json below it
    std::filesystem::path cache_dir;  // what can be made again (navigation meshes); empty: nothing kept
    // What a build made ahead of time (the page ships its font atlas and navigation meshes):
    // read before cache_dir, never written.
    std::filesystem::path prebuilt_dir() const { return asset_dir / "prebuilt"; }
    uint64_t seed = 0;
    bool offline = false;
    bool ads_fill = true;
    // How this platform keeps a second running copy off the save in data_dir; empty: the
    // desktop's FolderLock.
    SaveLockMaker save_lock;
    // On the log before any file is opened (the console), so what opening them says is heard.
    Log::Sink console;
};

class Engine {
public:
    // Registers the platform's own component types; the game registers its own after.
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- services ----
    Log& log() { return log_; }
    // Trouble with this machine's files, said once on the log and kept for the window.
    Notices& notices() { return notices_; }
    Device& device() { return device_; }
    Input& input() { return input_; }
    Store& store() { return *store_; }
    Analytics& analytics() { return *analytics_; }
    AdsService& ads() { return ads_; }
    TypeRegistry& types() { return types_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Tweens& tweens() { return tweens_; }
    UiModel& ui() { return ui_; }
    const EngineConfig& config() const { return config_; }
    SlotTable& slots() { return slots_; }

    float time_scale() const { return clock_.time_scale; }
    // Negative and NaN scales stand time still.
    void set_time_scale(float scale) { clock_.time_scale = scale > 0 ? scale : 0; }

    // ---- objects and copies ----
    // A new, active, empty object (a root when `parent` is null).
    SceneObject& create_object(const std::string& name, SceneObject* parent = nullptr);
    // Adds a component of a registered type; its lifecycle starts at once if the object is active.
    template <class T>
    T& add_component(SceneObject& obj) {
        return static_cast<T&>(add_component(obj, *types_.find<T>()));
    }
    Component& add_component(SceneObject& obj, const TypeInfo& type);

    // Clones `original` (usually a template) with its components and field values; references
    // into the cloned tree are redirected to the copy. An active copy is created and activated
    // inside this call and started before the next frame.
    SceneObject& create_copy(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& create_copy(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                             SceneObject* parent = nullptr);

    // Removal takes effect at the end of the frame, or after `seconds` of scaled time.
    void remove(SceneObject& obj, float seconds = 0.0f);

    // Moves `obj` under `new_parent` (a root when null), keeping its world pose when
    // `keep_world`; activation hooks run if that changes whether it is active in the hierarchy.
    void set_parent(SceneObject& obj, SceneObject* new_parent, bool keep_world = true);

    // Survives scene loads with its state; runs no hooks again. Applies to the object's root.
    void keep_across_loads(SceneObject& obj);

    // Watched transforms that changed since the last take (Transform::watch), each once; `into`
    // is emptied first and keeps its room, so taking allocates nothing. An object that goes
    // takes its transform off the list.
    void take_moved(std::vector<Transform*>& into);
    bool anything_moved() const { return !moved_.empty(); }
    // Counts the takes: a transform marked with the next one is on the list, so a take clears
    // every mark at once, without a look at each transform.
    uint64_t next_moved_take() const { return next_moved_take_; }
    void list_moved(Transform& t) { moved_.push_back(&t); }
    void unlist_moved(Transform& t) { std::erase(moved_, &t); }

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    const std::vector<std::unique_ptr<SceneObject>>& templates() const { return templates_; }
    SceneObject* find_template(const std::string& name) const;
    SceneObject* find_path(const std::string& path) const;
    std::vector<SceneObject*> find_with_tag(const std::string& tag) const;  // active only
    template <class T>
    T* find_component(bool include_inactive = false) const {
        for (auto& root : roots_)
            if (auto* t = root->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    // Live objects copied from `original`.
    int count_copies(const SceneObject& original) const;

    // The most recently activated camera that is active, or null.
    Camera* active_camera() const;

    // ---- lifecycle (called by objects and components) ----
    void hierarchy_activated(SceneObject& obj);
    void hierarchy_deactivated(SceneObject& obj);
    void component_enabled_changed(Component& c);
    // Something that decides which components' frame and physics hooks run, or their order,
    // changed (activation, enabling, starting, parenting, removal): the lists are made again.
    void hook_lists_changed() { ++hook_generation_; }

    // ---- frame ----
    void frame(double real_delta);
    std::function<void()> draw;  // step 5; set by the front end
    uint64_t frame_count() const { return clock_.frame; }

    // ---- scheduling ----
    void start_sequence(Component& owner, Sequence sequence);
    void call_later(Component& owner, const std::string& operation, float seconds);
    void cancel_calls(Component& owner, const std::string& operation);

    // ---- scene loading ----
    // Loads assets/scenes/NAME.json at the start of the next frame.
    void load_scene(const std::string& name);
    // Builds the file and replaces the scene now. Throws SceneError on a bad file, leaving the
    // current scene as it was.
    void load_scene_file(const std::filesystem::path& file);
    std::filesystem::path scene_path(const std::string& name) const;
    const std::string& scene_name() const { return scene_name_; }
    bool scene_load_pending() const { return !pending_scene_.empty(); }
    LoadingScreen& loading_screen() { return loading_screen_; }

    // Engine systems that mirror scene state (physics, navigation) hook in here.
    struct System {
        virtual ~System() = default;
        // After a load attached the new objects, before any of their hooks run.
        virtual void scene_built() {}
        virtual void physics_step(double /*dt*/) {}
        virtual void frame_end() {}
    };
    void add_system(std::unique_ptr<System> system) { systems_.push_back(std::move(system)); }
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Hands a pointer press to the topmost active button under it (window pixels); true if taken.
    bool press_at(glm::vec2 pixel);

    void camera_activated(Camera& camera);

    // For the scene loader: gives a new object or component its handle slot.
    void register_object(SceneObject& obj);
    void register_component(SceneObject& obj, Component& c, const TypeInfo& type);
    // For the scene loader: frees the handle slots of a tree that never went live.
    void release_tree(SceneObject& obj);

private:
    void make_live(SceneObject& obj);
    void ensure_created(Component& c);
    void activate(Component& c);
    void deactivate(Component& c);
    void destroy_now(SceneObject& obj);
    void call_remove_hooks(SceneObject& obj);
    void start_pending();
    void run_physics();
    void run_frame_hooks();
    void run_scheduled();
    void sweep_removals();
    struct HookList {
        std::vector<Component*> components;
        uint64_t generation = 0;
    };
    void refresh(HookList& list, bool TypeInfo::*hook);
    // Keeps `hooked_` true to the component's state: started, enabled, with a frame or physics
    // hook, on a live object active in the hierarchy.
    void update_hooked(Component& c);
    void update_hooked_tree(SceneObject& obj);
    void drop_hooked_tree(SceneObject& obj);
    bool tree_before(const Component& a, const Component& b);
    void replace_scene(SceneBuild& build);

    EngineConfig config_;
    Log log_;
    Notices notices_{log_};
    Device device_;
    Input input_;
    std::unique_ptr<SaveLock> save_lock_;  // before the store, so it is let go only after the store closed
    std::unique_ptr<Store> store_;
    std::unique_ptr<Analytics> analytics_;
    AdsService ads_;
    TypeRegistry types_;
    Clock clock_;
    Tweens tweens_;
    UiModel ui_;
    SlotTable slots_;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> templates_;
    std::vector<std::unique_ptr<System>> systems_;
    std::string scene_name_;
    LoadingScreen loading_screen_{*this};
    std::filesystem::path pending_scene_;
    std::future<std::unique_ptr<SceneText>> pending_text_;  // its file, read ahead

    std::vector<ComponentRef> to_start_;
    std::vector<ComponentRef> start_batch_;
    std::vector<ObjectRef> to_remove_;
    std::vector<Transform*> moved_;
    uint64_t next_moved_take_ = 1;
    struct TimedRemoval {
        ObjectRef object;
        double due;
    };
    std::vector<TimedRemoval> timed_removals_;
    struct Scheduled {
        ComponentRef owner;
        Sequence::Handle handle;
    };
    std::vector<Scheduled> sequences_;
    struct DelayedCall {
        ComponentRef owner;
        std::string operation;
        double due;
        uint64_t after_frame;
    };
    std::vector<DelayedCall> delayed_;
    std::vector<DelayedCall> due_;  // kept, so calls coming due allocate nothing
    // Every component whose frame or physics hook runs, in scene-tree order, kept so as things
    // start, switch on and off, move and go; each hook's list is taken from it after a change.
    // With each its type, so the lists are taken without reaching into the components.
    struct Hooked {
        Component* component;
        const TypeInfo* type;
        bool operator==(const Component* c) const { return component == c; }
    };
    std::vector<Hooked> hooked_;
    std::vector<const SceneObject*> chain_a_, chain_b_;  // scratch of tree_before
    HookList frame_list_;
    HookList physics_list_;
    uint64_t hook_generation_ = 1;
    struct CameraStamp {
        Ref<Camera> camera;
        uint64_t stamp;
    };
    std::vector<CameraStamp> cameras_;
    uint64_t camera_stamp_ = 0;
};

// Registers the engine's own component types (UI, visuals, tweens, physics, navigation...).
void register_platform_types(TypeRegistry& types);
// Adds the engine's systems (navigation, then physics) to a new engine.
void install_platform_systems(Engine& engine);

}  // namespace ih
