#pragma once
// A primitive shape for the renderer. Fields set by the scene: "shape" (box, cylinder, sphere,
// capsule, plane, dumbbell, dumbbells: five in a row), "color", and "centre"/"size" in the
// object's local space (metres, before the object's scale), so one object can carry a collider
// and a differently placed mesh; "pattern" (tiles, rubber, planks, paving, ceiling, belt,
// plates, mirror, poster, screen, dado: drawn on the surface in metres, so a larger floor has
// more tiles), "glow" (0..1: lit by itself, as a lamp or a screen is).
#include "platform/scene/TypeRegistry.h"

namespace ih {

class Mesh : public Component {
public:
    static constexpr const char* type_name = "Mesh";
    static void describe(Describe<Mesh>& d) {
        d.field("shape", &Mesh::shape).field("color", &Mesh::color).field("centre", &Mesh::centre).field("size", &Mesh::size);
        d.field("pattern", &Mesh::pattern).field("glow", &Mesh::glow);
    }

    std::string shape = "box";
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
    std::string pattern;
    float glow = 0.0f;
};

}  // namespace ih
