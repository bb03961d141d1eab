#include "platform/physics/CollisionWorld.h"

// Index of this file:
// [SECTION] colliders
// [SECTION] Impl: the Bullet world
// [SECTION] queries: ray and cylinder callbacks
// [SECTION] CollisionWorld: boxes, queries, triggers

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace ih {

// [SECTION] colliders
namespace {

btVector3 to_bt(glm::vec3 v) { return {v.x, v.y, v.z}; }

void check_layer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::invalid_argument("collider layer " + std::to_string(layer) + " is outside 0..31");
}

using Pair = std::pair<ColliderId, ColliderId>;  // trigger, other

}  // namespace

struct CollisionWorld::Box {
    ColliderId id = no_collider;
    BoxDesc desc;
    Pose pose;
    // World-space box, kept for the exact ray test.
    glm::vec3 centre{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 half{0.5f};
    glm::vec3 lo{0.0f}, hi{0.0f};  // world-aligned bounds
    std::unique_ptr<btBoxShape> shape;
    btCollisionObject object;
    bool in_world = false;
    // A solid box that has moved since it was added: filed in the moving list, not the tree.
    bool moving = false;
    std::size_t moving_at = 0;  // its place in that list
};

namespace {

using Collider = CollisionWorld::Box;

bool same_pose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

struct Bounds {
    glm::vec3 lo, hi;
};

bool bounds_overlap(const Bounds& b, glm::vec3 lo, glm::vec3 hi) {
    return b.lo.x <= hi.x && b.hi.x >= lo.x && b.lo.y <= hi.y && b.hi.y >= lo.y && b.lo.z <= hi.z && b.hi.z >= lo.z;
}

}  // namespace

// [SECTION] Impl: the Bullet world
namespace {

// Bullet finds no pairs or contacts here (triggers ask the tree themselves), so its pools can
// be as small as they go; its defaults hold thousands and cost megabytes.
btDefaultCollisionConstructionInfo small_pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1;
    return info;
}

}  // namespace

struct CollisionWorld::Impl {
    btDefaultCollisionConfiguration config{small_pools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::unordered_map<ColliderId, std::unique_ptr<Collider>> colliders;
    std::vector<Collider*> triggers;  // those in the world
    // Solid boxes that move (walking customers, doors, what the player carries): re-filing one
    // in the tree every step cost more than the few queries a step that look through them all.
    std::vector<Collider*> moving;
    // Their bounds, side by side in the same order: a query looks through these in a row and
    // reaches a box only where the bounds meet it.
    std::vector<Bounds> moving_bounds;
    std::vector<Pair> overlaps;  // sorted; as of the last update_triggers()
    // Scratch of update_triggers, kept so a physics step allocates nothing once warm.
    std::vector<Pair> now, left, entered;
    std::vector<TriggerEvent> events;
    ColliderId next_id = 1;

    // The broadphase tree serves rays, body tests and each trigger's own query, nothing else:
    // Bullet's pair search, which would set each box re-filed against every other (though
    // solid boxes never pair), is deferred to a pass that never runs.
    Impl() { broadphase.m_deferedcollide = true; }

    ~Impl() {
        // The map dies before the world, which would otherwise reach into freed objects.
        for (auto& [id, c] : colliders) unlink(*c);
    }

    Collider* find(ColliderId id) const {
        auto it = colliders.find(id);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    void link(Collider& c) {
        if (c.in_world || !c.desc.enabled) return;
        c.in_world = true;
        if (c.moving && !c.desc.trigger) {
            c.moving_at = moving.size();
            moving.push_back(&c);
            moving_bounds.push_back({c.lo, c.hi});
            return;
        }
        world.addCollisionObject(&c.object);
        // Pads the broadphase box like every later move does, so all boxes are padded alike.
        world.updateSingleAabb(&c.object);
        if (c.desc.trigger) triggers.push_back(&c);
    }

    void unlink(Collider& c) {
        if (!c.in_world) return;
        c.in_world = false;
        if (c.moving && !c.desc.trigger) {
            moving[c.moving_at] = moving.back();
            moving[c.moving_at]->moving_at = c.moving_at;
            moving.pop_back();
            moving_bounds[c.moving_at] = moving_bounds.back();
            moving_bounds.pop_back();
            return;
        }
        world.removeCollisionObject(&c.object);
        if (c.desc.trigger) std::erase(triggers, &c);
    }

    // Recomputes the world box; returns whether the extents changed, which needs a new shape.
    static bool place(Collider& c, const Pose& pose) {
        c.pose = pose;
        glm::vec3 half = glm::abs(c.desc.size * pose.scale) * 0.5f;
        c.rotation = glm::normalize(pose.rotation);
        c.centre = pose.position + c.rotation * (c.desc.centre * pose.scale);
        const glm::mat3 m = glm::mat3_cast(c.rotation);
        const glm::vec3 reach = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
        c.lo = c.centre - reach;
        c.hi = c.centre + reach;
        // Only the tree reads Bullet's copy: the moving boxes are tested by the fields above.
        if (!c.moving || c.desc.trigger) {
            btTransform t(btQuaternion(c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w), to_bt(c.centre));
            c.object.setWorldTransform(t);
        }
        bool resized = !c.shape || half != c.half;
        c.half = half;
        return resized;
    }

    void rebuild_shape(Collider& c) {
        bool was_in = c.in_world;
        unlink(c);  // the broadphase and cached pair algorithms must not see the old shape
        c.shape = std::make_unique<btBoxShape>(to_bt(c.half));
        // No margin: the shape is exactly the box, whichever Bullet algorithm reads it.
        c.shape->setMargin(0.0f);
        c.object.setCollisionShape(c.shape.get());
        if (was_in) link(c);
    }
};

// [SECTION] queries: ray and cylinder callbacks
namespace {

// Slab test against the oriented box. Bullet's own convex-cast ray stops up to a centimetre
// short of the surface and drops hits near edges, so the broadphase only picks candidates.
std::optional<float> ray_box_distance(const Collider& c, glm::vec3 origin, glm::vec3 dir) {
    glm::quat inv = glm::conjugate(c.rotation);
    glm::vec3 o = inv * (origin - c.centre);
    glm::vec3 d = inv * dir;
    float t_near = -std::numeric_limits<float>::infinity();
    float t_far = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        if (d[a] == 0.0f) {
            if (std::abs(o[a]) > c.half[a]) return std::nullopt;
            continue;
        }
        float t1 = (-c.half[a] - o[a]) / d[a];
        float t2 = (c.half[a] - o[a]) / d[a];
        if (t1 > t2) std::swap(t1, t2);
        t_near = std::max(t_near, t1);
        t_far = std::min(t_far, t2);
    }
    if (t_near > t_far || t_near < 0.0f) return std::nullopt;
    return t_near;
}

struct NearestBoxRay : btBroadphaseRayCallback {
    glm::vec3 origin;
    glm::vec3 dir;  // unit length
    float max_distance;
    uint32_t layer_mask;
    const Collider* best = nullptr;
    float best_distance = 0.0f;

    NearestBoxRay(glm::vec3 o, glm::vec3 d, float reach, float max_d, uint32_t mask)
        : origin(o), dir(d), max_distance(max_d), layer_mask(mask) {
        // The same set-up Bullet's own ray does before walking the tree.
        for (int a = 0; a < 3; ++a) {
            m_rayDirectionInverse[a] = d[a] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[a];
            m_signs[a] = m_rayDirectionInverse[a] < 0.0f;
        }
        m_lambda_max = reach;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        consider(*static_cast<const Collider*>(object->getUserPointer()));
        return true;
    }

    void consider(const Collider& c) {
        // Disabled boxes are out of the world, so they never get here.
        if (c.desc.trigger || !(layer_mask & (1u << c.desc.layer))) return;
        std::optional<float> t = ray_box_distance(c, origin, dir);
        if (!t || *t > max_distance) return;
        if (!best || *t < best_distance || (*t == best_distance && c.id < best->id)) {
            best = &c;
            best_distance = *t;
        }
    }
};

struct CylinderOverlap : btBroadphaseAabbCallback {
    glm::vec3 base;
    float radius, height;
    uint32_t layer_mask;
    bool found = false;

    CylinderOverlap(glm::vec3 b, float r, float h, uint32_t mask) : base(b), radius(r), height(h), layer_mask(mask) {}

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !consider(*static_cast<const Collider*>(object->getUserPointer()));
    }

    bool consider(const Collider& c) {
        if (c.desc.trigger || !(layer_mask & (1u << c.desc.layer))) return false;
        return found = overlaps(c);
    }

    bool overlaps(const Collider& c) const {
        glm::vec3 half = c.half;
        glm::quat turn = c.rotation;
        if (std::abs((c.rotation * glm::vec3(0, 1, 0)).y) < 0.999f) {
            // Tilted: its world-aligned bounds stand in for it.
            glm::mat3 m = glm::mat3_cast(c.rotation);
            half = glm::abs(m[0]) * c.half.x + glm::abs(m[1]) * c.half.y + glm::abs(m[2]) * c.half.z;
            turn = glm::quat(1, 0, 0, 0);
        }
        if (c.centre.y + half.y <= base.y || c.centre.y - half.y >= base.y + height) return false;
        // The circle against the box's footprint, in the box's own frame.
        glm::vec3 local = glm::conjugate(turn) * glm::vec3(base.x - c.centre.x, 0.0f, base.z - c.centre.z);
        glm::vec2 p(local.x, local.z);
        glm::vec2 d = p - glm::clamp(p, glm::vec2(-half.x, -half.z), glm::vec2(half.x, half.z));
        return glm::dot(d, d) < radius * radius;
    }
};

// Whether two oriented boxes overlap, touching included: no axis among their faces' normals
// and the cross products of their edges separates them. Only the cross products get a little
// slack, so near-parallel edges (whose cross product is almost nothing) don't separate boxes
// that touch, while a face a hair's breadth from another stays apart.
bool boxes_overlap(const Collider& a, const Collider& b) {
    constexpr float slack = 1e-6f;
    const glm::mat3 ua = glm::mat3_cast(a.rotation), ub = glm::mat3_cast(b.rotation);
    const glm::vec3 ea = a.half, eb = b.half;
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(ua[i], ub[j]);
            ar[i][j] = std::abs(r[i][j]);
        }
    const glm::vec3 d = b.centre - a.centre;
    const float t[3] = {glm::dot(d, ua[0]), glm::dot(d, ua[1]), glm::dot(d, ua[2])};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(t[i]) > ea[i] + eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2]) return false;
        const float tb = t[0] * r[0][i] + t[1] * r[1][i] + t[2] * r[2][i];
        if (std::abs(tb) > ea[0] * ar[0][i] + ea[1] * ar[1][i] + ea[2] * ar[2][i] + eb[i]) return false;
    }
    for (auto& row : ar)
        for (float& v : row) v += slack;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
            const float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// The solid boxes a trigger overlaps, from those the broadphase tree finds near it.
struct TriggerContacts : btBroadphaseAabbCallback {
    const Collider& trigger;
    std::vector<Pair>& out;

    TriggerContacts(const Collider& t, std::vector<Pair>& o) : trigger(t), out(o) {}

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        consider(*static_cast<const Collider*>(object->getUserPointer()));
        return true;
    }

    void consider(const Collider& c) {
        if (!c.desc.trigger && boxes_overlap(trigger, c)) out.emplace_back(trigger.id, c.id);
    }
};

bool is_finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

CollisionWorld::CollisionWorld() : impl_(std::make_unique<Impl>()) {}
CollisionWorld::~CollisionWorld() = default;

// [SECTION] CollisionWorld: boxes, queries, triggers
ColliderId CollisionWorld::add_box(const BoxDesc& desc, const Pose& pose) {
    check_layer(desc.layer);
    if (impl_->next_id == no_collider) throw std::overflow_error("collision world ran out of collider ids");
    auto c = std::make_unique<Collider>();
    c->id = impl_->next_id++;
    c->desc = desc;
    c->object.setUserPointer(c.get());
    Impl::place(*c, pose);
    impl_->rebuild_shape(*c);
    impl_->link(*c);
    ColliderId id = c->id;
    impl_->colliders.emplace(id, std::move(c));
    return id;
}

void CollisionWorld::remove(ColliderId id) {
    auto it = impl_->colliders.find(id);
    if (it == impl_->colliders.end()) return;
    impl_->unlink(*it->second);
    impl_->colliders.erase(it);
}

CollisionWorld::Box* CollisionWorld::find(ColliderId id) const { return impl_->find(id); }

void CollisionWorld::set_pose(ColliderId id, const Pose& pose) {
    if (Collider* c = impl_->find(id)) set_pose(*c, pose);
}

void CollisionWorld::set_pose(Box& box, const Pose& pose) {
    Collider* c = &box;
    if (same_pose(c->pose, pose)) return;
    if (!c->moving) {
        // Its first move: from now on it is one of the moving boxes.
        impl_->unlink(*c);
        c->moving = true;
        impl_->link(*c);
    }
    if (Impl::place(*c, pose))
        impl_->rebuild_shape(*c);
    else if (c->in_world && c->desc.trigger)
        impl_->world.updateSingleAabb(&c->object);
    else if (c->in_world)
        impl_->moving_bounds[c->moving_at] = {c->lo, c->hi};
}

void CollisionWorld::set_desc(ColliderId id, const BoxDesc& desc) {
    check_layer(desc.layer);
    Collider* c = impl_->find(id);
    if (!c) return;
    impl_->unlink(*c);  // the trigger flag picks the broadphase group
    c->desc = desc;
    if (Impl::place(*c, c->pose)) impl_->rebuild_shape(*c);
    impl_->link(*c);
}

void CollisionWorld::set_enabled(ColliderId id, bool enabled) {
    Collider* c = impl_->find(id);
    if (!c || c->desc.enabled == enabled) return;
    c->desc.enabled = enabled;
    if (enabled)
        impl_->link(*c);
    else
        impl_->unlink(*c);
}

bool CollisionWorld::contains(ColliderId id) const { return impl_->find(id) != nullptr; }

std::optional<RayHit> CollisionWorld::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                              uint32_t layer_mask) const {
    float length = glm::length(direction);
    if (!(length > 0.0f) || !std::isfinite(length) || !is_finite(origin)) return std::nullopt;
    if (!(max_distance >= 0.0f) || layer_mask == 0) return std::nullopt;  // also rejects NaN
    glm::vec3 dir = direction / length;

    // Walk no further than the far corner of everything in the tree, so an unbounded ray
    // still gives Bullet a finite segment.
    btVector3 tree_lo, tree_hi;
    impl_->broadphase.getBroadphaseAabb(tree_lo, tree_hi);
    float far_corner = 0.0f;
    for (int a = 0; a < 3; ++a) {
        float d = std::max(std::abs(float(tree_lo[a]) - origin[a]), std::abs(float(tree_hi[a]) - origin[a]));
        far_corner += d * d;
    }
    // Padded because the tree's own box test is strict at the segment's end.
    float reach = std::min(max_distance, std::sqrt(far_corner)) + 0.05f;

    NearestBoxRay ray(origin, dir, reach, max_distance, layer_mask);
    impl_->broadphase.rayTest(to_bt(origin), to_bt(origin + dir * reach), ray);
    // A box the ray reaches lies across the bounds of the ray's segment.
    const glm::vec3 end = origin + dir * max_distance;
    const bool bounded = is_finite(end);
    const glm::vec3 lo = glm::min(origin, end), hi = glm::max(origin, end);
    for (std::size_t i = 0; i < impl_->moving.size(); ++i)
        if (!bounded || bounds_overlap(impl_->moving_bounds[i], lo, hi)) ray.consider(*impl_->moving[i]);
    if (!ray.best) return std::nullopt;
    return RayHit{ray.best->id, origin + dir * ray.best_distance, ray.best_distance};
}

bool CollisionWorld::overlaps_upright_cylinder(glm::vec3 base, float radius, float height, uint32_t layer_mask) const {
    if (!is_finite(base) || !(radius > 0.0f) || !(height > 0.0f) || layer_mask == 0) return false;
    if (!std::isfinite(radius) || !std::isfinite(height)) return false;
    CylinderOverlap query(base, radius, height, layer_mask);
    const glm::vec3 lo = base - glm::vec3(radius, 0, radius), hi = base + glm::vec3(radius, height, radius);
    impl_->broadphase.aabbTest(to_bt(lo), to_bt(hi), query);
    for (std::size_t i = 0; i < impl_->moving.size() && !query.found; ++i)
        if (bounds_overlap(impl_->moving_bounds[i], lo, hi)) query.consider(*impl_->moving[i]);
    return query.found;
}

const std::vector<TriggerEvent>& CollisionWorld::update_triggers() {
    Impl& m = *impl_;
    // Keeps the tree as tight as Bullet's own pass would, a few nodes a step.
    m.broadphase.m_sets[0].optimizeIncremental(1 + m.broadphase.m_sets[0].m_leaves * m.broadphase.m_dupdates / 100);

    // A gym has a trigger or two: each asks the tree for the boxes near it, so a step costs
    // what stands near the triggers, not what walks anywhere.
    m.now.clear();
    for (const Collider* trigger : m.triggers) {
        TriggerContacts contacts(*trigger, m.now);
        m.broadphase.aabbTest(to_bt(trigger->lo), to_bt(trigger->hi), contacts);
        for (std::size_t i = 0; i < m.moving.size(); ++i)
            if (bounds_overlap(m.moving_bounds[i], trigger->lo, trigger->hi)) contacts.consider(*m.moving[i]);
    }
    std::sort(m.now.begin(), m.now.end());
    m.now.erase(std::unique(m.now.begin(), m.now.end()), m.now.end());

    m.left.clear();
    m.entered.clear();
    std::set_difference(m.overlaps.begin(), m.overlaps.end(), m.now.begin(), m.now.end(), std::back_inserter(m.left));
    std::set_difference(m.now.begin(), m.now.end(), m.overlaps.begin(), m.overlaps.end(), std::back_inserter(m.entered));
    m.overlaps.swap(m.now);

    m.events.clear();
    for (const Pair& p : m.left) m.events.push_back({p.first, p.second, false});
    for (const Pair& p : m.entered) m.events.push_back({p.first, p.second, true});
    return m.events;
}

Ray screen_point_ray(const Pose& camera, float fov_y_degrees, float near_plane, int screen_w, int screen_h,
                     float px, float py) {
    // A screen with no area puts every point at its centre rather than dividing by zero.
    float nx = screen_w > 0 ? 2.0f * px / float(screen_w) - 1.0f : 0.0f;
    float ny = screen_h > 0 ? 1.0f - 2.0f * py / float(screen_h) : 0.0f;
    float aspect = screen_w > 0 && screen_h > 0 ? float(screen_w) / float(screen_h) : 1.0f;
    float tan_half = std::tan(glm::radians(fov_y_degrees) * 0.5f);
    // Camera space at depth 1: +X right, +Y up, +Z forward.
    glm::vec3 on_plane(nx * aspect * tan_half, ny * tan_half, 1.0f);
    glm::quat rotation = glm::normalize(camera.rotation);
    glm::vec3 through = rotation * on_plane;
    return {camera.position + through * near_plane, glm::normalize(through)};
}

}  // namespace ih
