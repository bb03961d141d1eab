/*
 * Turns raw finger events into a walk axis, look degrees and taps. Each finger gets a role when it
 * lands and keeps it until it lifts, however far it wanders. Moves update the joystick or add to
 * the look; a lift may add a tap. move() and stick() read the current state, while take_look() and
 * take_taps() empty what they return, so one reader should call them.
 */
#include "app/desktop/TouchControls.h"

#include <algorithm>

namespace ih {

TouchControls::Finger* TouchControls::find(int64_t id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

float TouchControls::radius_pixels() const { return config_.joystick_radius * unit(); }

void TouchControls::finger_down(int64_t id, glm::vec2 pixel, double now, bool on_button) {
    // An id that is still down is lifted first, so ids stay unique in the list.
    if (find(id)) finger_up(id, pixel, now);
    Role role = Role::Tap;
    if (!on_button) {
        // A second thumb on the left while one already steers looks instead.
        if (pixel.x < screen_.x * 0.5f && stick_finger_ < 0) role = Role::Stick;
        else role = Role::Look;
    }
    fingers_.push_back({id, role, pixel, pixel, now, false});
    if (role == Role::Stick) {
        stick_finger_ = id;
        origin_ = thumb_ = pixel;
    }
}

void TouchControls::finger_move(int64_t id, glm::vec2 pixel) {
    Finger* f = find(id);
    if (!f) return;
    // The flag stays set, so a finger that wanders off and comes back is no tap.
    if (glm::length(pixel - f->down_at) > config_.tap_slop * unit()) f->moved_far = true;
    if (f->role == Role::Stick) {
        thumb_ = pixel;
        float r = radius_pixels();
        glm::vec2 offset = thumb_ - origin_;
        // With a reach of 110 and the thumb 150 to the right, the origin moves 40 right.
        float d = glm::length(offset);
        // Past its reach the joystick slides after the thumb, so turning back answers at once.
        if (d > r) origin_ = thumb_ - offset / d * r;
    } else if (f->role == Role::Look) {
        glm::vec2 delta = (pixel - f->last) / unit() * config_.look_degrees_per_pixel;
        look_ += glm::vec2(delta.x, -delta.y);
    }
    f->last = pixel;
}

void TouchControls::finger_up(int64_t id, glm::vec2 /*pixel*/, double now) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    if (it == fingers_.end()) return;
    bool tap = !it->moved_far && now - it->down_time <= config_.tap_seconds;
    // A look finger can tap too, but a steering one can't.
    if (tap && it->role != Role::Stick) taps_.push_back(it->down_at);
    if (it->role == Role::Stick) stick_finger_ = -1;
    fingers_.erase(it);
}

// Lifts every finger without making taps; taps already collected stay for take_taps().
void TouchControls::cancel_all() {
    fingers_.clear();
    stick_finger_ = -1;
    look_ = glm::vec2(0.0f);
}

glm::vec2 TouchControls::move() const {
    if (stick_finger_ < 0) return glm::vec2(0.0f);
    glm::vec2 offset = (thumb_ - origin_) / radius_pixels();
    float push = std::min(1.0f, glm::length(offset));
    // The upper limit keeps the divisor below above zero.
    float dz = std::clamp(config_.dead_zone, 0.0f, 0.95f);
    // This also catches a zero offset, which could not be normalised.
    if (push <= dz) return glm::vec2(0.0f);
    // Speed starts from zero at the dead zone's edge: with 0.15, a push of 0.575 gives 0.5.
    float speed = (push - dz) / (1.0f - dz);
    glm::vec2 dir = offset / glm::length(offset);
    return glm::vec2(dir.x, -dir.y) * speed;  // screen y grows downward, forward is up
}

glm::vec2 TouchControls::take_look() {
    glm::vec2 l = look_;
    look_ = glm::vec2(0.0f);
    return l;
}

std::vector<glm::vec2> TouchControls::take_taps() {
    std::vector<glm::vec2> t;
    t.swap(taps_);
    return t;
}

std::optional<TouchControls::Stick> TouchControls::stick() const {
    if (stick_finger_ < 0) return std::nullopt;
    return Stick{origin_, thumb_, radius_pixels()};
}

}  // namespace ih
