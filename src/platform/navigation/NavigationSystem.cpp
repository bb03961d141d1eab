#include "platform/navigation/NavigationSystem.h"

#include <chrono>
#include <cmath>
#include <functional>

#include "platform/Prefetch.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/Threads.h"

namespace ih {

NavigationSystem& navigation(Engine& engine) { return *engine.system<NavigationSystem>(); }

namespace {

NavBox box_of(const SceneObject& obj, glm::vec3 centre, glm::vec3 size) {
    const Transform& t = obj.transform();
    // The absolute value keeps half extents positive under a mirroring scale: size 4 at scale -0.5
    // gives 1.
    return {t.transform_point(centre), glm::abs(size * t.lossy_scale()) * 0.5f, t.rotation()};
}

AgentParams params_of(const NavAgent& a) { return {a.radius, a.height, a.speed, a.acceleration}; }

// The body turned toward the level direction `v`, by at most `max_degrees`. An upright body
// (every walker) turns about the vertical on its heading alone; any other the long way.
glm::quat turned(glm::quat now, glm::vec3 v, float max_degrees) {
    if (now.x == 0.0f && now.z == 0.0f) {
        const float heading = 2.0f * std::atan2(now.y, now.w);
        float turn = std::remainder(std::atan2(v.x, v.z) - heading, 2.0f * glm::pi<float>());
        const float max_turn = glm::radians(max_degrees);
        if (std::abs(turn) > max_turn && std::abs(turn) >= glm::radians(1e-3f)) turn = std::copysign(max_turn, turn);
        return glm::angleAxis(heading + turn, glm::vec3(0, 1, 0));
    }
    const glm::quat want = look_rotation(v);
    const float angle = glm::degrees(glm::angle(glm::inverse(now) * want));
    const float k = angle <= max_degrees || angle < 1e-3f ? 1.0f : max_degrees / angle;
    return glm::slerp(now, want, k);
}

bool same(const AgentParams& a, const AgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.max_speed == b.max_speed &&
           a.max_acceleration == b.max_acceleration;
}

}  // namespace

// Baking choices, in metres: agents are people of radius 0.3 and height 1.8 who step over
// 0.3 (door sills, mats); 10 cm cells keep doorways of 1 m clearly open after the 0.3 erosion
// while a 40 x 30 m gym stays far below the grid limit.
void NavigationSystem::scene_built() {
    NavBuildInput input;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.active_in_hierarchy()) return;
        if (auto* s = o.get_component<NavSurface>()) input.surfaces.push_back(box_of(o, s->centre, s->size));
        if (auto* b = o.get_component<NavObstacle>()) input.obstacles.push_back(box_of(o, b->centre, b->size));
        for (auto& c : o.children()) walk(*c);
    };
    for (auto& root : engine_.roots()) walk(*root);

    if (making_.valid()) making_.wait();  // the last scene's mesh, no longer wanted
    making_ = {};
    // Agents that survive the load stay registered; they rejoin the new crowd below.
    for (Walker& w : walkers_)
        if (w.agent) w.agent->id_ = no_agent;
    crowd_.reset();
    mesh_.reset();
    bake_seconds_ = 0.0;
    if (input.surfaces.empty()) return;
    auto make = [input = std::move(input), cache = engine_.config().cache_dir, prebuilt = engine_.config().prebuilt_dir()] {
        Made made;
        if (cache.empty()) made.mesh = NavMesh::bake(input, NavSettings{}, &made.error);
        else made.mesh = NavMeshCache(cache, prebuilt).load_or_bake(input, NavSettings{}, &made.error, &made.note);
        return made;
    };
    making_ = in_background(std::move(make));
    // Agents that stayed walk on in the new mesh at once; the page, which has no threads to bake
    // beside its frames, bakes now rather than in the middle of play.
    if (!has_threads || walkers_.size() > gaps_) settle();
}

void NavigationSystem::settle() {
    if (!making_.valid()) return;
    auto wait_start = std::chrono::steady_clock::now();
    Made made = making_.get();
    bake_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - wait_start).count();
    if (!made.note.empty()) engine_.log().info(made.note);
    mesh_ = std::move(made.mesh);
    if (!mesh_) {
        engine_.log().error("Cannot bake the navigation mesh of " + engine_.scene_path(engine_.scene_name()).string() +
                            ": " + made.error);
        return;
    }
    crowd_ = std::make_unique<NavCrowd>(*mesh_);
    for (std::size_t i = 0; i < walkers_.size(); ++i)
        if (Walker& w = walkers_[i]; w.agent && w.agent->is_active_and_enabled()) join_crowd(w, static_cast<uint32_t>(i));
}

void NavigationSystem::join_crowd(Walker& w, uint32_t index) {
    w.applied = params_of(*w.agent);
    w.agent->id_ = crowd_->add(w.transform->position(), w.applied, index);
}

const NavMesh* NavigationSystem::mesh() {
    settle();
    return mesh_.get();
}

NavCrowd* NavigationSystem::crowd() {
    settle();
    return crowd_.get();
}

void NavigationSystem::add(NavAgent& agent) {
    if (agent.registered_) return;
    settle();  // an agent joins the crowd the moment it comes, as with a mesh made at the load
    const auto index = static_cast<uint32_t>(walkers_.size());
    Transform& t = agent.object().transform();
    walkers_.push_back({&agent, &t, t.version(), {}});
    agent.walker_ = index;
    agent.registered_ = true;
    if (crowd_) join_crowd(walkers_.back(), index);
}

void NavigationSystem::remove(NavAgent& agent) {
    if (crowd_ && agent.id_ != no_agent) crowd_->remove(agent.id_);
    agent.id_ = no_agent;
    if (!agent.registered_) return;
    agent.registered_ = false;
    walkers_[agent.walker_] = Walker{};
    if (++gaps_ > walkers_.size() / 2) close_gaps();
}

// In place and in order, so it allocates nothing and the join order holds.
void NavigationSystem::close_gaps() {
    std::size_t kept = 0;
    for (Walker& w : walkers_) {
        if (!w.agent) continue;
        const auto index = static_cast<uint32_t>(kept);
        if (w.agent->walker_ != index) {
            w.agent->walker_ = index;
            if (crowd_ && w.agent->id_ != no_agent) crowd_->set_owner(w.agent->id_, index);
        }
        walkers_[kept++] = w;
    }
    walkers_.resize(kept);
    gaps_ = 0;
}

void NavigationSystem::physics_step(double dt) {
    // While the mesh is under way nobody has come to walk on it (add takes it), and a step of
    // an empty crowd changes nothing.
    if (!crowd_) return;
    // What the game changed since the last step: a transform it set is a warp there, new
    // params go to the crowd.
    for (std::size_t i = 0; i < walkers_.size(); ++i) {
        if (i + prefetch_ahead < walkers_.size()) {
            const Walker& next = walkers_[i + prefetch_ahead];
            prefetch(next.agent, sizeof(NavAgent));
            prefetch(next.transform, sizeof(Transform));
        }
        Walker& w = walkers_[i];
        NavAgent* a = w.agent;
        if (!a || a->id_ == no_agent) continue;
        if (w.transform->version() != w.written_version) crowd_->warp(a->id_, w.transform->position());
        if (const AgentParams p = params_of(*a); !same(p, w.applied)) {
            w.applied = p;
            crowd_->set_params(a->id_, p);
        }
    }
    crowd_->step(static_cast<float>(dt));
    // Only the agents that moved, or face where they walk, are written back.
    const std::vector<NavCrowd::Move>& moved = crowd_->moved();
    for (std::size_t i = 0; i < moved.size(); ++i) {
        // The walker first, then its transform once the walker naming it has come in; the write
        // reads the object's parent, which lies just past the transform.
        if (i + 2 * prefetch_ahead < moved.size()) prefetch(&walkers_[moved[i + 2 * prefetch_ahead].owner]);
        if (i + prefetch_ahead < moved.size()) prefetch(walkers_[moved[i + prefetch_ahead].owner].transform, sizeof(Transform) + 32);
        const NavCrowd::Move& m = moved[i];
        Walker& w = walkers_[m.owner];
        Transform& t = *w.transform;
        t.set_position(m.position);
        glm::vec3 v = m.velocity;
        v.y = 0.0f;
        const float speed = glm::length(v);
        const glm::quat now = t.rotation();
        // Already facing where it walks (within a quarter of a degree): nothing to turn.
        if (speed > 0.05f && glm::dot(now * glm::vec3(0, 0, 1), v / speed) < 0.99999f)
            t.set_rotation(turned(now, v, w.agent->angular_speed * static_cast<float>(dt)));
        w.written_version = t.version();
    }
}

void NavAgent::on_activate() { navigation(engine()).add(*this); }
void NavAgent::on_deactivate() { navigation(engine()).remove(*this); }
void NavAgent::on_remove() { navigation(engine()).remove(*this); }

bool NavAgent::set_destination(glm::vec3 target) {
    // Stored even when false is returned because the agent is in no crowd.
    destination_ = target;
    NavCrowd* crowd = navigation(engine()).crowd();
    if (!crowd || id_ == no_agent) return false;
    return crowd->set_destination(id_, target);
}

void NavAgent::stop() {
    if (NavCrowd* crowd = navigation(engine()).crowd(); crowd && id_ != no_agent) crowd->stop(id_);
}

glm::vec3 NavAgent::velocity() const {
    NavCrowd* crowd = navigation(engine()).crowd();
    return crowd && id_ != no_agent ? crowd->velocity(id_) : glm::vec3(0.0f);
}

bool NavAgent::walking() const {
    NavCrowd* crowd = navigation(engine()).crowd();
    return crowd && id_ != no_agent && crowd->walking(id_);
}

}  // namespace ih
