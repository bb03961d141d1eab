#include "platform/navigation/NavCrowd.h"

// Index of this file:
// [SECTION] helpers: agent parameters for Detour
// [SECTION] Impl: the Detour crowd and its agents
// [SECTION] NavCrowd: agents and steps

#include "platform/navigation/DetourSettings.h"
#include "platform/navigation/NavMesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace ih {

// [SECTION] helpers: agent parameters for Detour
namespace {

// Doubles whenever it fills; small to start so a quiet gym costs little.
constexpr int initial_capacity = 32;

// dtCrowd never stops an agent by itself: it only slows it within two radii of the end. An
// agent this close to its goal (3D) has arrived and is told to stand.
constexpr float arrive_distance = 0.2f;
// Braking at half the acceleration leaves margin for the lag of the acceleration limit, so an
// agent reaches arrive_distance nearly at rest instead of overshooting and circling back.
constexpr float braking_share = 0.5f;
// Where others already stand on the goal an agent can't get within arrive_distance and would
// shuffle round it for ever: with no headway for this long this close, it stops where it is.
// Kept inside the game's arrival distance of 1.0, so an agent that gives up has still arrived
// as far as its owner can tell; farther out it keeps pressing on until the crowd thins.
constexpr float give_up_radius = 0.9f;
constexpr float give_up_time = 1.5f;
constexpr float headway = 0.05f;
// The crowd's path end counts as our goal within this; a path cut short ends elsewhere.
constexpr float goal_match = 0.05f;
constexpr float goal_ref_extents[3] = {0.5f, 1.0f, 0.5f};

glm::vec3 from_dt(const float* v) { return {v[0], v[1], v[2]}; }

float positive_or(float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; }

AgentParams sanitized(const AgentParams& p) {
    const AgentParams d;
    return {positive_or(p.radius, d.radius), positive_or(p.height, d.height), positive_or(p.max_speed, 0.0f),
            positive_or(p.max_acceleration, d.max_acceleration)};
}

}  // namespace

// [SECTION] Impl: the Detour crowd and its agents
struct NavCrowd::Impl {
    struct Agent {
        AgentId id = no_agent;  // no_agent: the slot is free
        int slot = -1;
        AgentParams params;
        float applied_speed = 0.0f;  // the crowd's max speed for it: lowered while braking
        bool walking = false;
        glm::vec3 target{0.0f};  // as asked, kept to plan again after a warp
        glm::vec3 goal{0.0f};    // the reachable mesh point it walks to
        dtPolyRef goal_ref = 0;
        float best_distance = 0.0f;
        float stalled_for = 0.0f;
        uint32_t owner = 0;
        // Where the last step reported it; NaN once placed, so its next step reports it.
        glm::vec3 reported{std::numeric_limits<float>::quiet_NaN()};
    };

    Impl(const NavMesh& m) : mesh(m) {
        crowd = make_crowd(initial_capacity);
        capacity = initial_capacity;
        by_slot.resize(static_cast<std::size_t>(capacity));
    }

    const NavMesh& mesh;
    DetourCrowdPtr crowd;
    int capacity = 0;
    AgentId next_id = 1;
    // By crowd slot, side by side: every pass over agents goes in slot order and reads them
    // in a row; the map finds one by id.
    std::vector<Agent> by_slot;
    std::unordered_map<AgentId, int> slot_of;
    std::vector<Move> moved;  // kept, so a step allocates nothing once the crowd is its size

    DetourCrowdPtr make_crowd(int cap) const {
        DetourCrowdPtr c = make_detour_crowd(cap, mesh);
        if (!c) throw std::runtime_error("navigation crowd could not be set up");
        return c;
    }

    Agent* find(AgentId id) {
        const auto it = slot_of.find(id);
        return it == slot_of.end() ? nullptr : &by_slot[static_cast<std::size_t>(it->second)];
    }

    const dtCrowdAgent& detour(const Agent& a) const { return *crowd->getAgent(a.slot); }

    // dtCrowd has a fixed size: when full, move everyone into one twice as big. Ids don't
    // change; each agent keeps its position, speed and destination.
    void grow() {
        const int next_capacity = capacity * 2;
        DetourCrowdPtr next = make_crowd(next_capacity);
        std::vector<Agent> moved_agents(static_cast<std::size_t>(next_capacity));
        for (Agent& a : by_slot) {
            if (a.id == no_agent) continue;
            const dtCrowdAgent& old = *crowd->getAgent(a.slot);
            const dtCrowdAgentParams p = detour_agent_params(a.params, a.applied_speed);
            const int moved = next->addAgent(old.npos, &p);
            if (moved < 0) throw std::runtime_error("navigation crowd could not grow");
            dtCrowdAgent& ag = *next->getEditableAgent(moved);
            if (ag.state == DT_CROWDAGENT_STATE_WALKING) dtVcopy(ag.vel, old.vel);
            if (a.walking) {
                const float goal[3] = {a.goal.x, a.goal.y, a.goal.z};
                next->requestMoveTarget(moved, a.goal_ref, goal);
            }
            a.slot = moved;
            slot_of[a.id] = moved;
            moved_agents[static_cast<std::size_t>(moved)] = a;
        }
        crowd = std::move(next);
        by_slot = std::move(moved_agents);
        capacity = next_capacity;
    }

    // Into a crowd slot at the mesh point nearest `wanted`, or at `wanted` itself when no mesh
    // is near; returns where it is kept.
    Agent& place(const Agent& a, glm::vec3 wanted) {
        // Detour turns coordinates into grid indices: never hand it NaN or infinity.
        if (!std::isfinite(wanted.x) || !std::isfinite(wanted.y) || !std::isfinite(wanted.z)) wanted = glm::vec3(0.0f);
        const glm::vec3 position = mesh.nearest_point(wanted).value_or(wanted);
        const dtCrowdAgentParams p = detour_agent_params(a.params, a.params.max_speed);
        const float pos[3] = {position.x, position.y, position.z};
        int slot = crowd->addAgent(pos, &p);
        if (slot < 0) {
            grow();
            slot = crowd->addAgent(pos, &p);
            if (slot < 0) throw std::runtime_error("navigation crowd could not add an agent");
        }
        Agent& kept = by_slot[static_cast<std::size_t>(slot)];
        kept = a;
        kept.slot = slot;
        kept.applied_speed = a.params.max_speed;
        kept.reported = glm::vec3(std::numeric_limits<float>::quiet_NaN());
        slot_of[a.id] = slot;
        return kept;
    }

    void free_slot(Agent& a) {
        crowd->removeAgent(a.slot);
        slot_of.erase(a.id);
        a = Agent{};
    }

    // Plans to the reachable point nearest the target, so arrival is measured against a point
    // the agent can stand on even when the target itself is out of reach or in mid-air.
    bool plan(Agent& a) {
        const dtCrowdAgent& ag = detour(a);
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) return false;
        const std::vector<glm::vec3> path = mesh.find_path(from_dt(ag.npos), a.target);
        if (path.empty()) return false;
        const float end[3] = {path.back().x, path.back().y, path.back().z};
        float goal[3];
        dtPolyRef ref = 0;
        crowd->getNavMeshQuery()->findNearestPoly(end, goal_ref_extents, crowd->getFilter(0), &ref, goal);
        if (!ref || !crowd->requestMoveTarget(a.slot, ref, goal)) return false;
        a.goal = from_dt(goal);
        a.goal_ref = ref;
        a.walking = true;
        a.best_distance = std::numeric_limits<float>::infinity();
        a.stalled_for = 0.0f;
        return true;
    }

    void set_speed(Agent& a, float speed) {
        if (speed == a.applied_speed) return;
        a.applied_speed = speed;
        const dtCrowdAgentParams p = detour_agent_params(a.params, speed);
        crowd->updateAgentParameters(a.slot, &p);
    }

    void finish(Agent& a) {
        crowd->resetMoveTarget(a.slot);
        a.walking = false;
        set_speed(a, a.params.max_speed);
    }

    // Walking distance left along the corners ahead; infinite until the last of them is the
    // goal itself (the goal is farther than the corners reach, or the path is still coming).
    float remaining(const Agent& a) const {
        constexpr float unknown = std::numeric_limits<float>::infinity();
        const dtCrowdAgent& ag = detour(a);
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners == 0) return unknown;
        const int last = ag.ncorners - 1;
        const float goal[3] = {a.goal.x, a.goal.y, a.goal.z};
        if (!(ag.cornerFlags[last] & DT_STRAIGHTPATH_END) || dtVdist2D(&ag.cornerVerts[last * 3], goal) > goal_match)
            return unknown;
        float d = 0.0f;
        const float* from = ag.npos;
        for (int i = 0; i < ag.ncorners; ++i) {
            d += dtVdist2D(from, &ag.cornerVerts[i * 3]);
            from = &ag.cornerVerts[i * 3];
        }
        return d;
    }

    // Top speed from which the agent can still brake to rest at its goal.
    float braking_speed(const Agent& a) const {
        const float d = remaining(a);
        const float top = a.params.max_speed;
        return std::isinf(d) ? top : std::min(top, std::sqrt(2.0f * braking_share * a.params.max_acceleration * d));
    }
};

NavCrowd::NavCrowd(const NavMesh& mesh) : impl_(std::make_unique<Impl>(mesh)) {}
NavCrowd::~NavCrowd() = default;

// [SECTION] NavCrowd: agents and steps
AgentId NavCrowd::add(glm::vec3 position, const AgentParams& params, uint32_t owner) {
    if (impl_->next_id == no_agent) throw std::overflow_error("navigation crowd ran out of agent ids");
    Impl::Agent a;
    a.id = impl_->next_id;
    a.params = sanitized(params);
    a.owner = owner;
    impl_->place(a, position);
    ++impl_->next_id;
    return a.id;
}

void NavCrowd::remove(AgentId id) {
    if (Impl::Agent* a = impl_->find(id)) impl_->free_slot(*a);
}

bool NavCrowd::contains(AgentId id) const { return impl_->slot_of.count(id) != 0; }

bool NavCrowd::set_destination(AgentId id, glm::vec3 target) {
    Impl::Agent* a = impl_->find(id);
    if (!a) return false;
    a->target = target;
    if (impl_->plan(*a)) return true;
    impl_->finish(*a);
    return false;
}

void NavCrowd::stop(AgentId id) {
    if (Impl::Agent* a = impl_->find(id)) impl_->finish(*a);
}

void NavCrowd::warp(AgentId id, glm::vec3 position) {
    Impl::Agent* found = impl_->find(id);
    if (!found) return;
    // dtCrowd can't move an agent: a fresh one in its place, at rest, takes over the id.
    const Impl::Agent was = *found;
    impl_->free_slot(*found);
    Impl::Agent& a = impl_->place(was, position);
    if (a.walking && !impl_->plan(a)) impl_->finish(a);
}

void NavCrowd::set_params(AgentId id, const AgentParams& params) {
    Impl::Agent* a = impl_->find(id);
    if (!a) return;
    const AgentParams p = sanitized(params);
    const AgentParams& was = a->params;
    // Callers may pass the same params every frame; only a change reaches the crowd.
    if (p.radius == was.radius && p.height == was.height && p.max_speed == was.max_speed &&
        p.max_acceleration == was.max_acceleration)
        return;
    a->params = p;
    a->applied_speed = -1.0f;  // push the new params whatever the speed
    impl_->set_speed(*a, p.max_speed);
}

void NavCrowd::set_owner(AgentId id, uint32_t owner) {
    if (Impl::Agent* a = impl_->find(id)) a->owner = owner;
}

glm::vec3 NavCrowd::position(AgentId id) const {
    const Impl::Agent* a = impl_->find(id);
    return a ? from_dt(impl_->detour(*a).npos) : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::velocity(AgentId id) const {
    const Impl::Agent* a = impl_->find(id);
    return a ? from_dt(impl_->detour(*a).vel) : glm::vec3(0.0f);
}

bool NavCrowd::walking(AgentId id) const {
    const Impl::Agent* a = impl_->find(id);
    return a && a->walking;
}

void NavCrowd::step(float dt) {
    Impl& m = *impl_;
    m.moved.clear();
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    for (Impl::Agent& a : m.by_slot)
        if (a.id != no_agent && a.walking) m.set_speed(a, m.braking_speed(a));
    m.crowd->update(dt, nullptr);
    for (Impl::Agent& a : m.by_slot) {
        if (a.id == no_agent) continue;
        const dtCrowdAgent& ag = m.detour(a);
        const glm::vec3 at = from_dt(ag.npos), velocity = from_dt(ag.vel);
        // NaN never equals, so one just placed is reported.
        if (at != a.reported || velocity != glm::vec3(0.0f)) {
            a.reported = at;
            m.moved.push_back({a.owner, at, velocity});
        }
        if (!a.walking) continue;
        if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED) {
            m.finish(a);
            continue;
        }
        if (glm::distance(from_dt(ag.npos), a.goal) <= arrive_distance) {
            m.finish(a);
            continue;
        }
        // Headway is counted along the path: a route that first leads away is still progress.
        const float left = m.remaining(a);
        if (std::isinf(left) || left < a.best_distance - headway) {
            a.best_distance = left;
            a.stalled_for = 0.0f;
        } else if ((a.stalled_for += dt) >= give_up_time && left <= give_up_radius) {
            m.finish(a);
        }
    }
}

const std::vector<NavCrowd::Move>& NavCrowd::moved() const { return impl_->moved; }

std::size_t NavCrowd::size() const { return impl_->slot_of.size(); }

}  // namespace ih
