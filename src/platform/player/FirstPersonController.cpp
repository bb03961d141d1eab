/*
 * Turns each frame's input into a view and a step along the floor. on_frame() first frees a body
 * that something overlaps, then applies the look, then walks in the direction of the new yaw.
 * Walking and freeing both ask along_floor() how far the body gets and blocked_at() whether it may
 * stand there; place() makes no collider test.
 */
#include "platform/player/FirstPersonController.h"

#include "platform/Engine.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"

namespace ih {

void FirstPersonController::on_create() {
    glm::vec3 euler = euler_degrees_from_quat(object().transform().rotation());
    yaw_ = euler.y;
    // Pitch is kept up positive, the opposite of the camera's x rotation, so it is negated here
    // and again in apply_view().
    if (SceneObject* cam = camera.get()) pitch_ = -euler_degrees_from_quat(cam->transform().local_rotation()).x;
    pitch_ = glm::clamp(pitch_, min_pitch, max_pitch);
}

void FirstPersonController::set_view(float yaw_degrees, float pitch_degrees) {
    // The remainder keeps its sign: 370 becomes 10 and -370 becomes -10.
    yaw_ = std::fmod(yaw_degrees, 360.0f);
    pitch_ = glm::clamp(pitch_degrees, min_pitch, max_pitch);
    apply_view();
}

void FirstPersonController::apply_view() {
    object().transform().set_rotation(quat_from_euler_degrees({0.0f, yaw_, 0.0f}));
    if (SceneObject* cam = camera.get()) cam->transform().set_local_rotation(quat_from_euler_degrees({-pitch_, 0.0f, 0.0f}));
}

// Without a mesh nothing limits the step, but the height stays that of the start.
glm::vec3 FirstPersonController::along_floor(glm::vec3 from, glm::vec3 to) const {
    const NavMesh* mesh = navigation(engine()).mesh();
    return mesh ? mesh->move_along_surface(from, to) : glm::vec3(to.x, from.y, to.z);
}

bool FirstPersonController::blocked_at(glm::vec3 feet) {
    if (block_mask == 0) return false;
    // Raised and shortened by the same amount, so the cylinder spans 0.1 to 1.8 above the feet and
    // its top stays at body height.
    return physics(engine()).overlaps_upright_cylinder(feet + glm::vec3(0.0f, step_height, 0.0f), body_radius,
                                                       body_height - step_height, static_cast<uint32_t>(block_mask));
}

glm::vec3 FirstPersonController::walk_to(glm::vec3 to) {
    Transform& t = object().transform();
    glm::vec3 at = t.position();
    glm::vec3 reached = along_floor(at, to);
    if (blocked_at(reached)) {
        // Slide along what is in the way: keep the part of the step across one world axis.
        auto moved = [&](glm::vec3 p) { return glm::length(glm::vec2(p.x - at.x, p.z - at.z)); };
        reached = at;
        // The longer free part wins: for a step of 0.03 in x and 0.04 in z on open floor, z is
        // taken unless blocked, then x. With both blocked the body stays put.
        for (glm::vec3 part : {glm::vec3(to.x, to.y, at.z), glm::vec3(at.x, to.y, to.z)}) {
            glm::vec3 slid = along_floor(at, part);
            if (moved(slid) > moved(reached) && !blocked_at(slid)) reached = slid;
        }
    }
    t.set_position(reached);
    return reached;
}

bool FirstPersonController::stand_clear() {
    Transform& t = object().transform();
    glm::vec3 at = t.position();
    if (!blocked_at(at)) return false;
    // Rings outward, so the first free place found is the nearest (to the ring spacing).
    constexpr int directions = 24;
    constexpr float ring = 0.1f, farthest = 3.0f;
    // The small slack keeps float rounding from dropping the last ring, r = 30 at 3 m.
    for (int r = 1; r * ring <= farthest + 1e-4f; ++r) {
        for (int i = 0; i < directions; ++i) {
            float angle = glm::two_pi<float>() * static_cast<float>(i) / directions;
            glm::vec3 want = at + glm::vec3(std::sin(angle), 0.0f, std::cos(angle)) * (static_cast<float>(r) * ring);
            glm::vec3 got = along_floor(at, want);
            // Cut short by a wall or an edge: not a place it can walk to.
            if (glm::length(glm::vec2(got.x - want.x, got.z - want.z)) > 0.02f) continue;
            if (blocked_at(got)) continue;
            t.set_position(got);
            return true;
        }
    }
    return false;
}

void FirstPersonController::place(glm::vec3 position) {
    const NavMesh* mesh = navigation(engine()).mesh();
    if (mesh) {
        if (auto p = mesh->nearest_point(position)) position = *p;
    }
    object().transform().set_position(position);
}

void FirstPersonController::on_frame() {
    stand_clear();
    Input& in = engine().input();
    if (in.look != glm::vec2(0.0f)) set_view(yaw_ + in.look.x * look_speed, pitch_ + in.look.y * look_speed);
    glm::vec2 move = in.move;
    // A diagonal (1, 1) is cut to length 1 so it is no faster than straight ahead; shorter input
    // is left alone and walks slower.
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    if (move == glm::vec2(0.0f)) return;
    float dt = static_cast<float>(engine().clock().scaled_delta);
    // Only yaw is used, so looking up or down does not shorten the step.
    glm::quat body = quat_from_euler_degrees({0.0f, yaw_, 0.0f});
    glm::vec3 step = (body * glm::vec3(move.x, 0.0f, move.y)) * speed * dt;
    walk_to(object().transform().position() + step);
}

}  // namespace ih
