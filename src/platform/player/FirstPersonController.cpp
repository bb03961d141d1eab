#include "platform/player/FirstPersonController.h"

#include "platform/Engine.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"

namespace ih {

void FirstPersonController::on_create() {
    glm::vec3 euler = euler_degrees_from_quat(object().transform().rotation());
    yaw_ = euler.y;
    if (SceneObject* cam = camera.get()) pitch_ = -euler_degrees_from_quat(cam->transform().local_rotation()).x;
    pitch_ = glm::clamp(pitch_, min_pitch, max_pitch);
}

void FirstPersonController::set_view(float yaw_degrees, float pitch_degrees) {
    yaw_ = std::fmod(yaw_degrees, 360.0f);
    pitch_ = glm::clamp(pitch_degrees, min_pitch, max_pitch);
    apply_view();
}

void FirstPersonController::apply_view() {
    object().transform().set_rotation(quat_from_euler_degrees({0.0f, yaw_, 0.0f}));
    if (SceneObject* cam = camera.get()) cam->transform().set_local_rotation(quat_from_euler_degrees({-pitch_, 0.0f, 0.0f}));
}

glm::vec3 FirstPersonController::walk_to(glm::vec3 to) {
    Transform& t = object().transform();
    glm::vec3 at = t.position();
    if (block_mask != 0) {
        // A chest-high probe one body radius ahead: colliders on the blocking layers stop the step.
        constexpr float body_radius = 0.35f;
        glm::vec3 step = to - at;
        step.y = 0.0f;
        float length = glm::length(step);
        if (length > 1e-5f) {
            glm::vec3 chest = at + glm::vec3(0.0f, 1.0f, 0.0f);
            if (physics(engine()).raycast(chest, step / length, length + body_radius, static_cast<uint32_t>(block_mask)))
                return at;
        }
    }
    const NavMesh* mesh = navigation(engine()).mesh();
    glm::vec3 reached = mesh ? mesh->move_along_surface(at, to) : glm::vec3(to.x, at.y, to.z);
    t.set_position(reached);
    return reached;
}

void FirstPersonController::place(glm::vec3 position) {
    const NavMesh* mesh = navigation(engine()).mesh();
    if (mesh) {
        if (auto p = mesh->nearest_point(position)) position = *p;
    }
    object().transform().set_position(position);
}

void FirstPersonController::on_frame() {
    Input& in = engine().input();
    if (in.look != glm::vec2(0.0f)) set_view(yaw_ + in.look.x * look_speed, pitch_ + in.look.y * look_speed);
    glm::vec2 move = in.move;
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    if (move == glm::vec2(0.0f)) return;
    float dt = static_cast<float>(engine().clock().scaled_delta);
    glm::quat body = quat_from_euler_degrees({0.0f, yaw_, 0.0f});
    glm::vec3 step = (body * glm::vec3(move.x, 0.0f, move.y)) * speed * dt;
    walk_to(object().transform().position() + step);
}

}  // namespace ih
