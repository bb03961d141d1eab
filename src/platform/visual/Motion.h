#pragma once
// What a figure or a machine is seen doing, played by the renderer on the joints below it (up
// to the next Motion). Fields set by the scene: "clip" (walk, run, pedal, lift, pull), "rate"
// (cycles a second of game time), "stride" (metres a cycle: the clip then follows how far the
// object goes, and stands idle while it stands still), "during" (objects: the motion plays
// while one of them is active, and rests otherwise).
#include <cstdint>

#include "platform/scene/TypeRegistry.h"

namespace ih {

enum class MotionClip : uint8_t { None, Walk, Run, Pedal, Lift, Pull };
inline constexpr EnumName<MotionClip> motion_clips[] = {
    {"", MotionClip::None},        {"walk", MotionClip::Walk}, {"run", MotionClip::Run},
    {"pedal", MotionClip::Pedal},  {"lift", MotionClip::Lift}, {"pull", MotionClip::Pull},
};
constexpr std::span<const EnumName<MotionClip>> enum_names(MotionClip) { return motion_clips; }

class Motion : public Component {
public:
    static constexpr const char* type_name = "Motion";
    static void describe(Describe<Motion>& d) {
        d.field("clip", &Motion::clip).field("rate", &Motion::rate).field("stride", &Motion::stride).field("during", &Motion::during);
    }

    MotionClip clip = MotionClip::None;
    float rate = 1.0f;
    float stride = 0.0f;
    std::vector<ObjectRef> during;
};

}  // namespace ih
