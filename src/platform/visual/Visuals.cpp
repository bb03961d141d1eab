/*
 * Reports an activated camera to the engine and adapts its angle to the screen, stores the
 * animator's named flags, and times particle effects on the engine's scaled clock.
 */
#include "platform/Engine.h"
#include "platform/visual/Animator.h"
#include "platform/visual/Camera.h"
#include "platform/visual/ParticleEffect.h"

#include <cmath>

#include <glm/glm.hpp>

namespace ih {

void Camera::on_activate() { engine().camera_activated(*this); }

float Camera::vertical_fov(int screen_w, int screen_h) const {
    if (screen_w <= 0 || screen_h <= screen_w) return fov;
    // In portrait `fov` spans the width, so the half angle's tangent grows by height over width:
    // 60 degrees on 1080x2160 becomes about 98.
    float half = std::atan(std::tan(glm::radians(fov) * 0.5f) * static_cast<float>(screen_h) / static_cast<float>(screen_w));
    return glm::degrees(2.0f * half);
}

bool Animator::get_bool(const std::string& name) const {
    auto it = values_.find(name);
    return it != values_.end() && it->second;
}

void Animator::set_bool(const std::string& name, bool value) { values_[name] = value; }

void ParticleEffect::on_create() {
    if (play_on_create) play();
}

void ParticleEffect::play() {
    playing_ = true;
    started_at_ = engine().clock().scaled;
}

void ParticleEffect::stop() { playing_ = false; }

// A burst ends by this test alone: `playing_` stays true and `elapsed` keeps growing until `stop`.
bool ParticleEffect::playing() const { return playing_ && (loop || elapsed() < duration); }

float ParticleEffect::elapsed() const {
    return playing_ ? static_cast<float>(engine().clock().scaled - started_at_) : 0.0f;
}

}  // namespace ih
