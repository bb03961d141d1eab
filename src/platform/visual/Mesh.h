#pragma once
// A primitive shape for the renderer. Fields set by the scene: "shape" (box, cylinder, sphere,
// capsule, plane, dumbbell, dumbbells: five in a row; anything else draws as a box), "color", and "centre"/"size" in the
// object's local space (metres, before the object's scale), so one object can carry a collider
// and a differently placed mesh; "pattern" (tiles, rubber, planks, paving, ceiling, belt,
// plates, mirror, poster, screen, dado: drawn on the surface in metres, so a larger floor has
// more tiles), "glow" (0..1: lit by itself, as a lamp or a screen is).
#include <cstdint>

#include "platform/scene/TypeRegistry.h"

namespace ih {

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Plane, Dumbbell, Dumbbells };
inline constexpr EnumName<MeshShape> mesh_shapes[] = {
    {"box", MeshShape::Box},   {"cylinder", MeshShape::Cylinder}, {"sphere", MeshShape::Sphere},
    {"capsule", MeshShape::Capsule}, {"plane", MeshShape::Plane}, {"dumbbell", MeshShape::Dumbbell},
    {"dumbbells", MeshShape::Dumbbells},
};
constexpr std::span<const EnumName<MeshShape>> enum_names(MeshShape) { return mesh_shapes; }

// Numbered from 1 in the order the renderer keeps their pictures.
enum class MeshPattern : uint8_t { None, Tiles, Rubber, Planks, Paving, Ceiling, Belt, Plates, Mirror, Poster, Screen, Dado };
inline constexpr EnumName<MeshPattern> mesh_patterns[] = {
    {"", MeshPattern::None},         {"tiles", MeshPattern::Tiles},   {"rubber", MeshPattern::Rubber},
    {"planks", MeshPattern::Planks}, {"paving", MeshPattern::Paving}, {"ceiling", MeshPattern::Ceiling},
    {"belt", MeshPattern::Belt},     {"plates", MeshPattern::Plates}, {"mirror", MeshPattern::Mirror},
    {"poster", MeshPattern::Poster}, {"screen", MeshPattern::Screen}, {"dado", MeshPattern::Dado},
};
constexpr std::span<const EnumName<MeshPattern>> enum_names(MeshPattern) { return mesh_patterns; }

class Mesh : public Component {
public:
    static constexpr const char* type_name = "Mesh";
    static void describe(Describe<Mesh>& d) {
        d.field("shape", &Mesh::shape).field("color", &Mesh::color).field("centre", &Mesh::centre).field("size", &Mesh::size);
        d.field("pattern", &Mesh::pattern).field("glow", &Mesh::glow);
    }

    MeshShape shape = MeshShape::Box;
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
    MeshPattern pattern = MeshPattern::None;
    float glow = 0.0f;
};

}  // namespace ih
