/*
 * Compares the stored coin balance with the last one seen in each frame and floats the difference
 * beside the counter. It needs no call from whoever changes the coins, since it reads the store
 * itself. on_frame finds a change, show starts the float, and the rest of on_frame moves and fades
 * it until it is hidden again. A negative shown_for_ means nothing is floating.
 */
#include "game/economy/CoinChangeFloat.h"

#include <algorithm>
#include <cmath>

#include "game/economy/CoinManager.h"
#include "platform/Engine.h"

namespace {

// The start-up grant and the restore land in the first frames: not a change the player made.
constexpr double settle_seconds = 0.3;

}  // namespace

void CoinChangeFloat::describe(ih::Describe<CoinChangeFloat>& d) {
    d.field("Counter", &CoinChangeFloat::Counter)
        .field("Float", &CoinChangeFloat::Float)
        .field("Label", &CoinChangeFloat::Label)
        .field("GainColor", &CoinChangeFloat::GainColor)
        .field("LossColor", &CoinChangeFloat::LossColor)
        .field("Rise", &CoinChangeFloat::Rise)
        .field("Seconds", &CoinChangeFloat::Seconds);
}

std::string CoinChangeFloat::change_text(long change) {
    if (change > 0) return "+" + std::to_string(change);
    // The sign is written by hand, so the amount is negated first: -150 prints 150 after it.
    if (change < 0) return "\xE2\x88\x92" + std::to_string(-change);
    return "";
}

long CoinChangeFloat::balance() const {
    const CoinManager* wallet = CoinManager::instance;
    // Until a wallet exists the balance is read under the key "Coins".
    return engine().store().read_int(wallet ? wallet->CoinPref : "Coins");
}

void CoinChangeFloat::on_start() {
    last_ = balance();
    settling_ = settle_seconds;
    if (Float.alive()) {
        // Taken before the float first moves, as each later position is measured from it.
        if (auto* rect = Float->get_component<ih::Rect>()) rest_ = rect->position;
        Float->set_active(false);
    }
}

void CoinChangeFloat::show(long change) {
    if (!Float.alive() || !Label.alive()) return;
    if (shown_for_ >= 0.0) fade_.restore();  // a change while one floats: the new one starts over
    Label->text = change_text(change);
    Label->color = change > 0 ? GainColor : LossColor;
    Float->set_active(true);
    // Comes after the new colour is set and any running fade is undone, so a half-faded state is
    // not kept as the normal one.
    fade_.capture(*Float);
    shown_for_ = 0.0;
}

void CoinChangeFloat::on_frame() {
    const double dt = engine().clock().real_delta;
    long now = balance();
    if (settling_ > 0.0) {
        settling_ -= dt;
        // Following the balance while settling leaves no difference to report once it ends.
        last_ = now;
    } else if (now != last_) {
        long change = now - last_;
        // Updated even when the counter is hidden, so a change made then is dropped and does not
        // show up later.
        last_ = now;
        if (Counter.alive() && Counter->active_in_hierarchy()) show(change);
    }
    if (shown_for_ < 0.0 || !Float.alive()) return;
    shown_for_ += dt;
    // The lower limit of 0.05 keeps a zero or negative Seconds out of the division.
    float t = std::clamp(static_cast<float>(shown_for_ / std::max(0.05f, Seconds)), 0.0f, 1.0f);
    // The climb slows towards its end: at t 0.5 it has covered 0.75 of Rise.
    if (auto* rect = Float->get_component<ih::Rect>()) rect->position = rest_ - glm::vec2(0.0f, Rise * (1.0f - (1.0f - t) * (1.0f - t)));
    // Fully there for most of its time, then gone in the last 35%.
    fade_.set(std::clamp((1.0f - t) / 0.35f, 0.0f, 1.0f));
    if (t >= 1.0f) {
        shown_for_ = -1.0;
        // Fade and position are put back before hiding, so the next float starts from the resting
        // state.
        fade_.restore();
        if (auto* rect = Float->get_component<ih::Rect>()) rect->position = rest_;
        Float->set_active(false);
    }
}
