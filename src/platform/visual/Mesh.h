#pragma once
// A primitive shape for the renderer. Fields set by the scene: "shape" (box, cylinder, sphere,
// capsule, plane), "color", and "centre"/"size" in the object's local space (metres, before the
// object's scale), so one object can carry a collider and a differently placed mesh.
#include "platform/scene/TypeRegistry.h"

namespace ih {

class Mesh : public Component {
public:
    static constexpr const char* type_name = "Mesh";
    static void describe(Describe<Mesh>& d) {
        d.field("shape", &Mesh::shape).field("color", &Mesh::color).field("centre", &Mesh::centre).field("size", &Mesh::size);
    }

    std::string shape = "box";
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
};

}  // namespace ih
