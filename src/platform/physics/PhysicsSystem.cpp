/*
 * Mirrors the scene's box colliders into the collision world and turns the world's overlap changes
 * into enter and leave calls. A collider registers on its first activation, is only switched on or
 * off after that, and leaves the world on removal. Rays, overlap tests and the physics step first
 * push moved poses through sync_moved, so they work on current positions. The step and remove
 * share one sorted list of reported contacts, which keeps a leave told by one from being told
 * again by the other.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <utility>

#include "platform/Prefetch.h"
#include "platform/physics/BoxCollider.h"
#include "platform/visual/Camera.h"

namespace ih {

namespace {

Pose pose_of(const SceneObject& obj) {
    const Transform& t = obj.transform();
    return {t.position(), t.rotation(), t.lossy_scale()};
}

BoxDesc desc_of(const BoxCollider& c) {
    return {c.centre, c.size, c.object().layer, c.trigger, c.is_active_and_enabled()};
}

// Exact float comparison, so the smallest edit to a centre or size counts as a change.
bool same(const BoxDesc& a, const BoxDesc& b) {
    return a.centre == b.centre && a.size == b.size && a.layer == b.layer && a.trigger == b.trigger &&
           a.enabled == b.enabled;
}

}  // namespace

PhysicsSystem& physics(Engine& engine) { return *engine.system<PhysicsSystem>(); }

void BoxCollider::on_activate() {
    PhysicsSystem& p = physics(engine());
    // The id outlives deactivation, so only a collider that was never added, or was removed since,
    // gets a new box.
    if (id_ == no_collider) p.add(*this);
    else p.set_enabled(*this, true);
}

void BoxCollider::on_deactivate() { physics(engine()).set_enabled(*this, false); }

void BoxCollider::on_remove() { physics(engine()).remove(*this); }

glm::vec3 BoxCollider::world_centre() const { return object().transform().transform_point(centre); }

BoxCollider* PhysicsSystem::find(ColliderId id) {
    auto it = colliders_.find(id);
    return it == colliders_.end() ? nullptr : it->second.get();
}

void PhysicsSystem::add(BoxCollider& c) {
    c.applied_ = desc_of(c);
    c.id_ = world_.add_box(c.applied_, pose_of(c.object()));
    c.box_ = world_.find(c.id_);
    colliders_[c.id_] = c.ref_as<BoxCollider>();
    Transform& t = c.object().transform();
    // Balanced by watch(-1) in remove; sync_tree passes over children whose transform is not
    // watched.
    t.watch(1);
    // Pushes onto the front of the object's own collider list: adding A, then B, leaves B -> A.
    c.next_on_object_ = std::exchange(t.colliders, &c);
}

void PhysicsSystem::set_enabled(BoxCollider& c, bool enabled) {
    if (c.id_ == no_collider) return;
    c.applied_ = desc_of(c);
    c.applied_.enabled = enabled;
    // sync skips switched-off colliders, so the world's pose may be stale here; it is refreshed
    // before the description switches the box on.
    world_.set_pose(c.id_, pose_of(c.object()));
    world_.set_desc(c.id_, c.applied_);
}

void PhysicsSystem::remove(BoxCollider& c) {
    if (c.id_ == no_collider) return;
    ColliderId id = c.id_;
    // Leaves for contacts it was part of, delivered while it still exists.
    std::vector<std::pair<ColliderId, ColliderId>> gone;
    // Copied out first, because set_inside below erases from the list being searched.
    for (auto& pair : inside_)
        if (pair.first == id || pair.second == id) gone.push_back(pair);
    for (auto& pair : gone) {
        // Erased before the handler runs: the world reports this leave again at its next update,
        // and physics_step then skips it as already told.
        set_inside(pair, false);
        if (pair.first == id) continue;  // the trigger itself is going
        if (BoxCollider* trigger = find(pair.first)) deliver(*trigger, c, false);
    }
    world_.remove(id);
    colliders_.erase(id);
    Transform& t = c.object().transform();
    t.watch(-1);
    for (BoxCollider** at = &t.colliders; *at; at = &(*at)->next_on_object_)
        if (*at == &c) {
            *at = c.next_on_object_;
            break;
        }
    // With the id cleared, a second remove does nothing and a later activation adds the collider
    // afresh.
    c.id_ = no_collider;
    c.box_ = nullptr;
}

bool PhysicsSystem::is_inside(const Contact& pair) const {
    return std::binary_search(inside_.begin(), inside_.end(), pair);
}

void PhysicsSystem::set_inside(const Contact& pair, bool inside) {
    // The lower bound is either the pair itself or the place that keeps the order: (1,7) goes
    // between (1,4) and (3,2). is_inside's binary search depends on that order.
    auto it = std::lower_bound(inside_.begin(), inside_.end(), pair);
    bool there = it != inside_.end() && *it == pair;
    if (inside && !there) inside_.insert(it, pair);
    if (!inside && there) inside_.erase(it);
}

void PhysicsSystem::sync_moved() {
    if (!engine_.anything_moved()) return;
    engine_.take_moved(moved_);
    const std::size_t n = moved_.size();
    // If prefetch_ahead were 4, the pass at i = 0 would ask for transform 12, the collider of
    // transform 8 and the box of transform 4.
    for (std::size_t i = 0; i < n; ++i) {
        // Each moved transform leads to its collider and on to the world's box: asked for in
        // stages, each once the one naming it has come in. The pose reads the parent, just past
        // the transform.
        if (i + 3 * prefetch_ahead < n) prefetch(moved_[i + 3 * prefetch_ahead], sizeof(Transform) + 32);
        if (i + 2 * prefetch_ahead < n) prefetch(moved_[i + 2 * prefetch_ahead]->colliders, sizeof(BoxCollider));
        if (i + prefetch_ahead < n)
            if (const BoxCollider* c = moved_[i + prefetch_ahead]->colliders) prefetch(c->box_, 192);
        sync_tree(*moved_[i]);
    }
}

void PhysicsSystem::sync_tree(Transform& moved) {
    for (BoxCollider* c = moved.colliders; c; c = c->next_on_object_) sync(*c);
    if (!moved.watched_below()) return;
    for (auto& child : moved.object().children())
        if (child->transform().watched()) sync_tree(child->transform());
}

void PhysicsSystem::sync(BoxCollider& c) {
    // A switched-off collider takes its pose when it is switched on again.
    if (!c.box_ || !c.applied_.enabled) return;
    world_.set_pose(*c.box_, pose_of(c.object()));
    // What code changed in the box since shows with its next move. One synced is switched on.
    const BoxDesc desc{c.centre, c.size, c.object().layer, c.trigger, true};
    // The assignment inside the call records what the world was given, so a collider that merely
    // moved skips set_desc next time.
    if (!same(desc, c.applied_)) world_.set_desc(c.id_, c.applied_ = desc);
}

std::optional<PhysicsHit> PhysicsSystem::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                                 uint32_t layer_mask) {
    sync_moved();
    auto hit = world_.raycast(origin, direction, max_distance, layer_mask);
    if (!hit) return std::nullopt;
    BoxCollider* c = find(hit->collider);
    if (!c) return std::nullopt;
    return PhysicsHit{c, hit->point, hit->distance};
}

bool PhysicsSystem::overlaps_upright_cylinder(glm::vec3 base, float radius, float height, uint32_t layer_mask) {
    sync_moved();
    return world_.overlaps_upright_cylinder(base, radius, height, layer_mask);
}

Ray PhysicsSystem::screen_ray(const Camera& camera, float px, float py) const {
    const Device& d = engine_.device();
    return screen_point_ray(pose_of(camera.object()), camera.vertical_fov(d.screen_width, d.screen_height), camera.near_plane, d.screen_width,
                            d.screen_height, px, py);
}

void PhysicsSystem::deliver(BoxCollider& trigger, BoxCollider& other, bool enter) {
    SceneObject& obj = trigger.object();
    ObjectRef self = obj.ref();
    for (std::size_t i = 0; i < obj.components().size() && self.alive(); ++i) {
        Component& c = *obj.components()[i];
        // Asked at each component's turn, so one that an earlier handler switched off is passed
        // over.
        if (!c.is_active_and_enabled()) continue;
        if (enter) c.on_trigger_enter(other);
        else c.on_trigger_leave(other);
    }
}

void PhysicsSystem::physics_step(double) {
    sync_moved();
    for (const TriggerEvent& e : world_.update_triggers()) {
        auto pair = std::make_pair(e.trigger, e.other);
        if (e.enter == is_inside(pair)) continue;  // already told
        // Recorded before delivery, so a handler that removes either collider finds the pair in
        // the list.
        set_inside(pair, e.enter);
        BoxCollider* trigger = find(e.trigger);
        BoxCollider* other = find(e.other);
        // An earlier handler in this loop may have removed one of the two; the contact is still
        // recorded, and the world's later leave clears it.
        if (trigger && other) deliver(*trigger, *other, e.enter);
    }
}

}  // namespace ih
