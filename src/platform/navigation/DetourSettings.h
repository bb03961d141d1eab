#pragma once
// How the game sets up a Detour crowd and its agents: shared by NavCrowd and the benchmarks'
// bare crowd, so the two walk alike.
#include <DetourCrowd.h>

#include <memory>

#include "platform/navigation/NavCrowd.h"

namespace ih {

struct DetourCrowdFree {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
using DetourCrowdPtr = std::unique_ptr<dtCrowd, DetourCrowdFree>;

// Room for `capacity` agents on `mesh`, steering as the game's do; null when Detour can't set
// it up.
DetourCrowdPtr make_detour_crowd(int capacity, const NavMesh& mesh);
// An agent of these params whose top speed is `speed` (lowered while it brakes).
dtCrowdAgentParams detour_agent_params(const AgentParams& p, float speed);

}  // namespace ih
