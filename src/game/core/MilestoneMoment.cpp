/*
 * Turns a saved flag's change to 1 into a timed banner animation. The start records the flag, the
 * banner's position and its colours, then hides it; each frame looks for the change and derives
 * position and opacity from the elapsed time alone. At the end the banner is put back as recorded
 * and hidden, ready for another run.
 */
#include "game/core/MilestoneMoment.h"

#include <algorithm>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/easing.hpp>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

namespace {

constexpr double settle_seconds = 0.3;
constexpr float pop_seconds = 0.35f, fade_seconds = 0.5f, drop = 60.0f;

}  // namespace

void MilestoneMoment::describe(ih::Describe<MilestoneMoment>& d) {
    d.field("Key", &MilestoneMoment::Key)
        .field("Banner", &MilestoneMoment::Banner)
        .field("Burst", &MilestoneMoment::Burst)
        .field("Sound", &MilestoneMoment::Sound)
        .field("Seconds", &MilestoneMoment::Seconds);
}

bool MilestoneMoment::reached() const { return !Key.empty() && engine().store().read_int(Key) == 1; }

void MilestoneMoment::on_start() {
    was_reached_ = reached();
    settling_ = settle_seconds;
    if (Banner.alive()) {
        if (auto* rect = Banner->get_component<ih::Rect>()) rest_ = rect->position;
        fade_.capture(*Banner);
        Banner->set_active(false);
    }
}

void MilestoneMoment::on_frame() {
    const double dt = engine().clock().real_delta;
    bool now = reached();
    // For the first 0.3 seconds a change is only absorbed into was_reached_, so a flag set while
    // the scene is starting up plays nothing.
    if (settling_ > 0.0) {
        settling_ -= dt;
        was_reached_ = now;
    } else if (now && !was_reached_) {
        was_reached_ = true;
        if (Banner.alive()) {
            Banner->set_active(true);
            shown_for_ = 0.0;
        }
        if (Burst.alive()) Burst->play();
        if (!Sound.empty()) engine().device().play_sound(Sound);
    } else {
        was_reached_ = now;
    }
    // A negative shown_for_ means no moment is running.
    if (shown_for_ < 0.0 || !Banner.alive()) return;
    shown_for_ += dt;
    float t = static_cast<float>(shown_for_);
    // Drops into place with a little overshoot, fading in, then holds and fades out.
    auto* rect = Banner->get_component<ih::Rect>();
    // The offset runs from the full 60 units at t = 0 to none at 0.35 seconds, passing the rest
    // position slightly on the way.
    if (rect) rect->position = rest_ - glm::vec2(0.0f, drop * (1.0f - glm::backEaseOut(std::clamp(t / pop_seconds, 0.0f, 1.0f), 1.7f)));
    // The smaller of the two ramps wins. With Seconds at 2.4, opacity is half at 0.175 and again
    // at 2.15.
    fade_.set(std::clamp(std::min(t / pop_seconds, (Seconds - t) / fade_seconds), 0.0f, 1.0f));
    if (t >= Seconds) {
        shown_for_ = -1.0;
        fade_.restore();
        if (rect) rect->position = rest_;
        Banner->set_active(false);
    }
}
