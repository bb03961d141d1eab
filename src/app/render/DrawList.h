#pragma once
// The scene's meshes that the view sees this frame, gathered once and in the order they are
// drawn, each with the lit program it takes and how its far side is culled. No GL here.
#include <cstdint>
#include <vector>

#include "app/render/SceneGather.h"
#include "app/render/View.h"

namespace ih {

// Which lit program draws a mesh: 0 out in the sun, 1 in the room, 2 reaching through its walls.
enum class Lighting : uint8_t { Sun, Room, ThroughWalls };
constexpr int lighting_count = 3;

// How a mesh's far side is hidden: not at all (a plane is seen from both sides), or culled with
// its front faces wound counter-clockwise or, mirrored by its matrix or the view, clockwise.
enum class Cull : uint8_t { None, Clockwise, CounterClockwise };

struct Draw {
    const MeshItem* mesh;
    Lighting lighting;
    bool patterned;
    Cull cull;
    float distance;  // squared, from the camera to the box's centre
};

Lighting lighting_of(const MeshItem& mesh, const RoomItem& room);

class DrawList {
public:
    void gather(const SceneItems& items, const View& view);

    // Solid meshes by program (few changes) and near to far, so what is hidden fails the depth
    // test before it is shaded.
    const std::vector<Draw>& solid() const { return solid_; }
    // See-through meshes far to near, so they blend over what is behind them.
    const std::vector<Draw>& see_through() const { return see_through_; }

private:
    std::vector<Draw> solid_, see_through_;
};

}  // namespace ih
