#pragma once
// What the 3D view draws this frame, read from the scene in one walk: meshes with their
// matrices, playing particle effects and world-space labels. No GL here.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "app/render/MeshShapes.h"
#include "platform/scene/Color.h"

namespace ih {

class Engine;
class SceneObject;
class ParticleEffect;
class Text;

struct MeshItem {
    Shape shape;
    glm::mat4 matrix;      // unit shape to world (for capsules, see capsule_ratio)
    Color color;
    glm::vec3 bounds_min;  // world box
    glm::vec3 bounds_max;
    float capsule_ratio = 1.0f;  // height over diameter
    bool casts_shadow = true;
};

struct ParticleItem {
    const ParticleEffect* effect;
    glm::vec3 position;
    glm::vec3 up;
    int seed;
};

struct WorldTextItem {
    const Text* text;
    glm::vec3 position;
    glm::quat rotation;
};

struct SceneItems {
    std::vector<MeshItem> meshes;
    std::vector<ParticleItem> particles;
    std::vector<WorldTextItem> texts;
};

SceneItems gather_scene(const Engine& engine);
// The meshes of one object and its active children.
std::vector<MeshItem> gather_meshes(const SceneObject& object);

}  // namespace ih
