/*
 * Mirrors box colliders into the collision world and carries its answers back to the scene.
 * Activation hooks add, enable or remove entries; each physics step pushes changed poses and
 * descriptions, asks the world for trigger events and passes the new ones to the trigger object's
 * components. Queries sync first if a transform has changed since the last sync. The entry list,
 * its index and the list of contacts must agree, so removing a collider updates all three.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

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

bool same(const BoxDesc& a, const BoxDesc& b) {
    return a.centre == b.centre && a.size == b.size && a.layer == b.layer && a.trigger == b.trigger &&
           a.enabled == b.enabled;
}

bool same(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

}  // namespace

PhysicsSystem& physics(Engine& engine) { return *engine.system<PhysicsSystem>(); }

// Deactivation keeps the entry and its id, so only the first activation, or one after remove(),
// adds a collider; later ones switch it back on.
void BoxCollider::on_activate() {
    PhysicsSystem& p = physics(engine());
    if (id_ == no_collider) p.add(*this);
    else p.set_enabled(*this, true);
}

void BoxCollider::on_deactivate() { physics(engine()).set_enabled(*this, false); }

void BoxCollider::on_remove() { physics(engine()).remove(*this); }

glm::vec3 BoxCollider::world_centre() const { return object().transform().transform_point(centre); }

// The pointer leads into the vector, so it is good only until an entry is added or removed.
PhysicsSystem::Entry* PhysicsSystem::entry(ColliderId id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

BoxCollider* PhysicsSystem::find(ColliderId id) {
    Entry* e = entry(id);
    return e ? e->collider.get() : nullptr;
}

void PhysicsSystem::add(BoxCollider& c) {
    Entry e{no_collider, c.ref_as<BoxCollider>(), desc_of(c), pose_of(c.object()), c.object().transform().world_version()};
    e.id = c.id_ = world_.add_box(e.desc, e.pose);
    // Taken before the push, the size is the slot the new entry is about to fill.
    index_[e.id] = entries_.size();
    entries_.push_back(e);
}

void PhysicsSystem::set_enabled(BoxCollider& c, bool enabled) {
    Entry* found = entry(c.id_);
    if (!found) return;
    Entry& e = *found;
    e.desc = desc_of(c);
    // The hook that called decides the flag, whatever desc_of() read from the object at this
    // moment.
    e.desc.enabled = enabled;
    // sync_poses() skips disabled colliders, so the stored pose may be old by the time one is
    // enabled again.
    e.pose = pose_of(c.object());
    e.moved = c.object().transform().world_version();
    world_.set_pose(c.id_, e.pose);
    world_.set_desc(c.id_, e.desc);
}

void PhysicsSystem::remove(BoxCollider& c) {
    if (c.id_ == no_collider) return;
    ColliderId id = c.id_;
    // Leaves for contacts it was part of, delivered while it still exists.
    std::vector<std::pair<ColliderId, ColliderId>> gone;
    // Copied out first, because set_inside() erases from the list being walked.
    for (auto& pair : inside_)
        if (pair.first == id || pair.second == id) gone.push_back(pair);
    for (auto& pair : gone) {
        set_inside(pair, false);
        if (pair.first == id) continue;  // the trigger itself is going
        if (BoxCollider* trigger = find(pair.first)) deliver(*trigger, c, false);
    }
    world_.remove(id);
    // Looked up only after the handlers have run, since they may have added or removed colliders
    // and shifted the slots.
    if (auto it = index_.find(id); it != index_.end()) {
        const std::size_t at = it->second;
        index_.erase(it);
        // The last entry fills the hole, so no others shift: with five entries and slot 1 going,
        // entry 4 moves to slot 1 and its index is corrected. If the last one itself goes, it is
        // just popped.
        if (at + 1 != entries_.size()) {
            entries_[at] = std::move(entries_.back());
            index_[entries_[at].id] = at;
        }
        entries_.pop_back();
    }
    c.id_ = no_collider;
}

bool PhysicsSystem::is_inside(const Contact& pair) const {
    return std::binary_search(inside_.begin(), inside_.end(), pair);
}

// One search gives both the answer and the insertion point that keeps the list sorted, which
// is_inside() relies on. Setting a state the pair already has does nothing.
void PhysicsSystem::set_inside(const Contact& pair, bool inside) {
    auto it = std::lower_bound(inside_.begin(), inside_.end(), pair);
    bool there = it != inside_.end() && *it == pair;
    if (inside && !there) inside_.insert(it, pair);
    if (!inside && there) inside_.erase(it);
}

void PhysicsSystem::sync_poses() {
    synced_at_ = Transform::last_version();
    for (Entry& e : entries_) {
        const ColliderId id = e.id;
        BoxCollider* c = e.collider.get();
        if (!c) continue;
        // The world's enabled flag follows activation through the hooks; only the disabled ones
        // pay for the walk up the parents.
        if (!e.desc.enabled && !c->is_active_and_enabled()) continue;
        const SceneObject& obj = c->object();
        // The version is a cheap first test; comparing poses then spares the world an update when
        // the object ended up where it was.
        if (uint64_t moved = obj.transform().world_version(); moved != e.moved) {
            e.moved = moved;
            Pose pose = pose_of(obj);
            if (!same(pose, e.pose)) world_.set_pose(id, e.pose = pose);
        }
        // Enabled is simply true here: a collider that is disabled in the world gets this far only
        // if its object is active again.
        BoxDesc desc{c->centre, c->size, obj.layer, c->trigger, true};
        if (!same(desc, e.desc)) world_.set_desc(id, e.desc = desc);
    }
}

// Only transforms count as movement; a changed size, layer or trigger flag alone waits for the
// next full sync.
void PhysicsSystem::sync_if_moved() {
    if (Transform::last_version() != synced_at_) sync_poses();
}

std::optional<PhysicsHit> PhysicsSystem::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                                 uint32_t layer_mask) {
    sync_if_moved();
    auto hit = world_.raycast(origin, direction, max_distance, layer_mask);
    if (!hit) return std::nullopt;
    BoxCollider* c = find(hit->collider);
    if (!c) return std::nullopt;
    return PhysicsHit{c, hit->point, hit->distance};
}

bool PhysicsSystem::overlaps_upright_cylinder(glm::vec3 base, float radius, float height, uint32_t layer_mask) {
    sync_if_moved();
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
    // A handler may destroy the object or change its component list, so both the reference and the
    // size are checked again on each pass.
    for (std::size_t i = 0; i < obj.components().size() && self.alive(); ++i) {
        Component& c = *obj.components()[i];
        if (!c.is_active_and_enabled()) continue;
        if (enter) c.on_trigger_enter(other);
        else c.on_trigger_leave(other);
    }
}

void PhysicsSystem::physics_step(double) {
    sync_poses();
    for (const TriggerEvent& e : world_.update_triggers()) {
        auto pair = std::make_pair(e.trigger, e.other);
        // For example, the world may report a leave that remove() has already delivered.
        if (e.enter == is_inside(pair)) continue;  // already told
        // Recorded before delivery, so if an enter handler removes one of the two colliders,
        // remove() finds the pair and reports the leave.
        set_inside(pair, e.enter);
        BoxCollider* trigger = find(e.trigger);
        BoxCollider* other = find(e.other);
        if (trigger && other) deliver(*trigger, *other, e.enter);
    }
}

}  // namespace ih
