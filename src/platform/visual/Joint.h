#pragma once
// A joint of a figure or a moving part of a machine. The renderer turns, slides or stretches
// the object about its own position as the Motion above it plays; the scene never changes.
// Field set by the scene: "part", what the joint is to the motions (hip_l, knee_r, shoulder_l,
// elbow_r, spine, head; crank, pedal, flywheel, bar, cable, stack, belt).
#include <cstdint>

#include "platform/scene/TypeRegistry.h"

namespace ih {

enum class JointPart : uint8_t {
    None, HipL, HipR, KneeL, KneeR, ShoulderL, ShoulderR, ElbowL, ElbowR, Spine, Head,
    Crank, Pedal, Flywheel, Bar, Cable, Stack, Belt
};
inline constexpr EnumName<JointPart> joint_parts[] = {
    {"", JointPart::None},
    {"hip_l", JointPart::HipL},           {"hip_r", JointPart::HipR},         {"knee_l", JointPart::KneeL},
    {"knee_r", JointPart::KneeR},         {"shoulder_l", JointPart::ShoulderL}, {"shoulder_r", JointPart::ShoulderR},
    {"elbow_l", JointPart::ElbowL},       {"elbow_r", JointPart::ElbowR},     {"spine", JointPart::Spine},
    {"head", JointPart::Head},            {"crank", JointPart::Crank},        {"pedal", JointPart::Pedal},
    {"flywheel", JointPart::Flywheel},    {"bar", JointPart::Bar},            {"cable", JointPart::Cable},
    {"stack", JointPart::Stack},          {"belt", JointPart::Belt},
};
constexpr std::span<const EnumName<JointPart>> enum_names(JointPart) { return joint_parts; }

class Joint : public Component {
public:
    static constexpr const char* type_name = "Joint";
    static void describe(Describe<Joint>& d) { d.field("part", &Joint::part); }

    JointPart part = JointPart::None;
};

}  // namespace ih
