#include "platform/navigation/NavigationSystem.h"

#include <chrono>
#include <functional>

#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/Threads.h"

namespace ih {

NavigationSystem& navigation(Engine& engine) { return *engine.system<NavigationSystem>(); }

namespace {

NavBox box_of(const SceneObject& obj, glm::vec3 centre, glm::vec3 size) {
    const Transform& t = obj.transform();
    return {t.transform_point(centre), glm::abs(size * t.lossy_scale()) * 0.5f, t.rotation()};
}

AgentParams params_of(const NavAgent& a) { return {a.radius, a.height, a.speed, a.acceleration}; }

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
    for (auto& ref : agents_)
        if (NavAgent* a = ref.get()) a->id_ = no_agent;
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
    if (!has_threads || !agents_.empty()) settle();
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
    for (auto& ref : agents_)
        if (NavAgent* a = ref.get(); a && a->is_active_and_enabled()) {
            a->applied_ = params_of(*a);
            a->id_ = crowd_->add(a->object().transform().position(), a->applied_);
        }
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
    settle();  // an agent joins the crowd the moment it comes, as with a mesh made at the load
    agents_.push_back(agent.ref_as<NavAgent>());
    if (!crowd_) return;
    agent.applied_ = params_of(agent);
    agent.id_ = crowd_->add(agent.object().transform().position(), agent.applied_);
    agent.written_version_ = agent.object().transform().version();
}

void NavigationSystem::remove(NavAgent& agent) {
    if (crowd_ && agent.id_ != no_agent) crowd_->remove(agent.id_);
    agent.id_ = no_agent;
    ComponentRef self = agent.ref();
    std::erase_if(agents_, [&](const Ref<NavAgent>& r) { return r == self || !r.alive(); });
}

void NavigationSystem::physics_step(double dt) {
    // While the mesh is under way nobody has come to walk on it (add takes it), and a step of
    // an empty crowd changes nothing.
    if (!crowd_) return;
    for (auto& ref : agents_) {
        NavAgent* a = ref.get();
        if (!a || a->id_ == no_agent) continue;
        Transform& t = a->object().transform();
        if (t.version() != a->written_version_) crowd_->warp(a->id_, t.position());
        if (const AgentParams p = params_of(*a); !same(p, a->applied_)) {
            a->applied_ = p;
            crowd_->set_params(a->id_, p);
        }
    }
    crowd_->step(static_cast<float>(dt));
    for (auto& ref : agents_) {
        NavAgent* a = ref.get();
        if (!a || a->id_ == no_agent) continue;
        Transform& t = a->object().transform();
        const NavCrowd::Motion m = crowd_->motion(a->id_, a->slot_hint_);
        t.set_position(m.position);
        glm::vec3 v = m.velocity;
        v.y = 0.0f;
        const float speed = glm::length(v);
        // Already facing where it walks (within a quarter of a degree): nothing to turn.
        if (speed > 0.05f && glm::dot(t.rotation() * glm::vec3(0, 0, 1), v / speed) < 0.99999f) {
            // Turn the body toward where it walks, at most angular_speed this step.
            glm::quat want = look_rotation(v);
            glm::quat now = t.rotation();
            float angle = glm::degrees(glm::angle(glm::inverse(now) * want));
            float max_turn = a->angular_speed * static_cast<float>(dt);
            float k = angle <= max_turn || angle < 1e-3f ? 1.0f : max_turn / angle;
            t.set_rotation(glm::slerp(now, want, k));
        }
        a->written_version_ = t.version();
    }
}

void NavAgent::on_activate() { navigation(engine()).add(*this); }
void NavAgent::on_deactivate() { navigation(engine()).remove(*this); }
void NavAgent::on_remove() { navigation(engine()).remove(*this); }

bool NavAgent::set_destination(glm::vec3 target) {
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
