#pragma once
// What the 3D view draws this frame, read from the scene in one walk: meshes with their
// matrices (jointed figures and machine parts posed by the motion they play), playing particle
// effects and world-space labels. No GL here.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "app/render/FigurePoses.h"
#include "app/render/MeshShapes.h"
#include "platform/scene/Color.h"

namespace ih {

class Engine;
class ParticleEffect;
class SceneObject;
class Text;

struct MeshItem {
    Shape shape;
    glm::mat4 matrix;      // unit shape to world (for capsules, see capsule_ratio)
    Color color;
    glm::vec3 bounds_min;  // world box
    glm::vec3 bounds_max;
    float capsule_ratio = 1.0f;  // height over diameter
    bool casts_shadow = true;
    uint8_t pattern = 0;        // a surface pattern's number (MeshPattern, PatternTextures.h), 0 plain
    float glow = 0.0f;          // 0 lit by the scene's light, 1 by itself
    float pattern_shift = 0.0f;  // metres the pattern has run (a treadmill's belt)
    glm::vec3 extent{1.0f};     // the mesh's size in the world, for patterns in metres
    bool small = false;         // a limb or a knob: round shapes drawn with fewer sides
    bool posed = false;         // moved by a motion playing this frame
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

// The indoor space lit by its ceiling's lamps (see RoomLight); `spacing` 0 when there is none.
struct RoomItem {
    glm::vec3 min{0.0f}, max{0.0f};
    float spacing = 0.0f;
    Color color;
};

struct SceneItems {
    RoomItem room;
    std::vector<MeshItem> meshes;
    std::vector<ParticleItem> particles;
    std::vector<WorldTextItem> texts;
};

// `walkers` keeps the walking figures' stride between frames (none: they stand in their pose).
SceneItems gather_scene(const Engine& engine, WalkTracker* walkers = nullptr);
// The same into `out`, emptied first: its lists keep their room from frame to frame.
void gather_scene(const Engine& engine, SceneItems& out, WalkTracker* walkers = nullptr);
// One object and what it holds, drawn even when it is inactive itself (a template), as it
// stands: no motion plays.
void gather_object(const SceneObject& root, SceneItems& out);
// What one object and its active children show, as it stands, into `out` (emptied first).
void gather_meshes(const SceneObject& object, SceneItems& out);

}  // namespace ih
