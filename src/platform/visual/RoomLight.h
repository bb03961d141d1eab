#pragma once
// An indoor space lit by lamps in its ceiling rather than by the sun: the renderer lights what
// lies inside the box that way, with a pool of light under each lamp. Fields set by the scene:
// "centre", "size" (the box, metres, from the object's position, along the world's axes),
// "spacing" (metres between lamps, in a grid from the box's corner; the ceiling's pattern
// draws them there), "color".
#include "platform/scene/TypeRegistry.h"

namespace ih {

class RoomLight : public Component {
public:
    static constexpr const char* type_name = "RoomLight";
    static void describe(Describe<RoomLight>& d) {
        d.field("centre", &RoomLight::centre).field("size", &RoomLight::size).field("spacing", &RoomLight::spacing).field("color", &RoomLight::color);
    }

    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
    float spacing = 4.0f;
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
};

}  // namespace ih
