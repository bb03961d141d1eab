#pragma once
// The motions of jointed figures and machines, played in the renderer: a walk whose cycle
// follows the distance walked (so the step matches the speed) and stands idle when still,
// running, pedalling, pressing and pulling, and the machine parts that go with them. Pure
// maths, tested without a screen.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <unordered_map>

#include "platform/visual/Joint.h"
#include "platform/visual/Motion.h"

namespace ih {

using Clip = MotionClip;
using Part = JointPart;

// Where a motion is: `phase` in cycles (fractions count), `amount` how much of it shows
// (a walk fades into the idle pose as the figure stops), `time` seconds for the idle sway.
struct ClipState {
    Clip clip = Clip::None;
    double phase = 0.0;
    float amount = 0.0f;
    double time = 0.0;
    float stride = 0.0f;  // metres a cycle: how far the treadmill's belt runs
};

// How a joint moves from its authored pose: turned, then slid (metres, in its parent's space),
// stretched along its own y (a cable paying out), and how far a pattern on it has run.
struct JointPose {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 offset{0.0f};
    float stretch = 1.0f;
    float pattern_shift = 0.0f;
};

JointPose pose_joint(Part part, const ClipState& state);

// The figures' measures the clips are made for (metres): the legs of the scene's Person and
// the pedal circle of the exercise cycle, relative to the hip.
struct FigureMeasures {
    static constexpr float thigh = 0.44f;
    static constexpr float shin = 0.46f;  // knee to sole
    static constexpr float upper_arm = 0.29f;
    static constexpr float forearm = 0.30f;  // elbow to the middle of the hand
    static constexpr float crank_forward = 0.42f;  // the crank's axle before the hip
    static constexpr float crank_below = 0.55f;
    static constexpr float crank_radius = 0.17f;
    static constexpr float walk_speed = 2.2f;  // the customers' agents' speed: a full walk
    static constexpr float cable_length = 0.6f;  // the lat machine's, pulley to bar at rest
};

// The height of the hands above the shoulders while pressing or pulling at `phase`: the bar of
// the lat machine follows it.
float hands_above_shoulders(double phase);

// Keeps, for each walking figure, how far it has walked and how fast it goes, between frames.
class WalkTracker {
public:
    // `key` names the figure; `position` is where it stands now, at game time `now`.
    ClipState walk(uint64_t key, glm::vec3 position, double now, float stride);
    // Forgets the figures not asked about since the last call.
    void sweep();

private:
    struct Walker {
        glm::vec3 last{0.0f};
        double time = 0.0;
        double phase = 0.0;
        float speed = 0.0f;
        bool seen = false;
    };
    std::unordered_map<uint64_t, Walker> walkers_;
};

}  // namespace ih
