/*
 * Builds, copies, moves and searches the scene's trees of objects, and queues objects for removal.
 * An object is owned by its parent's children_ or, without a parent, by roots_, and it takes a
 * slot in slots_ before joining either list. A copy is cloned whole, then has its fields filled
 * in, is attached, and is woken last, and then only when it has no parent or a live one. Pointers
 * returned by the searches are borrowed from the tree.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <unordered_map>

#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"
#include "platform/visual/Camera.h"

namespace ih {

// ---- objects and copies -------------------------------------------------------------------

void Engine::register_object(SceneObject& obj) {
    obj.table_ = &slots_;
    obj.slot_ = slots_.allocate(&obj);
}

// Runs after the component's constructor but before add_component calls ensure_created, so code
// run on creation finds its engine, object and type already filled in.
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
    // A root is live at once, while a child takes its parent's state: one made under a parent that
    // isn't live stays dormant, and add_component then wakes nothing on it.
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
        // The active state is asked again because ensure_created may have changed it; an object
        // switched off during that call must not be activated.
        if (ref.enabled_ && obj.active_in_hierarchy()) activate(ref);
    }
    return ref;
}

namespace {

// Maps slots of the original tree to slots of its copy, so that copied fields point inside the
// copy. References that lead out of the tree come back unchanged.
struct CopyTable : CopyMap {
    std::unordered_map<uint32_t, std::pair<SlotTable::Id, SlotTable::Id>> objects;     // index -> (from, to)
    std::unordered_map<uint32_t, std::pair<SlotTable::Id, SlotTable::Id>> components;
    const SlotTable* table = nullptr;

    static SlotTable::Id lookup(const std::unordered_map<uint32_t, std::pair<SlotTable::Id, SlotTable::Id>>& map,
                                SlotTable::Id id, bool& found) {
        auto it = map.find(id.index);
        // The index finds the entry and the generation confirms it. If slot 5 was copied at
        // generation 2, a stale reference to slot 5 at generation 1 is left as it is instead of
        // being sent to the new object.
        found = it != map.end() && it->second.first.generation == id.generation;
        return found ? it->second.second : id;
    }
    ObjectRef map_object(const ObjectRef& original) const override {
        // Slot ids mean something only within their own table, so a reference from another table
        // is passed through before any lookup.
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
                // Raw pointers stay good here: the component is on the heap, and moving its
                // unique_ptr into the list doesn't move the component itself.
                pairs.emplace_back(sc.get(), c.get());
                obj->components_.push_back(std::move(c));
            }
            for (auto& child : src.children_) obj->children_.push_back(clone(*child, obj.get()));
            return obj;
        };
    auto copy = clone(original, parent);
    // Runs once both maps are complete, so a field in the first component can be redirected to an
    // object cloned last.
    for (auto& [src, dst] : pairs)
        for (auto& field : src->type_->fields) field.copy(*src, *dst, map);

    SceneObject& ref = *copy;
    // Only the root of a copy is marked, which is why count_copies counts a copied tree once
    // however many children it has.
    ref.copied_from_ = original.ref();
    // Attached after cloning has ended, so copying an object beneath itself doesn't make the walk
    // over its children run into the new copy.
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
    // The flag is switched off on the original because clone reads it from there, and it is put
    // back before anything else is done with the copy. The original must therefore not be an
    // object defined const.
    bool was_active = source.active_;
    source.active_ = false;
    SceneObject& copy = create_copy(original, parent);
    source.active_ = was_active;
    copy.transform().set_position(position);
    copy.transform().set_rotation(rotation);
    copy.set_active(was_active);
    return copy;
}

// A positive delay is measured on the scaled clock: at 10.0, a delay of 2.5 falls due at 12.5.
// Zero or less queues the object at once, and removing_ keeps a second call from queueing it
// twice. The object stays in its tree meanwhile.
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
    // Read while the old parents still apply; after the move the same calls would answer for the
    // new ones.
    glm::vec3 position = obj.transform_.position();
    glm::quat rotation = obj.transform_.rotation();
    bool was_active = obj.live_ && obj.active_in_hierarchy();
    auto& from = obj.parent_ ? obj.parent_->children_ : roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &obj; });
    if (it == from.end()) return;
    drop_hooked_tree(obj);  // the list is sorted by the tree: out while it moves
    // Ownership is taken out before the erase, which would otherwise destroy the object being
    // moved.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from.erase(it);
    // What watches this object's pose or one below it is counted on its new parents instead.
    const int watchers = obj.transform_.watchers_;
    // Must run before parent_ changes, since it climbs the old chain. With 3 watchers, an ancestor
    // common to both chains loses 3 and gains 3, ending where it began.
    for (SceneObject* p = obj.parent_; p; p = p->parent_) p->transform_.watchers_ -= watchers;
    for (SceneObject* p = new_parent; p; p = p->parent_) p->transform_.watchers_ += watchers;
    obj.parent_ = new_parent;
    hook_lists_changed();
    (new_parent ? new_parent->children_ : roots_).push_back(std::move(owned));
    // Only position and rotation are restored; the local scale is left alone, so the object's size
    // in the world can change under a scaled parent.
    if (keep_world) {
        obj.transform_.set_position(position);
        obj.transform_.set_rotation(rotation);
    } else {
        obj.transform_.touch();
    }
    // Comparing the state before and after means a move between two active parents triggers
    // neither activation nor deactivation.
    bool now_active = obj.live_ && obj.active_in_hierarchy();
    if (was_active && !now_active) hierarchy_deactivated(obj);
    if (!was_active && now_active) hierarchy_activated(obj);
    update_hooked_tree(obj);
}

// Swapping leaves moved_ empty and hands it the caller's old storage for reuse, which is why the
// caller's vector is cleared first.
void Engine::take_moved(std::vector<Transform*>& into) {
    into.clear();
    into.swap(moved_);
    ++next_moved_take_;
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
    // For "a/b/c" the first part is "a" and the root is asked for "b/c". Without a slash the whole
    // path is the root's name. Roots may share a name, so a failed search goes on to the next one.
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
        // Stops at an inactive object without visiting its children, as nothing below it can be
        // active in the hierarchy.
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
        // Inactive copies count too, but one already queued for removal doesn't, even though it is
        // still in the tree.
        if (o.copied_from_ == target && !o.removing_) ++n;
        for (auto& c : o.children_) walk(*c);
    };
    for (auto& root : roots_) walk(*root);
    return n;
}

void Engine::camera_activated(Camera& camera) {
    cameras_.push_back({camera.ref_as<Camera>(), ++camera_stamp_});
}

// The camera activated last wins: of stamps 4 and 6 it picks 6, and falls back to 4 once the other
// is disabled. Entries whose camera is gone are passed over.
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

}  // namespace ih
