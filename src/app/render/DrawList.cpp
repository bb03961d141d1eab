#include "app/render/DrawList.h"

#include <algorithm>

namespace ih {

// A mesh all but a sliver in or out counts as in or out: the floor runs under the walls, and a
// wall's far side is never seen from where its near side is.
Lighting lighting_of(const MeshItem& m, const RoomItem& room) {
    if (room.spacing <= 0.0f) return Lighting::Sun;
    glm::vec3 size = glm::max(m.bounds_max - m.bounds_min, glm::vec3(1e-4f));
    glm::vec3 in = glm::clamp(glm::min(m.bounds_max, room.max) - glm::max(m.bounds_min, room.min), glm::vec3(0.0f), size) / size;
    float inside = in.x * in.y * in.z;
    return inside < 0.04f ? Lighting::Sun : inside > 0.96f ? Lighting::Room : Lighting::ThroughWalls;
}

void DrawList::gather(const SceneItems& items, const View& view) {
    solid_.clear();
    see_through_.clear();
    for (const MeshItem& m : items.meshes) {
        if (m.color.a <= 0.0f) continue;
        // Most of the gym is out of sight at any time: what is not drawn costs nothing.
        if (!view.sees(m.bounds_min, m.bounds_max)) continue;
        Cull cull = Cull::None;
        if (m.shape != Shape::Plane)
            cull = (glm::determinant(glm::mat3(m.matrix)) < 0.0f) != view.mirrored() ? Cull::Clockwise : Cull::CounterClockwise;
        glm::vec3 d = 0.5f * (m.bounds_min + m.bounds_max) - view.position();
        Draw draw{&m, lighting_of(m, items.room), m.pattern != 0, cull, glm::dot(d, d)};
        (m.color.a < 0.999f ? see_through_ : solid_).push_back(draw);
    }
    auto program = [](const Draw& d) { return d.patterned * lighting_count + static_cast<int>(d.lighting); };
    std::sort(solid_.begin(), solid_.end(), [&](const Draw& a, const Draw& b) {
        int pa = program(a), pb = program(b);
        return pa != pb ? pa < pb : a.distance < b.distance;
    });
    std::sort(see_through_.begin(), see_through_.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
}

}  // namespace ih
