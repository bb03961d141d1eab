#pragma once
// What a figure or a machine is seen doing, played by the renderer on the joints below it (up
// to the next Motion). Fields set by the scene: "clip" (walk, run, pedal, lift, pull), "rate"
// (cycles a second of game time), "stride" (metres a cycle: the clip then follows how far the
// object goes, and stands idle while it stands still), "during" (objects: the motion plays
// while one of them is active, and rests otherwise).
#include "platform/scene/TypeRegistry.h"

namespace ih {

class Motion : public Component {
public:
    static constexpr const char* type_name = "Motion";
    static void describe(Describe<Motion>& d) {
        d.field("clip", &Motion::clip).field("rate", &Motion::rate).field("stride", &Motion::stride).field("during", &Motion::during);
    }

    std::string clip;
    float rate = 1.0f;
    float stride = 0.0f;
    std::vector<ObjectRef> during;
};

}  // namespace ih
