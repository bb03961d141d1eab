/*
 * Carries objects and components through creation, activation, deactivation and removal, and
 * maintains hooked_, the tree-ordered list the frame and physics hooks are drawn from. A tree is
 * marked live first, then hierarchy_activated creates and activates its components from the top
 * down; on_start follows later, from to_start_. Removal runs deactivation hooks, then remove
 * hooks, then releases the handle slots and frees the object. Hooks may change the scene during
 * these walks, so state is checked again after them.
 */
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
    // Raised before the hook, so an on_create that leads back here is not run twice; queued before
    // it too, ahead of any component the hook creates.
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
        // on_create may have removed the object or switched it off; once the handle is dead, obj
        // must not be touched again.
        if (!self.alive() || !obj.active_in_hierarchy()) return;
        if (c.enabled_) activate(c);
        update_hooked(c);
        if (!obj.active_in_hierarchy()) return;
    }
    for (std::size_t i = 0; i < obj.children_.size(); ++i) {
        SceneObject& child = *obj.children_[i];
        if (child.active_) hierarchy_activated(child);
        if (!obj.active_in_hierarchy()) return;
    }
}

// Walks inactive branches too: deactivate returns early for whatever is not activated, so no
// on_deactivate runs there.
void Engine::hierarchy_deactivated(SceneObject& obj) {
    hook_lists_changed();
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        deactivate(*obj.components_[i]);
        update_hooked(*obj.components_[i]);
    }
    for (std::size_t i = 0; i < obj.children_.size(); ++i) hierarchy_deactivated(*obj.children_[i]);
}

void Engine::component_enabled_changed(Component& c) {
    hook_lists_changed();
    update_hooked(c);
    if (!c.object_->live_ || !c.object_->active_in_hierarchy()) return;
    if (c.enabled_) {
        ensure_created(c);
        // Checked again because on_create may have disabled the component or switched its object
        // off.
        if (c.enabled_ && c.object_->active_in_hierarchy()) activate(c);
    } else {
        deactivate(c);
    }
}

// Components that were never created get no on_remove, so the hook can count on on_create having
// been called.
void Engine::call_remove_hooks(SceneObject& obj) {
    for (auto& c : obj.components_)
        if (c->created_) c->on_remove();
    for (std::size_t i = 0; i < obj.children_.size(); ++i) call_remove_hooks(*obj.children_[i]);
}

void Engine::release_tree(SceneObject& obj) {
    drop_hooked_tree(obj);  // a hook of the going tree may have switched one of its own on again
    for (auto& c : obj.children_) release_tree(*c);
    for (auto& c : obj.components_) slots_.release(c->slot_);
    slots_.release(obj.slot_);
}

void Engine::destroy_now(SceneObject& obj) {
    ObjectRef self = obj.ref();
    hook_lists_changed();
    drop_hooked_tree(obj);  // it is still active while its deactivation hooks run
    if (obj.live_ && obj.active_in_hierarchy()) hierarchy_deactivated(obj);
    if (!self.alive()) return;
    call_remove_hooks(obj);
    if (!self.alive()) return;
    release_tree(obj);
    auto& siblings = obj.parent_ ? obj.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &obj; });
    if (it != siblings.end()) {
        // Moved out before the erase, so the tree's destructors run only after the sibling list is
        // whole again.
        auto doomed = std::move(*it);
        siblings.erase(it);
        hook_lists_changed();
    }
}

// ---- the hooked components ----------------------------------------------------------------

void Engine::update_hooked(Component& c) {
    // A newly created component fails the started test; start_pending calls here again once it has
    // set that flag.
    bool want = (c.type_->has_frame || c.type_->has_physics_step) && c.created_ && c.started_ && c.enabled_;
    for (const SceneObject* o = c.object_; want && o; o = o->parent_) want = o->active_ && o->live_ && !o->template_;
    if (want == c.hooked_) return;
    c.hooked_ = want;
    if (want) {
        // Inserting by tree order keeps the hook order independent of when components were started
        // or switched on.
        auto at = std::upper_bound(hooked_.begin(), hooked_.end(), &c,
                                   [this](const Component* x, const Hooked& y) { return tree_before(*x, *y.component); });
        hooked_.insert(at, {&c, c.type_});
    } else {
        hooked_.erase(std::find(hooked_.begin(), hooked_.end(), &c));
    }
}

void Engine::update_hooked_tree(SceneObject& obj) {
    for (auto& c : obj.components_) update_hooked(*c);
    for (auto& child : obj.children_) update_hooked_tree(*child);
}

void Engine::drop_hooked_tree(SceneObject& obj) {
    for (auto& c : obj.components_) {
        if (!c->hooked_) continue;
        c->hooked_ = false;
        hooked_.erase(std::find(hooked_.begin(), hooked_.end(), c.get()));
    }
    for (auto& child : obj.children_) drop_hooked_tree(*child);
}

// Scene-tree order: depth first, an object's components (as declared) before its children.
bool Engine::tree_before(const Component& a, const Component& b) {
    if (&a == &b) return false;
    auto chain = [](const SceneObject* o, std::vector<const SceneObject*>& out) {
        out.clear();
        for (; o; o = o->parent_) out.push_back(o);
        std::reverse(out.begin(), out.end());
    };
    chain(a.object_, chain_a_);
    chain(b.object_, chain_b_);
    // Both chains run root first, so the first differing level decides. With a on Root/A/X and b
    // on Root/B, level stops at 1 and the order of A and B among Root's children settles it,
    // whatever lies below.
    std::size_t level = 0;
    while (level < chain_a_.size() && level < chain_b_.size() && chain_a_[level] == chain_b_[level]) ++level;
    if (level == chain_a_.size() && level == chain_b_.size()) {
        for (auto& c : a.object_->components_) {
            if (c.get() == &a) return true;
            if (c.get() == &b) return false;
        }
        return false;
    }
    if (level == chain_a_.size()) return true;  // a sits on an object above b's
    if (level == chain_b_.size()) return false;
    // When even the roots differ there is no common parent, so their order in roots_ decides.
    const auto& siblings = level == 0 ? roots_ : chain_a_[level - 1]->children_;
    for (auto& s : siblings) {
        if (s.get() == chain_a_[level]) return true;
        if (s.get() == chain_b_[level]) return false;
    }
    return false;
}

}  // namespace ih
