#pragma once
// A joint of a figure or a moving part of a machine. The renderer turns, slides or stretches
// the object about its own position as the Motion above it plays; the scene never changes.
// Field set by the scene: "part", what the joint is to the motions (hip_l, knee_r, shoulder_l,
// elbow_r, spine, head; crank, pedal, flywheel, bar, cable, stack, belt).
#include "platform/scene/TypeRegistry.h"

namespace ih {

class Joint : public Component {
public:
    static constexpr const char* type_name = "Joint";
    static void describe(Describe<Joint>& d) { d.field("part", &Joint::part); }

    std::string part;
};

}  // namespace ih
