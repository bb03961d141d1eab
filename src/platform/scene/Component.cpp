/*
 * Keeps a component's enabled flag and passes its timed work to the engine, with itself as the
 * owner. Sequences and delayed calls use the engine pointer unchecked, so they need a component
 * already attached to an engine.
 */
#include "platform/scene/Component.h"

#include "platform/Engine.h"

namespace ih {

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Changed before the engine is told, so hooks it runs in response see the new state.
    enabled_ = enabled;
    if (engine_) engine_->component_enabled_changed(*this);
}

bool Component::is_active_and_enabled() const {
    return enabled_ && object_ && object_->live() && object_->active_in_hierarchy();
}

void Component::start_sequence(Sequence sequence) { engine_->start_sequence(*this, std::move(sequence)); }

void Component::call_later(const std::string& operation, float seconds) {
    engine_->call_later(*this, operation, seconds);
}

void Component::cancel_calls(const std::string& operation) { engine_->cancel_calls(*this, operation); }

}  // namespace ih
