#include "app/runner/scenario/CommandHandlers.h"

#include <cmath>
#include <optional>

#include "app/runner/KeyboardTyping.h"
#include "app/runner/scenario/ScenarioRunner.h"
#include "platform/Engine.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/player/FirstPersonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"
#include "platform/visual/Camera.h"

namespace ih::scenario {

namespace {

glm::vec3 aim_point(SceneObject& target) {
    if (auto* c = target.get_component<BoxCollider>()) return c->world_centre();
    return target.transform().position();
}

float horizontal_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

FirstPersonController* player(Engine& engine) { return engine.find_component<FirstPersonController>(); }

// The player's eye, or the active camera when there is no player.
SceneObject& eye_object(Engine& engine) {
    FirstPersonController* p = player(engine);
    if (p && p->camera.alive()) return *p->camera;
    Camera* cam = engine.active_camera();
    if (!cam) throw ScenarioStop("expected a player or a camera to look with, got none");
    return cam->object();
}

// Moves the eye to `new_eye` (the player's body with it, keeping its height) facing `centre`.
void aim(Engine& engine, glm::vec3 new_eye, glm::vec3 centre) {
    SceneObject& eye_obj = eye_object(engine);
    glm::vec3 eye = eye_obj.transform().position();
    glm::vec3 dir = centre - new_eye;
    float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    float pitch = glm::degrees(std::atan2(dir.y, glm::length(glm::vec2(dir.x, dir.z))));
    if (FirstPersonController* p = player(engine); p && &eye_obj == p->camera.get()) {
        Transform& body = p->object().transform();
        body.set_position(body.position() + (new_eye - eye));
        p->set_view(yaw, pitch);
    } else {
        eye_obj.transform().set_position(new_eye);
        eye_obj.transform().set_rotation(quat_from_euler_degrees({-pitch, yaw, 0.0f}));
    }
}

// Whether the player could stand with its eye there, on the floor, in nobody's way, and see
// the target's collider first along the line to its centre.
bool in_plain_view(Engine& engine, SceneObject& target, glm::vec3 new_eye, glm::vec3 eye) {
    FirstPersonController* p = player(engine);
    if (!p || &eye_object(engine) != p->camera.get()) return true;
    glm::vec3 feet = p->object().transform().position() + (new_eye - eye);
    if (const NavMesh* mesh = navigation(engine).mesh()) {
        auto floor = mesh->nearest_point(feet, {0.05f, 2.0f, 0.05f});
        if (!floor) return false;
    }
    if (p->blocked_at(feet)) return false;
    auto* collider = target.get_component<BoxCollider>();
    if (!collider) return true;
    glm::vec3 to = collider->world_centre() - new_eye;
    auto hit = physics(engine).raycast(new_eye, to, glm::length(to) + 0.01f);
    return hit && hit->collider == collider;
}

// Puts the player's eye 2 m in front of the target's collider centre (on the side the player
// stands), facing it; the body keeps its height. Where the body would stand in someone, or
// something solid hides the target from there, it steps round the target, as a player would,
// to the nearest place from which the target is in plain view.
void look_at(Engine& engine, SceneObject& target) {
    glm::vec3 centre = aim_point(target);
    glm::vec3 eye = eye_object(engine).transform().position();
    glm::vec3 side = eye - centre;
    side.y = 0.0f;
    if (glm::length(side) < 1e-3f) side = -target.transform().forward();
    side.y = 0.0f;
    if (glm::length(side) < 1e-3f) side = glm::vec3(0, 0, -1);
    side = glm::normalize(side);
    auto eye_at = [&](float degrees) {
        glm::vec3 turned = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * side;
        return glm::vec3(centre.x + turned.x * 2.0f, eye.y, centre.z + turned.z * 2.0f);
    };
    for (float step = 0.0f; step <= 180.0f; step += 15.0f)
        for (float degrees : {step, -step})
            if (in_plain_view(engine, target, eye_at(degrees), eye)) return aim(engine, eye_at(degrees), centre);
    aim(engine, eye_at(0.0f), centre);
}

// Stands the player on the place (its x and z; the body keeps its height), facing the target's
// collider centre however far it is and whatever lies between.
void look_from(Engine& engine, SceneObject& target, glm::vec3 at) {
    glm::vec3 eye = eye_object(engine).transform().position();
    aim(engine, glm::vec3(at.x, eye.y, at.z), aim_point(target));
}

// Steps the player along the route a frame at a time at its own speed; true once it is within
// 2 m of the goal.
bool follow(ScenarioRunner& r, FirstPersonController& p, const std::vector<glm::vec3>& route, glm::vec3 goal,
            const ObjectRef& target, const std::string& target_name) {
    const long max_frames = 60L * 120;  // two minutes of walking is lost, not slow
    ObjectRef player_ref = p.object().ref();
    long frames = 0;
    for (std::size_t corner = 1; corner < route.size(); ++corner) {
        while (true) {
            if (!player_ref.alive() || !target.alive()) throw ScenarioStop("the player or " + target_name + " went away");
            glm::vec3 feet = p.object().transform().position();
            if (horizontal_distance(feet, goal) <= 2.0f) return true;
            if (horizontal_distance(feet, route[corner]) < 0.05f) break;
            if (++frames > max_frames)
                throw ScenarioStop("expected to reach " + target_name + ", got stuck at " + vec_text(&feet.x, 3) +
                                   " on the way to " + vec_text(&route[corner].x, 3));
            glm::vec3 to = route[corner] - feet;
            float step = std::min(p.speed * static_cast<float>(ScenarioRunner::frame_length),
                                  glm::length(glm::vec2(to.x, to.z)));
            glm::vec3 dir = glm::normalize(glm::vec3(to.x, 0.0f, to.z));
            p.set_view(glm::degrees(std::atan2(dir.x, dir.z)), p.pitch());
            p.walk_to(feet + dir * step);
            r.frame();
        }
    }
    return false;
}

Button* find_button(Engine& engine, const std::string& op, const std::optional<std::string>& value) {
    return topmost_button_calling(engine, op, value ? &*value : nullptr);
}

}  // namespace

void look(ScenarioRunner& r) { look_at(r.engine(), r.target_object(r.arg(1))); }

void look_from_place(ScenarioRunner& r) {
    SceneObject& target = r.target_object(r.arg(1));
    look_from(r.engine(), target, r.target_object(r.arg(3)).transform().position());
}

void look_from_point(ScenarioRunner& r) {
    SceneObject& target = r.target_object(r.arg(1));
    look_from(r.engine(), target, glm::vec3(r.number(3), r.number(4), r.number(5)));
}

// Walks the player along the mesh until it is within 2 m of the target, then looks at it.
void walk(ScenarioRunner& r) {
    Engine& engine = r.engine();
    const std::string target_name = r.arg(1);
    SceneObject& target = r.target_object(target_name);
    ObjectRef target_ref = target.ref();
    FirstPersonController* p = player(engine);
    if (!p) throw ScenarioStop("expected a player (FirstPersonController) to walk, got none");
    const NavMesh* mesh = navigation(engine).mesh();
    if (!mesh) throw ScenarioStop("expected a navigation mesh to walk on, got none");
    glm::vec3 goal = aim_point(target);
    glm::vec3 start = p->object().transform().position();
    // Plan to the floor below the target: signs hang high above the mesh.
    std::vector<glm::vec3> route = mesh->find_path(start, glm::vec3(goal.x, start.y, goal.z));
    if (route.empty() || horizontal_distance(route.back(), goal) > 2.0f)
        throw ScenarioStop("expected to reach " + target_name + ", got no way there" +
                           (route.empty() ? "" : " (the nearest reachable point is " +
                                                     std::to_string(horizontal_distance(route.back(), goal)) + " m away)"));
    if (!follow(r, *p, route, goal, target_ref, target_name) &&
        horizontal_distance(p->object().transform().position(), goal) > 2.0f)
        throw ScenarioStop("expected to reach " + target_name + ", got to the end of the route " +
                           std::to_string(horizontal_distance(p->object().transform().position(), goal)) + " m away");
    look_at(engine, *target_ref);
}

// One frame first, so the look ray has seen what the last command turned the player to.
void act(ScenarioRunner& r) {
    r.frame();
    Button* button = find_button(r.engine(), "OnActionClick", std::nullopt);
    if (!button) throw ScenarioStop("expected the action button to be shown, got it hidden");
    button->press();
}

void press(ScenarioRunner& r) {
    std::string op = r.arg(1);
    std::optional<std::string> value;
    if (r.line().words.size() == 3) value = r.arg(2);
    Button* best = find_button(r.engine(), op, value);
    if (!best) throw ScenarioStop("expected an active button that calls " + op + (value ? " " + *value : "") + ", got none");
    best->press();
}

void type(ScenarioRunner& r) {
    for (const std::string& ch : utf8_characters(r.text_from(1)))
        if (!type_character(r.engine(), ch))
            throw ScenarioStop("expected a key for \"" + ch + "\" on the on-screen keyboard, got none");
}

}  // namespace ih::scenario
