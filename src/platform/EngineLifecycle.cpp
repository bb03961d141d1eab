#include "platform/Engine.h"

#include <algorithm>

namespace ih {

// ---- lifecycle ----------------------------------------------------------------------------

void Engine::make_live(SceneObject& obj) {
    obj.live_ = true;
    hook_lists_changed();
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
    hook_lists_changed();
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
    hook_lists_changed();
    for (std::size_t i = 0; i < obj.components_.size(); ++i) deactivate(*obj.components_[i]);
    for (std::size_t i = 0; i < obj.children_.size(); ++i) hierarchy_deactivated(*obj.children_[i]);
}

void Engine::component_enabled_changed(Component& c) {
    hook_lists_changed();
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
    hook_lists_changed();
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
        hook_lists_changed();
    }
}

}  // namespace ih
