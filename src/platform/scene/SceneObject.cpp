/*
 * Creates and tears down tree nodes, works out whether a node is active through its ancestors, and
 * finds nodes by name. Upward walks follow parent links, downward ones the child lists. Switching
 * a node reaches the engine's activation hooks only when it is live and its state through the tree
 * really changes.
 */
#include "platform/scene/SceneObject.h"

#include "platform/Engine.h"

namespace ih {

SceneObject::SceneObject(Engine& engine, std::string object_name)
    : name(std::move(object_name)), engine_(engine), transform_(*this) {}

SceneObject::~SceneObject() {
    // The engine's list still refers to this transform, which is about to be destroyed.
    if (transform_.listed()) engine_.unlist_moved(transform_);
}

bool SceneObject::active_in_hierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!o->active_ || o->template_) return false;
    }
    return true;
}

void SceneObject::set_active(bool active) {
    if (active_ == active) return;
    // Read before the flag is written; under an inactive parent both readings are false, so no
    // hooks run.
    bool was = active_in_hierarchy();
    active_ = active;
    engine_.hook_lists_changed();
    if (!live_) return;
    bool now = active_in_hierarchy();
    if (was == now) return;
    if (now) engine_.hierarchy_activated(*this);
    else engine_.hierarchy_deactivated(*this);
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

SceneObject* SceneObject::find_child(const std::string& child_name) const {
    for (auto& c : children_)
        if (c->name == child_name) return c.get();
    return nullptr;
}

SceneObject* SceneObject::find_path(const std::string& path) const {
    const SceneObject* at = this;
    std::size_t start = 0;
    while (at && start <= path.size()) {
        // "A/B" looks up "A", then "B" below it; "A/" ends by looking for a child with an empty
        // name.
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        at = at->find_child(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
    if (!parent_) return name;
    return parent_->path() + "/" + name;
}

}  // namespace ih
