#include "platform/navigation/DetourSettings.h"

#include <algorithm>

#include "platform/navigation/NavMesh.h"

namespace ih {

// No visibility shortcuts: paths are already pulled straight corner to corner, and on a gym
// floor the shortcut's ray each step never changed a route, only cost a tenth of a step.
constexpr unsigned char update_flags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;

DetourCrowdPtr make_detour_crowd(int capacity, const NavMesh& mesh) {
    // dtCrowd sizes its neighbour grid at 3 x max_radius. At the agents' own 0.3 m the cells are
    // so small that neighbour lookups took a third of a step; 3.6 m cells take the 2.4 m search
    // range in 2 x 2 cells mostly (2.4 m cells took 3 x 3, a tenth of a busy gym's step). The
    // radius is otherwise used only to snap agents, which NavCrowd does itself.
    const float max_radius = std::max(mesh.settings().agent_radius, 1.2f);
    DetourCrowdPtr c(dtAllocCrowd());
    if (!c || !c->init(capacity, max_radius, mesh.detour_mesh())) return nullptr;
    // 5 directions on one ring, not refined: 6 velocities tried per agent and step. Walkers
    // still step aside early and pass with room (tests/platform/navigation); 5 x 2 refined
    // twice, 22 tries, was a third of a busy gym's step. The ring is centred nearer rest
    // than halfway to the wanted velocity, so the few tries reach wider round an obstacle.
    dtObstacleAvoidanceParams ap = *c->getObstacleAvoidanceParams(0);
    ap.velBias = 0.4f;
    ap.adaptiveDivs = 5;
    ap.adaptiveRings = 1;
    ap.adaptiveDepth = 1;
    c->setObstacleAvoidanceParams(0, &ap);
    return c;
}

dtCrowdAgentParams detour_agent_params(const AgentParams& p, float speed) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.max_acceleration;
    d.maxSpeed = speed;
    // Others and walls within 8 radii (2.4 m for 0.3: over a second at a walk) shape the
    // steering; farther out they cost neighbour lookups and change little.
    d.collisionQueryRange = p.radius * 8.0f;
    d.pathOptimizationRange = p.radius * 30.0f;
    // Pushed apart a little harder than Detour's usual 2: two streams meeting in a doorway
    // spread and get through instead of clumping, where everyone's steering costs most.
    d.separationWeight = 3.0f;
    d.updateFlags = update_flags;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    d.userData = nullptr;
    return d;
}

}  // namespace ih
