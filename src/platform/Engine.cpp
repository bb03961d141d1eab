#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"
#include "platform/visual/Camera.h"

namespace ih {

// Time comparisons forgive rounding: accumulated frame lengths (120 x 1/60 is not exactly 2) and
// delays given as floats (6.3f is 6.3000002). A tenth of a millisecond is far below a frame.
static constexpr double time_epsilon = 1e-4;

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), device_(log_, config_.seed), tweens_(clock_) {
    device_.offline_forced = config_.offline;
    ads_.fill = config_.ads_fill;
    if (config_.asset_dir.empty()) config_.asset_dir = IRONHOUSE_ASSET_DIR;
    if (config_.data_dir.empty()) {
        store_ = Store::open(":memory:");
        analytics_ = std::make_unique<Analytics>();
    } else {
        store_ = Store::open(config_.data_dir / "prefs.sqlite");
        analytics_ = std::make_unique<Analytics>(config_.data_dir / "analytics.jsonl");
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

// ---- objects and copies -------------------------------------------------------------------

void Engine::register_object(SceneObject& obj) {
    obj.table_ = &slots_;
    obj.slot_ = slots_.allocate(&obj);
}

void Engine::register_component(SceneObject& obj, Component& c, const TypeInfo& type) {
    c.engine_ = this;
    c.object_ = &obj;
    c.type_ = &type;
    c.table_ = &slots_;
    c.slot_ = slots_.allocate(static_cast<Component*>(&c));
}

SceneObject& Engine::create_object(const std::string& name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, name);
    SceneObject& ref = *obj;
    register_object(ref);
    ref.parent_ = parent;
    ref.live_ = parent ? parent->live_ : true;
    ref.template_ = parent && parent->template_;
    if (parent) parent->children_.push_back(std::move(obj));
    else roots_.push_back(std::move(obj));
    return ref;
}

Component& Engine::add_component(SceneObject& obj, const TypeInfo& type) {
    auto c = type.create();
    Component& ref = *c;
    register_component(obj, ref, type);
    obj.components_.push_back(std::move(c));
    if (obj.live_ && obj.active_in_hierarchy()) {
        ensure_created(ref);
        if (ref.enabled_ && obj.active_in_hierarchy()) activate(ref);
    }
    return ref;
}

namespace {

struct CopyTable : CopyMap {
    std::unordered_map<uint32_t, std::pair<SlotTable::Id, SlotTable::Id>> objects;     // index -> (from, to)
    std::unordered_map<uint32_t, std::pair<SlotTable::Id, SlotTable::Id>> components;
    const SlotTable* table = nullptr;

    static SlotTable::Id lookup(const std::unordered_map<uint32_t, std::pair<SlotTable::Id, SlotTable::Id>>& map,
                                SlotTable::Id id, bool& found) {
        auto it = map.find(id.index);
        found = it != map.end() && it->second.first.generation == id.generation;
        return found ? it->second.second : id;
    }
    ObjectRef map_object(const ObjectRef& original) const override {
        if (original.table() != table) return original;
        bool found = false;
        auto id = lookup(objects, original.id(), found);
        return found ? ObjectRef(table, id) : original;
    }
    ComponentRef map_component(const ComponentRef& original) const override {
        if (original.table() != table) return original;
        bool found = false;
        auto id = lookup(components, original.id(), found);
        return found ? ComponentRef(table, id) : original;
    }
};

}  // namespace

SceneObject& Engine::create_copy(const SceneObject& original, SceneObject* parent) {
    CopyTable map;
    map.table = &slots_;
    std::vector<std::pair<const Component*, Component*>> pairs;

    // Clone the tree first, so every reference into it can be redirected.
    std::function<std::unique_ptr<SceneObject>(const SceneObject&, SceneObject*)> clone =
        [&](const SceneObject& src, SceneObject* new_parent) {
            auto obj = std::make_unique<SceneObject>(*this, src.name);
            register_object(*obj);
            obj->tag = src.tag;
            obj->layer = src.layer;
            obj->active_ = src.active_;
            obj->parent_ = new_parent;
            obj->transform_.set_local_position(src.transform_.local_position());
            obj->transform_.set_local_rotation(src.transform_.local_rotation());
            obj->transform_.set_local_scale(src.transform_.local_scale());
            map.objects[src.slot_.index] = {src.slot_, obj->slot_};
            for (auto& sc : src.components_) {
                auto c = sc->type_->create();
                register_component(*obj, *c, *sc->type_);
                c->enabled_ = sc->enabled_;
                map.components[sc->slot_.index] = {sc->slot_, c->slot_};
                pairs.emplace_back(sc.get(), c.get());
                obj->components_.push_back(std::move(c));
            }
            for (auto& child : src.children_) obj->children_.push_back(clone(*child, obj.get()));
            return obj;
        };
    auto copy = clone(original, parent);
    for (auto& [src, dst] : pairs)
        for (auto& field : src->type_->fields) field.copy(*src, *dst, map);

    SceneObject& ref = *copy;
    ref.copied_from_ = original.ref();
    if (parent) parent->children_.push_back(std::move(copy));
    else roots_.push_back(std::move(copy));
    if (!parent || parent->live_) {
        make_live(ref);
        if (ref.active_in_hierarchy()) hierarchy_activated(ref);
    }
    return ref;
}

SceneObject& Engine::create_copy(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                                 SceneObject* parent) {
    // Placed before its hooks run, as if authored there: copied inactive, moved, then activated.
    SceneObject& source = const_cast<SceneObject&>(original);
    bool was_active = source.active_;
    source.active_ = false;
    SceneObject& copy = create_copy(original, parent);
    source.active_ = was_active;
    copy.transform().set_position(position);
    copy.transform().set_rotation(rotation);
    copy.set_active(was_active);
    return copy;
}

void Engine::remove(SceneObject& obj, float seconds) {
    if (seconds > 0.0f) {
        timed_removals_.push_back({obj.ref(), clock_.scaled + seconds});
        return;
    }
    if (obj.removing_) return;
    obj.removing_ = true;
    to_remove_.push_back(obj.ref());
}

void Engine::set_parent(SceneObject& obj, SceneObject* new_parent, bool keep_world) {
    if (obj.parent_ == new_parent) return;
    for (SceneObject* p = new_parent; p; p = p->parent_)
        if (p == &obj) return;  // would make a cycle
    glm::vec3 position = obj.transform_.position();
    glm::quat rotation = obj.transform_.rotation();
    bool was_active = obj.live_ && obj.active_in_hierarchy();
    auto& from = obj.parent_ ? obj.parent_->children_ : roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &obj; });
    if (it == from.end()) return;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from.erase(it);
    obj.parent_ = new_parent;
    (new_parent ? new_parent->children_ : roots_).push_back(std::move(owned));
    if (keep_world) {
        obj.transform_.set_position(position);
        obj.transform_.set_rotation(rotation);
    }
    bool now_active = obj.live_ && obj.active_in_hierarchy();
    if (was_active && !now_active) hierarchy_deactivated(obj);
    if (!was_active && now_active) hierarchy_activated(obj);
}

void Engine::keep_across_loads(SceneObject& obj) {
    SceneObject* root = &obj;
    while (root->parent_) root = root->parent_;
    root->survives_loads_ = true;
}

SceneObject* Engine::find_template(const std::string& name) const {
    for (auto& t : templates_)
        if (t->name == name) return t.get();
    return nullptr;
}

SceneObject* Engine::find_path(const std::string& path) const {
    std::string first = path.substr(0, path.find('/'));
    for (auto& root : roots_) {
        if (root->name != first) continue;
        if (first.size() == path.size()) return root.get();
        if (auto* found = root->find_path(path.substr(first.size() + 1))) return found;
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::find_with_tag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.active_in_hierarchy()) return;
        if (o.tag == tag) out.push_back(&o);
        for (auto& c : o.children_) walk(*c);
    };
    for (auto& root : roots_) walk(*root);
    return out;
}

int Engine::count_copies(const SceneObject& original) const {
    int n = 0;
    ObjectRef target = original.ref();
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        if (o.copied_from_ == target && !o.removing_) ++n;
        for (auto& c : o.children_) walk(*c);
    };
    for (auto& root : roots_) walk(*root);
    return n;
}

void Engine::camera_activated(Camera& camera) {
    cameras_.push_back({camera.ref_as<Camera>(), ++camera_stamp_});
}

Camera* Engine::active_camera() const {
    Camera* best = nullptr;
    uint64_t best_stamp = 0;
    for (auto& entry : cameras_) {
        Camera* cam = entry.camera.get();
        if (cam && cam->is_active_and_enabled() && entry.stamp >= best_stamp) {
            best = cam;
            best_stamp = entry.stamp;
        }
    }
    return best;
}

// ---- lifecycle ----------------------------------------------------------------------------

void Engine::make_live(SceneObject& obj) {
    obj.live_ = true;
    for (auto& c : obj.children_) make_live(*c);
}

void Engine::ensure_created(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    to_start_.push_back(c.ref());
    c.on_create();
}

void Engine::activate(Component& c) {
    if (c.activated_) return;
    c.activated_ = true;
    c.on_activate();
}

void Engine::deactivate(Component& c) {
    if (!c.activated_) return;
    c.activated_ = false;
    c.on_deactivate();
}

void Engine::hierarchy_activated(SceneObject& obj) {
    if (!obj.live_ || !obj.active_in_hierarchy()) return;
    ObjectRef self = obj.ref();
    // Index loops: a hook may add components or children, or change activation again.
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        ensure_created(c);
        if (!self.alive() || !obj.active_in_hierarchy()) return;
        if (c.enabled_) activate(c);
        if (!obj.active_in_hierarchy()) return;
    }
    for (std::size_t i = 0; i < obj.children_.size(); ++i) {
        SceneObject& child = *obj.children_[i];
        if (child.active_) hierarchy_activated(child);
        if (!obj.active_in_hierarchy()) return;
    }
}

void Engine::hierarchy_deactivated(SceneObject& obj) {
    for (std::size_t i = 0; i < obj.components_.size(); ++i) deactivate(*obj.components_[i]);
    for (std::size_t i = 0; i < obj.children_.size(); ++i) hierarchy_deactivated(*obj.children_[i]);
}

void Engine::component_enabled_changed(Component& c) {
    if (!c.object_->live_ || !c.object_->active_in_hierarchy()) return;
    if (c.enabled_) {
        ensure_created(c);
        if (c.enabled_ && c.object_->active_in_hierarchy()) activate(c);
    } else {
        deactivate(c);
    }
}

void Engine::call_remove_hooks(SceneObject& obj) {
    for (auto& c : obj.components_)
        if (c->created_) c->on_remove();
    for (std::size_t i = 0; i < obj.children_.size(); ++i) call_remove_hooks(*obj.children_[i]);
}

void Engine::release_tree(SceneObject& obj) {
    for (auto& c : obj.children_) release_tree(*c);
    for (auto& c : obj.components_) slots_.release(c->slot_);
    slots_.release(obj.slot_);
}

void Engine::destroy_now(SceneObject& obj) {
    ObjectRef self = obj.ref();
    if (obj.live_ && obj.active_in_hierarchy()) hierarchy_deactivated(obj);
    if (!self.alive()) return;
    call_remove_hooks(obj);
    if (!self.alive()) return;
    release_tree(obj);
    auto& siblings = obj.parent_ ? obj.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &obj; });
    if (it != siblings.end()) {
        auto doomed = std::move(*it);
        siblings.erase(it);
    }
}

// ---- frame --------------------------------------------------------------------------------

void Engine::frame(double real_delta) {
    if (!pending_scene_.empty()) {
        auto file = std::move(pending_scene_);
        pending_scene_.clear();
        load_scene_file(file);
    }
    ads_.begin_frame();
    ads_.advance(real_delta);
    clock_.frame += 1;
    clock_.real_delta = real_delta;
    clock_.scaled_delta = real_delta * clock_.time_scale;
    clock_.real += clock_.real_delta;
    double scaled_before = clock_.scaled;

    start_pending();

    clock_.physics_accumulator += clock_.scaled_delta;
    int steps = 0;
    // Physics steps see scaled time advance one fixed step at a time.
    while (steps < Clock::max_steps_per_frame && clock_.physics_accumulator + time_epsilon >= Clock::fixed_step) {
        clock_.physics_accumulator -= Clock::fixed_step;
        ++steps;
        clock_.scaled = std::min(clock_.scaled + Clock::fixed_step, scaled_before + clock_.scaled_delta);
        run_physics();
    }
    // The backlog past the cap is dropped at once, whatever the time scale: taken off a step at
    // a time, a huge one never ends (1e30 - 0.02 is 1e30).
    if (clock_.physics_accumulator + time_epsilon >= Clock::fixed_step)
        clock_.physics_accumulator = std::isfinite(clock_.physics_accumulator)
                                         ? std::fmod(clock_.physics_accumulator, Clock::fixed_step)
                                         : 0.0;
    clock_.scaled = scaled_before + clock_.scaled_delta;

    run_frame_hooks();
    ads_.deliver();
    run_scheduled();
    if (draw) draw();
    sweep_removals();
    for (auto& s : systems_) s->frame_end();
    input_.end_frame();
}

void Engine::start_pending() {
    // Swapped, not moved, so both lists keep their capacity: components waiting to be enabled
    // go round every frame.
    start_batch_.swap(to_start_);
    for (auto& ref : start_batch_) {
        Component* c = ref.get();
        if (!c || c->started_) continue;
        if (c->is_active_and_enabled()) {
            c->started_ = true;
            c->on_start();
        } else {
            to_start_.push_back(ref);  // starts once it is first active and enabled
        }
    }
    start_batch_.clear();
}

namespace {

// Walks only through active objects, so a component's own flags tell whether it is live.
void collect_started(SceneObject& o, std::vector<Component*>& out, bool TypeInfo::*hook) {
    if (!o.active_self() || !o.live()) return;
    for (auto& c : o.components())
        if (c->type().*hook && c->created() && c->started() && c->enabled()) out.push_back(c.get());
    for (auto& child : o.children()) collect_started(*child, out, hook);
}

}  // namespace

// The list is taken before the hooks run: objects made during them join next frame. Nothing
// is freed before the end of the frame, so the pointers stay good while it is walked; a hook
// that switches a later component off is seen through its activation flag.
void Engine::collect_components(std::vector<Component*>& out, bool TypeInfo::*hook) {
    out.clear();
    for (auto& root : roots_) collect_started(*root, out, hook);
}

void Engine::run_physics() {
    collect_components(frame_list_, &TypeInfo::has_physics_step);
    for (Component* c : frame_list_)
        if (c->activated_ && !c->object_->removing_) c->on_physics_step();
    for (auto& s : systems_) s->physics_step(Clock::fixed_step);
}

void Engine::run_frame_hooks() {
    for (auto& p : input_.presses) press_at(p);
    collect_components(frame_list_, &TypeInfo::has_frame);
    for (Component* c : frame_list_)
        if (c->activated_) c->on_frame();
}

bool Engine::press_at(glm::vec2 pixel) {
    Button* button = button_at(*this, pixel);
    if (!button) return false;
    button->press();
    return true;
}

// ---- scheduling ---------------------------------------------------------------------------

void Engine::start_sequence(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    h.promise().engine = this;
    sequences_.push_back({owner.ref(), h});
    h.resume();
    if (h.done()) {
        auto it = std::find_if(sequences_.begin(), sequences_.end(), [&](auto& s) { return s.handle == h; });
        if (it != sequences_.end()) sequences_.erase(it);
        std::exception_ptr error = std::exchange(h.promise().error, nullptr);
        h.destroy();
        if (error) std::rethrow_exception(error);
    }
}

void Engine::call_later(Component& owner, const std::string& operation, float seconds) {
    const OpInfo* op = owner.type().op(operation);
    if (!op || op->arg != ArgKind::None) {
        log_.error(owner.type().name + " has no operation \"" + operation + "\" to call later");
        return;
    }
    delayed_.push_back({owner.ref(), operation, clock_.scaled + seconds, clock_.frame});
}

void Engine::cancel_calls(Component& owner, const std::string& operation) {
    ComponentRef ref = owner.ref();
    std::erase_if(delayed_, [&](const DelayedCall& d) {
        return d.owner == ref && (operation.empty() || d.operation == operation);
    });
}

void Engine::run_scheduled() {
    // Sequences: resumed in the order they were started; ones started now wait for later.
    std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count && i < sequences_.size(); ++i) {
        Scheduled s = sequences_[i];
        if (!s.owner.alive() || s.handle.done()) continue;
        const WaitState& w = s.handle.promise().wait;
        if (clock_.frame <= w.after_frame) continue;
        double now = w.kind == WaitState::Kind::Real ? clock_.real : clock_.scaled;
        if (w.kind != WaitState::Kind::Frame && now + time_epsilon < w.until) continue;
        s.handle.resume();
        // The frame stays listed and is destroyed with the others; the failure goes up now.
        if (std::exception_ptr error = std::exchange(s.handle.promise().error, nullptr)) std::rethrow_exception(error);
    }
    std::erase_if(sequences_, [](Scheduled& s) {
        if (s.owner.alive() && !s.handle.done()) return false;
        s.handle.destroy();
        return true;
    });

    // Delayed calls due by now, in due order; ones made by these calls wait for a later frame.
    std::vector<DelayedCall> due;
    std::erase_if(delayed_, [&](DelayedCall& d) {
        if (!d.owner.alive()) return true;
        if (clock_.frame <= d.after_frame || clock_.scaled + time_epsilon < d.due) return false;
        due.push_back(std::move(d));
        return true;
    });
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due; });
    for (auto& d : due) {
        Component* c = d.owner.get();
        if (!c) continue;
        if (const OpInfo* op = c->type().op(d.operation)) op->call(*c, Value());
    }

    tweens_.advance();
}

void Engine::sweep_removals() {
    std::erase_if(timed_removals_, [&](TimedRemoval& t) {
        SceneObject* obj = t.object.get();
        if (!obj) return true;
        if (clock_.scaled + time_epsilon < t.due) return false;
        remove(*obj);
        return true;
    });
    // Hooks of removed objects may remove more; keep sweeping until none are left.
    while (!to_remove_.empty()) {
        auto batch = std::move(to_remove_);
        to_remove_.clear();
        for (auto& ref : batch)
            if (SceneObject* obj = ref.get()) destroy_now(*obj);
    }
    std::erase_if(cameras_, [](auto& c) { return !c.camera.alive(); });
}

// ---- scene loading ------------------------------------------------------------------------

std::filesystem::path Engine::scene_path(const std::string& name) const {
    return config_.asset_dir / "scenes" / (name + ".json");
}

void Engine::load_scene(const std::string& name) { pending_scene_ = scene_path(name); }

void Engine::load_scene_file(const std::filesystem::path& file) {
    auto build = SceneBuild::from_file(*this, file);
    replace_scene(*build);
}

void Engine::replace_scene(SceneBuild& build) {
    std::vector<ObjectRef> old;
    for (auto& root : roots_)
        if (!root->survives_loads_) old.push_back(root->ref());
    for (auto& ref : old)
        if (SceneObject* obj = ref.get()) destroy_now(*obj);
    for (auto& t : templates_) release_tree(*t);
    templates_.clear();
    to_remove_.clear();

    scene_name_ = build.name;
    templates_ = std::move(build.templates);
    std::size_t first_new = roots_.size();
    for (auto& root : build.roots) roots_.push_back(std::move(root));
    build.roots.clear();
    std::vector<ObjectRef> fresh;
    for (std::size_t i = first_new; i < roots_.size(); ++i) fresh.push_back(roots_[i]->ref());
    for (auto& s : systems_) s->scene_built();
    for (auto& ref : fresh)
        if (SceneObject* obj = ref.get()) make_live(*obj);
    for (auto& ref : fresh)
        if (SceneObject* obj = ref.get()) hierarchy_activated(*obj);
}

}  // namespace ih
