#include "app/render/SceneGather.h"

#include <algorithm>
#include <cstdint>

#include "app/render/ViewMath.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/visual/Mesh.h"
#include "platform/visual/ParticleEffect.h"

namespace ih {

namespace {

void world_bounds(const glm::mat4& m, glm::vec3& lo, glm::vec3& hi) {
    lo = glm::vec3(1e30f);
    hi = glm::vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        glm::vec3 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        glm::vec3 w = glm::vec3(m * glm::vec4(c, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
}

MeshItem mesh_item(const Mesh& mesh, const glm::mat4& world) {
    MeshItem item;
    item.shape = shape_from_name(mesh.shape);
    item.color = mesh.color;
    glm::vec3 size = mesh.size;
    if (item.shape == Shape::Capsule) {
        // Round caps: the unit capsule is one unit wide and `ratio` tall, scaled evenly in y.
        float diameter = std::max(1e-4f, std::min(std::abs(size.x), std::abs(size.z)));
        item.capsule_ratio = std::max(1.0f, std::abs(size.y) / diameter);
        item.matrix = mesh_matrix(world, mesh.centre, {size.x, diameter, size.z});
        world_bounds(mesh_matrix(world, mesh.centre, size), item.bounds_min, item.bounds_max);
    } else {
        item.matrix = mesh_matrix(world, mesh.centre, size);
        world_bounds(item.matrix, item.bounds_min, item.bounds_max);
    }
    if (item.shape == Shape::Plane) item.bounds_max.y = std::max(item.bounds_max.y, item.bounds_min.y + 0.01f);
    // Floors, ceilings and roofs cast no shadow: a roof over the whole gym would darken it all.
    glm::vec3 extent = item.bounds_max - item.bounds_min;
    float footprint = std::min(extent.x, extent.z);
    item.casts_shadow = !(footprint > 3.0f && extent.y < 0.15f * footprint) && item.color.a > 0.5f;
    return item;
}

void walk(const SceneObject& obj, bool in_canvas, SceneItems& out) {
    if (!obj.active_self()) return;
    in_canvas = in_canvas || obj.get_component<Canvas>() != nullptr;
    bool has_rect = obj.get_component<Rect>() != nullptr;
    const Transform& t = obj.transform();
    bool have_world = false;
    glm::mat4 world;
    for (auto& c : obj.components()) {
        if (!c->enabled()) continue;
        if (auto* mesh = dynamic_cast<const Mesh*>(c.get())) {
            if (!have_world) world = t.world_matrix(), have_world = true;
            out.meshes.push_back(mesh_item(*mesh, world));
        } else if (auto* effect = dynamic_cast<const ParticleEffect*>(c.get())) {
            if (effect->playing())
                out.particles.push_back({effect, t.position(), t.up(), static_cast<int>(reinterpret_cast<uintptr_t>(effect) >> 4)});
        } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
            if (!in_canvas && !has_rect && !text->text.empty()) out.texts.push_back({text, t.position(), t.rotation()});
        }
    }
    for (auto& child : obj.children()) walk(*child, in_canvas, out);
}

}  // namespace

SceneItems gather_scene(const Engine& engine) {
    SceneItems items;
    for (auto& root : engine.roots()) walk(*root, false, items);
    return items;
}

std::vector<MeshItem> gather_meshes(const SceneObject& object) {
    SceneItems items;
    if (object.active_in_hierarchy()) walk(object, false, items);
    return std::move(items.meshes);
}

}  // namespace ih
