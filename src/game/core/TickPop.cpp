/*
 * Compares each mark's active flag with the one seen a frame earlier and animates those that have
 * just turned on. The start step records each mark's resting size, flash state and visibility, and
 * the frame step works from that record, so it has to come first.
 */
#include "game/core/TickPop.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

namespace {

constexpr double settle_seconds = 0.3;

}  // namespace

void TickPop::describe(ih::Describe<TickPop>& d) {
    d.field("Ticks", &TickPop::Ticks).field("Sound", &TickPop::Sound).field("Seconds", &TickPop::Seconds);
}

float TickPop::pop_scale(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float peak = 0.45f, high = 1.45f;
    if (t < peak) return high * (t / peak) * (2.0f - t / peak);  // out fast, slowing to the peak
    float u = (t - peak) / (1.0f - peak);
    return high + (1.0f - high) * u * (2.0f - u);
}

void TickPop::on_start() {
    marks_.assign(Ticks.size(), Mark{});
    for (std::size_t i = 0; i < Ticks.size(); ++i) {
        if (!Ticks[i].alive()) continue;
        if (auto* rect = Ticks[i]->get_component<ih::Rect>()) marks_[i].size = rect->size;
        marks_[i].flash.capture(*Ticks[i]);
        marks_[i].shown = Ticks[i]->active_self();
    }
    settling_ = settle_seconds;
}

void TickPop::on_frame() {
    const double dt = engine().clock().real_delta;
    bool settling = settling_ > 0.0;
    if (settling) settling_ -= dt;
    bool sounded = false;
    for (std::size_t i = 0; i < Ticks.size() && i < marks_.size(); ++i) {
        if (!Ticks[i].alive()) continue;
        Mark& m = marks_[i];
        bool shown = Ticks[i]->active_self();
        // While settling, the flag is still recorded below, so a mark restored early does not pop
        // afterwards. Marks that appear in the same frame share one sound.
        if (shown && !m.shown && !settling) {
            m.popping_for = 0.0;
            if (!Sound.empty() && !sounded) engine().device().play_sound(Sound), sounded = true;
        }
        m.shown = shown;
        // A negative time means the mark is at rest.
        if (m.popping_for < 0.0) continue;
        m.popping_for += dt;
        float t = static_cast<float>(m.popping_for / std::max(0.05f, Seconds));
        auto* rect = Ticks[i]->get_component<ih::Rect>();
        if (rect) rect->size = m.size * pop_scale(t);
        // The flash is gone halfway through: t 0.25 leaves 0.5, and t 0.5 leaves 0.
        m.flash.set(1.0f, std::clamp(1.0f - 2.0f * t, 0.0f, 1.0f));
        if (t >= 1.0f) {
            m.popping_for = -1.0;
            if (rect) rect->size = m.size;
            m.flash.restore();
        }
    }
}
