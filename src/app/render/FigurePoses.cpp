#include "app/render/FigurePoses.h"

#include <algorithm>
#include <cmath>

namespace ih {

namespace {

constexpr float two_pi = 6.28318531f;
using M = FigureMeasures;

glm::quat about(glm::vec3 axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }
// A limb hanging down swings toward +Z (the figure's front) for positive angles.
glm::quat forward(float degrees) { return about({1, 0, 0}, -degrees); }
// A knee bends the shin backward; a spine leans the body forward.
glm::quat back(float degrees) { return about({1, 0, 0}, degrees); }
// Raises a left limb out to the figure's left (-X); the right one mirrors it.
glm::quat out_left(float degrees) { return about({0, 0, 1}, -degrees); }
glm::quat out_right(float degrees) { return about({0, 0, 1}, degrees); }

JointPose turned(glm::quat q) {
    JointPose p;
    p.rotation = q;
    return p;
}

// Pressing (0 at the shoulders, 1 overhead) and pulling (0 overhead, 1 at the chest) share one
// arm path: the upper arm raised `raise` degrees out to the side, the elbow bent `bend`.
struct ArmAngles {
    float raise, bend;
};
ArmAngles press_arms(float up) { return {85.0f + 85.0f * up, 95.0f * (1.0f - up) + 5.0f * up}; }
ArmAngles pull_arms(float down) { return {150.0f - 70.0f * down, 5.0f + 95.0f * down}; }

float hand_height(ArmAngles a) {
    float raise = glm::radians(a.raise), total = glm::radians(a.raise + a.bend);
    return -M::upper_arm * std::cos(raise) - M::forearm * std::cos(total);
}

// 0..1..0 over a cycle, easing at both ends.
float there_and_back(double phase) { return 0.5f - 0.5f * std::cos(two_pi * static_cast<float>(phase - std::floor(phase))); }

// Two-bone leg reaching a foot at (forward, up) from the hip: the thigh's forward swing and the
// knee's bend, in degrees, knee ahead of the line from hip to foot.
glm::vec2 reach(glm::vec2 foot) {
    float a = M::thigh, b = M::shin;
    float d = std::clamp(glm::length(foot), std::abs(a - b) + 1e-3f, a + b - 1e-3f);
    float toward = std::atan2(foot.x, -foot.y);
    float hip = toward + std::acos(std::clamp((a * a + d * d - b * b) / (2 * a * d), -1.0f, 1.0f));
    float knee = std::acos(std::clamp((a * a + b * b - d * d) / (2 * a * b), -1.0f, 1.0f));
    return {glm::degrees(hip), 180.0f - glm::degrees(knee)};
}

JointPose walk(Part part, const ClipState& s) {
    float w = std::clamp(s.amount, 0.0f, 1.0f), rest = 1.0f - w;
    float phase = two_pi * static_cast<float>(s.phase - std::floor(s.phase));
    float sn = std::sin(phase), cs = std::cos(phase);
    float t = static_cast<float>(s.time);
    float sway = std::sin(two_pi * 0.23f * t);
    switch (part) {
    case Part::HipL: return turned(forward(28.0f * sn * w));
    case Part::HipR: return turned(forward(-28.0f * sn * w));
    // The leg swinging forward lifts its foot: the knee bends most as the hip passes under it.
    case Part::KneeL: return turned(back(w * (4.0f + 42.0f * std::max(0.0f, cs)) + rest * 3.0f));
    case Part::KneeR: return turned(back(w * (4.0f + 42.0f * std::max(0.0f, -cs)) + rest * (5.0f + 4.0f * sway)));
    case Part::ShoulderL: return turned(forward(-22.0f * sn * w) * out_left(4.0f + 3.0f * rest));
    case Part::ShoulderR: return turned(forward(22.0f * sn * w) * out_right(4.0f + 3.0f * rest));
    case Part::ElbowL: return turned(forward(12.0f + 10.0f * w + 8.0f * w * std::max(0.0f, -sn)));
    case Part::ElbowR: return turned(forward(12.0f + 10.0f * w + 8.0f * w * std::max(0.0f, sn)));
    // Standing, the weight shifts from foot to foot and the head looks about.
    case Part::Spine: return turned(about({0, 1, 0}, 5.0f * sn * w) * about({0, 0, 1}, 2.0f * sway * rest));
    case Part::Head: return turned(about({0, 1, 0}, -4.0f * sn * w + 18.0f * std::sin(two_pi * 0.07f * t) * rest));
    default: return {};
    }
}

JointPose run(Part part, const ClipState& s) {
    float phase = two_pi * static_cast<float>(s.phase - std::floor(s.phase));
    float sn = std::sin(phase), cs = std::cos(phase);
    switch (part) {
    case Part::HipL: return turned(forward(42.0f * sn));
    case Part::HipR: return turned(forward(-42.0f * sn));
    case Part::KneeL: return turned(back(18.0f + 85.0f * std::max(0.0f, cs)));
    case Part::KneeR: return turned(back(18.0f + 85.0f * std::max(0.0f, -cs)));
    case Part::ShoulderL: return turned(forward(-38.0f * sn) * out_left(6.0f));
    case Part::ShoulderR: return turned(forward(38.0f * sn) * out_right(6.0f));
    case Part::ElbowL:
    case Part::ElbowR: return turned(forward(85.0f));
    case Part::Spine: return turned(back(8.0f) * about({0, 1, 0}, 6.0f * sn));
    case Part::Head: return turned(back(-6.0f));
    case Part::Belt: {
        JointPose p;
        p.pattern_shift = -static_cast<float>(s.phase - std::floor(s.phase)) * s.stride;
        return p;
    }
    default: return {};
    }
}

JointPose pedal(Part part, const ClipState& s) {
    float angle = two_pi * static_cast<float>(s.phase - std::floor(s.phase));
    // The pedals go forward over the top; the feet ride them, half a turn apart.
    auto foot = [&](float a) {
        return glm::vec2(M::crank_forward + M::crank_radius * std::sin(a), -M::crank_below + M::crank_radius * std::cos(a));
    };
    switch (part) {
    case Part::HipL: return turned(forward(reach(foot(angle)).x));
    case Part::HipR: return turned(forward(reach(foot(angle + two_pi / 2)).x));
    case Part::KneeL: return turned(back(reach(foot(angle)).y));
    case Part::KneeR: return turned(back(reach(foot(angle + two_pi / 2)).y));
    case Part::Spine: return turned(back(22.0f));
    case Part::ShoulderL: return turned(forward(55.0f) * out_left(6.0f));
    case Part::ShoulderR: return turned(forward(55.0f) * out_right(6.0f));
    case Part::ElbowL:
    case Part::ElbowR: return turned(forward(25.0f));
    case Part::Head: return turned(back(-18.0f));
    case Part::Crank: return turned(back(glm::degrees(angle)));
    case Part::Pedal: return turned(back(-glm::degrees(angle)));
    case Part::Flywheel: return turned(back(3.0f * glm::degrees(angle)));
    default: return {};
    }
}

JointPose lift(Part part, const ClipState& s) {
    ArmAngles arms = press_arms(there_and_back(s.phase));
    switch (part) {
    case Part::ShoulderL: return turned(out_left(arms.raise));
    case Part::ShoulderR: return turned(out_right(arms.raise));
    case Part::ElbowL: return turned(out_left(arms.bend));
    case Part::ElbowR: return turned(out_right(arms.bend));
    case Part::KneeL:
    case Part::KneeR: return turned(back(5.0f));
    case Part::Head: return turned(back(-5.0f));
    default: return {};
    }
}

JointPose pull(Part part, const ClipState& s) {
    float down = there_and_back(s.phase);
    ArmAngles arms = pull_arms(down);
    float drop = hands_above_shoulders(s.phase) - hand_height(pull_arms(0.0f));
    switch (part) {
    // Seated: thighs level, shins down.
    case Part::HipL:
    case Part::HipR: return turned(forward(88.0f));
    case Part::KneeL:
    case Part::KneeR: return turned(back(88.0f));
    case Part::ShoulderL: return turned(out_left(arms.raise));
    case Part::ShoulderR: return turned(out_right(arms.raise));
    case Part::ElbowL: return turned(out_left(arms.bend));
    case Part::ElbowR: return turned(out_right(arms.bend));
    case Part::Spine: return turned(back(-6.0f * down));
    case Part::Head: return turned(back(-10.0f));
    case Part::Bar: {
        JointPose p;
        p.offset.y = drop;
        return p;
    }
    case Part::Cable: {
        // The cable hangs from its pulley to the bar: it pays out as far as the bar comes down.
        JointPose p;
        p.stretch = 1.0f - drop / M::cable_length;
        return p;
    }
    case Part::Stack: {
        JointPose p;
        p.offset.y = -drop;
        return p;
    }
    default: return {};
    }
}

}  // namespace

float hands_above_shoulders(double phase) { return hand_height(pull_arms(there_and_back(phase))); }

JointPose pose_joint(Part part, const ClipState& state) {
    switch (state.clip) {
    case Clip::Walk: return walk(part, state);
    case Clip::Run: return run(part, state);
    case Clip::Pedal: return pedal(part, state);
    case Clip::Lift: return lift(part, state);
    case Clip::Pull: return pull(part, state);
    case Clip::None: break;
    }
    return {};
}

ClipState WalkTracker::walk(uint64_t key, glm::vec3 position, double now, float stride) {
    auto [it, fresh] = walkers_.try_emplace(key);
    Walker& w = it->second;
    if (fresh) {
        w.last = position;
        w.time = now;
        // Each figure starts at its own point of the cycle, so a crowd does not march in step.
        w.phase = static_cast<double>((key * 2654435761u) % 1000u) / 1000.0;
    }
    glm::vec3 moved = position - w.last;
    moved.y = 0.0f;
    float distance = glm::length(moved);
    if (distance > 1.0f) distance = 0.0f;  // put somewhere, not walked there
    double dt = now - w.time;
    if (dt > 0.0) {
        // Positions change at physics steps, not every frame: the speed is an average.
        float k = 1.0f - static_cast<float>(std::exp(-dt / 0.15));
        w.speed += (distance / static_cast<float>(dt) - w.speed) * k;
    }
    if (stride > 0.0f) w.phase += distance / stride;
    w.last = position;
    w.time = now;
    w.seen = true;

    ClipState s;
    s.clip = Clip::Walk;
    s.phase = w.phase;
    s.amount = std::clamp(w.speed / (0.6f * M::walk_speed), 0.0f, 1.0f);
    s.time = now + static_cast<double>(key % 997u) * 0.37;
    s.stride = stride;
    return s;
}

void WalkTracker::sweep() {
    for (auto it = walkers_.begin(); it != walkers_.end();) {
        if (!it->second.seen) {
            it = walkers_.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
}

}  // namespace ih
