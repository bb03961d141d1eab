/*
 * Flattens the scene tree into lists of meshes, particle effects and labels, plus one lit room.
 * The gather functions set up a Walk, and walk() recurses from parent to child, handing down the
 * motion that plays and, below a posed joint, the parent's moved matrix. Poses live only in these
 * matrices; the scene's own transforms stay as they are. Effects and labels are kept as pointers,
 * so the lists must not outlive the scene's components.
 */
#include "app/render/SceneGather.h"

#include <algorithm>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "app/render/ViewMath.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/visual/Joint.h"
#include "platform/visual/Mesh.h"
#include "platform/visual/Motion.h"
#include "platform/visual/ParticleEffect.h"
#include "platform/visual/RoomLight.h"

namespace ih {

namespace {

// Box around the unit cube's eight transformed corners. Turned 45 degrees about y, a 1 m cube gets
// a box about 1.41 m wide, so the box can be looser than the shape.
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
    item.shape = mesh.shape;
    item.color = mesh.color;
    glm::vec3 size = mesh.size;
    if (item.shape == Shape::Capsule) {
        // Round caps: the unit capsule is one unit wide and `ratio` tall, scaled evenly in y.
        float diameter = std::max(1e-4f, std::min(std::abs(size.x), std::abs(size.z)));
        // Size {0.4, 1.8, 0.4} gives diameter 0.4 and ratio 4.5; the matrix scales y by 0.4, and
        // 4.5 * 0.4 is the 1.8 again. The bounds take the full size, since this matrix alone would
        // make them 0.4 tall.
        item.capsule_ratio = std::max(1.0f, std::abs(size.y) / diameter);
        item.matrix = mesh_matrix(world, mesh.centre, {size.x, diameter, size.z});
        world_bounds(mesh_matrix(world, mesh.centre, size), item.bounds_min, item.bounds_max);
    } else {
        item.matrix = mesh_matrix(world, mesh.centre, size);
        world_bounds(item.matrix, item.bounds_min, item.bounds_max);
    }
    // A level plane has no height; a centimetre keeps its box from being empty.
    if (item.shape == Shape::Plane) item.bounds_max.y = std::max(item.bounds_max.y, item.bounds_min.y + 0.01f);
    // Floors, ceilings and roofs cast no shadow: a roof over the whole gym would darken it all.
    glm::vec3 extent = item.bounds_max - item.bounds_min;
    // The shorter level side tells slabs from walls: a 10 x 8 m floor 0.2 thick has footprint 8
    // and 0.2 < 1.2, so no shadow; a wall 0.2 thick has footprint 0.2 and keeps its own.
    float footprint = std::min(extent.x, extent.z);
    item.small = std::max(extent.x, std::max(extent.y, extent.z)) < 0.7f;
    // Limbs and knobs cast none either: their shadows are a few pixels, their draws are many.
    item.casts_shadow = !(footprint > 3.0f && extent.y < 0.15f * footprint) && item.color.a > 0.5f && mesh.glow < 0.5f &&
                        !item.small;
    item.pattern = static_cast<uint8_t>(mesh.pattern);
    item.glow = std::clamp(mesh.glow, 0.0f, 1.0f);
    if (item.pattern)
        item.extent = {glm::length(glm::vec3(item.matrix[0])), glm::length(glm::vec3(item.matrix[1])), glm::length(glm::vec3(item.matrix[2]))};
    return item;
}

// Index in the high half, generation in the low, so objects that share an index but not a
// generation get different walking records.
uint64_t key_of(const SceneObject& obj) {
    auto id = obj.ref().id();
    return static_cast<uint64_t>(id.index) << 32 | id.generation;
}

struct Walk {
    SceneItems& out;
    WalkTracker* walkers;
    double now;
    bool still;  // a picture: nothing plays
};

// The motion an object starts for the joints below it, or nullopt-like None when it rests.
ClipState motion_state(const Motion& motion, const SceneObject& obj, const Walk& w) {
    ClipState s;
    if (w.still) return s;
    Clip clip = motion.clip;
    if (clip == Clip::None) return s;
    // An empty list means the motion plays all the time; otherwise one live, active object in it
    // is enough. alive() comes first because the reference may have lost its object.
    if (!motion.during.empty()) {
        bool playing = std::any_of(motion.during.begin(), motion.during.end(),
                                   [](const ObjectRef& r) { return r.alive() && r->active_in_hierarchy(); });
        if (!playing) return s;
    }
    // A walk with a stride takes its state from the tracker, by position and time, and rests
    // without one. With stride 0 it runs on the clock like the other clips.
    if (clip == Clip::Walk && motion.stride > 0.0f) {
        if (!w.walkers) return s;
        s = w.walkers->walk(key_of(obj), obj.transform().position(), w.now, motion.stride);
        return s;
    }
    s.clip = clip;
    s.phase = w.now * static_cast<double>(motion.rate);
    s.amount = 1.0f;
    s.time = w.now;
    s.stride = motion.stride;
    return s;
}

// The offset is added in the parent's space, the pose's rotation turns about the joint's own axes,
// and the stretch lengthens local y, which the children inherit through the matrix.
glm::mat4 posed_local(const Transform& t, const JointPose& p) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.local_position() + p.offset);
    m *= glm::mat4_cast(t.local_rotation() * p.rotation);
    return glm::scale(m, t.local_scale() * glm::vec3(1.0f, p.stretch, 1.0f));
}

// `posed`: the world matrix of the parent when a pose above moved it (else the scene's own).
void walk(const SceneObject& obj, bool in_canvas, const glm::mat4* posed, const ClipState& motion, Walk& w, bool root = false) {
    // `root` is not passed on to children, so a template's own inactive flag is overlooked but
    // those inside it still count.
    if (!obj.active_self() && !root) return;
    in_canvas = in_canvas || obj.get_component<Canvas>() != nullptr;
    bool has_rect = obj.get_component<Rect>() != nullptr;
    const Transform& t = obj.transform();

    // Joints are read in a pass before the meshes, so their order among the components does not
    // matter. A joint follows the motion from above; a Motion on this same object reaches only its
    // children, and replaces the inherited one even when it rests.
    JointPose pose;
    bool jointed = false;
    ClipState below = motion;
    for (auto& c : obj.components()) {
        if (!c->enabled()) continue;
        if (auto* joint = dynamic_cast<const Joint*>(c.get()); joint && motion.clip != Clip::None) {
            pose = pose_joint(joint->part, motion);
            jointed = true;
        } else if (auto* m = dynamic_cast<const Motion*>(c.get())) {
            below = motion_state(*m, obj, w);
        } else if (auto* room = dynamic_cast<const RoomLight*>(c.get()); room && w.out.room.spacing <= 0.0f) {
            // The first room found wins: its spacing is raised to at least 0.5, which fails the
            // test above for later ones.
            glm::vec3 centre = t.position() + room->centre, half = 0.5f * glm::abs(room->size);
            w.out.room = {centre - half, centre + half, std::max(0.5f, room->spacing), room->color};
        }
    }
    bool have_world = false;
    glm::mat4 world;
    // The transform knows nothing of poses, so the matrix is multiplied out here for a joint and
    // for whatever hangs below one.
    if (posed || jointed) {
        glm::mat4 parent = posed ? *posed : obj.parent() ? obj.parent()->transform().world_matrix() : glm::mat4(1.0f);
        world = parent * (jointed ? posed_local(t, pose) : t.local_matrix());
        have_world = true;
    }
    for (auto& c : obj.components()) {
        if (!c->enabled()) continue;
        if (auto* mesh = dynamic_cast<const Mesh*>(c.get())) {
            if (!have_world) world = t.world_matrix(), have_world = true;
            w.out.meshes.push_back(mesh_item(*mesh, world));
            w.out.meshes.back().pattern_shift = pose.pattern_shift;
            w.out.meshes.back().posed = posed || jointed;
        } else if (auto* effect = dynamic_cast<const ParticleEffect*>(c.get())) {
            if (effect->playing())
                w.out.particles.push_back({effect, t.position(), t.up(), static_cast<int>(reinterpret_cast<uintptr_t>(effect) >> 4)});
        } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
            if (!in_canvas && !has_rect && !text->text.empty()) w.out.texts.push_back({text, t.position(), t.rotation()});
        }
    }
    // Points at this call's local, which outlives the recursion below. Null lets the children use
    // their transforms' own matrices.
    const glm::mat4* child_posed = (posed || jointed) ? &world : nullptr;
    for (auto& child : obj.children()) walk(*child, in_canvas, child_posed, below, w);
}

// The room must be reset too: one left from the last frame would keep walk() from taking a new
// one.
void clear(SceneItems& items) {
    items.room = RoomItem{};
    items.meshes.clear();
    items.particles.clear();
    items.texts.clear();
}

}  // namespace

SceneItems gather_scene(const Engine& engine, WalkTracker* walkers) {
    SceneItems items;
    gather_scene(engine, items, walkers);
    return items;
}

void gather_scene(const Engine& engine, SceneItems& out, WalkTracker* walkers) {
    clear(out);
    Walk w{out, walkers, engine.clock().scaled, false};
    // The top level starts with no motion, so joints rest until a Motion above them plays.
    for (auto& root : engine.roots()) walk(*root, false, nullptr, ClipState{}, w);
    // Only after the last root, when the walking figures have all reported for this frame.
    if (walkers) walkers->sweep();
}

void gather_meshes(const SceneObject& object, SceneItems& out) {
    clear(out);
    Walk w{out, nullptr, 0.0, true};
    // walk() looks at the object's own flag, not its ancestors', so those are asked here; an
    // inactive object leaves the lists empty.
    if (object.active_in_hierarchy()) walk(object, false, nullptr, ClipState{}, w);
}

// Adds to `out` without emptying it, so several objects can be gathered into one set of lists; a
// room already there stays.
void gather_object(const SceneObject& root, SceneItems& out) {
    Walk w{out, nullptr, 0.0, true};
    walk(root, false, nullptr, ClipState{}, w, true);
}

}  // namespace ih
