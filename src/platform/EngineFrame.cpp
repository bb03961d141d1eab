#include "platform/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/Prefetch.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"

namespace ih {

// Time comparisons forgive rounding: accumulated frame lengths (120 x 1/60 is not exactly 2) and
// delays given as floats (6.3f is 6.3000002). A tenth of a millisecond is far below a frame.
static constexpr double time_epsilon = 1e-4;

// ---- frame --------------------------------------------------------------------------------

void Engine::frame(double real_delta) {
    if (!pending_scene_.empty()) {
        pending_scene_.clear();
        std::future<std::unique_ptr<SceneText>> text = std::move(pending_text_);
        replace_scene(*SceneBuild::from_parsed(*this, *text.get()));
    }
    ads_.begin_frame();
    ads_.advance(real_delta);
    clock_.frame += 1;
    clock_.real_delta = real_delta;
    clock_.scaled_delta = real_delta * clock_.time_scale;
    clock_.real += clock_.real_delta;
    double scaled_before = clock_.scaled;

    start_pending();

    clock_.physics_accumulator += clock_.scaled_delta;
    int steps = 0;
    // Physics steps see scaled time advance one fixed step at a time.
    while (steps < Clock::max_steps_per_frame && clock_.physics_accumulator + time_epsilon >= Clock::fixed_step) {
        clock_.physics_accumulator -= Clock::fixed_step;
        ++steps;
        clock_.scaled = std::min(clock_.scaled + Clock::fixed_step, scaled_before + clock_.scaled_delta);
        run_physics();
    }
    // The backlog past the cap is dropped at once, whatever the time scale: taken off a step at
    // a time, a huge one never ends (1e30 - 0.02 is 1e30).
    if (clock_.physics_accumulator + time_epsilon >= Clock::fixed_step)
        clock_.physics_accumulator = std::isfinite(clock_.physics_accumulator)
                                         ? std::fmod(clock_.physics_accumulator, Clock::fixed_step)
                                         : 0.0;
    clock_.scaled = scaled_before + clock_.scaled_delta;

    run_frame_hooks();
    ads_.deliver();
    run_scheduled();
    if (draw) draw();
    sweep_removals();
    for (auto& s : systems_) s->frame_end();
    input_.end_frame();
}

void Engine::start_pending() {
    // Swapped, not moved, so both lists keep their capacity: components waiting to be enabled
    // go round every frame.
    start_batch_.swap(to_start_);
    for (auto& ref : start_batch_) {
        Component* c = ref.get();
        if (!c || c->started_) continue;
        if (c->is_active_and_enabled()) {
            c->started_ = true;
            hook_lists_changed();
            update_hooked(*c);
            c->on_start();
        } else {
            to_start_.push_back(ref);  // starts once it is first active and enabled
        }
    }
    start_batch_.clear();
}

#ifndef NDEBUG
namespace {

// What the kept list must hold, found the slow way: debug builds check the two agree.
void collect_started(SceneObject& o, std::vector<Component*>& out, bool TypeInfo::*hook) {
    if (!o.active_self() || !o.live()) return;
    for (auto& c : o.components())
        if (c->type().*hook && c->created() && c->started() && c->enabled()) out.push_back(c.get());
    for (auto& child : o.children()) collect_started(*child, out, hook);
}

}  // namespace
#endif

// The list is taken before the hooks run: objects made during them join next frame. Nothing
// is freed before the end of the frame, so the pointers stay good while it is walked; a hook
// that switches a later component off is seen through its activation flag. It is taken again
// only when something that decides it changed since.
void Engine::refresh(HookList& list, bool TypeInfo::*hook) {
    if (list.generation == hook_generation_) return;
    list.components.clear();
    for (const Hooked& h : hooked_)
        if (h.type->*hook) list.components.push_back(h.component);
    list.generation = hook_generation_;
#ifndef NDEBUG
    std::vector<Component*> walked;
    for (auto& root : roots_) collect_started(*root, walked, hook);
    assert(walked == list.components && "the hooked components went out of step with the scene");
#endif
}

void Engine::run_physics() {
    refresh(physics_list_, &TypeInfo::has_physics_step);
    const std::vector<Component*>& hooked = physics_list_.components;
    // A hook of every walker: each reads its component, then its object's transform and the
    // flags just past it; the object is asked for once the component naming it has come in.
    for (std::size_t i = 0; i < hooked.size(); ++i) {
        if (i + 2 * prefetch_ahead < hooked.size()) prefetch(hooked[i + 2 * prefetch_ahead], 128);
        if (i + prefetch_ahead < hooked.size())
            prefetch(&hooked[i + prefetch_ahead]->object_->transform_, sizeof(Transform) + 32);
        Component* c = hooked[i];
        if (c->activated_ && !c->object_->removing_) c->on_physics_step();
    }
    for (auto& s : systems_) s->physics_step(Clock::fixed_step);
}

void Engine::run_frame_hooks() {
    input_.presses_taken.clear();
    for (auto& p : input_.presses) input_.presses_taken.push_back(press_at(p));
    refresh(frame_list_, &TypeInfo::has_frame);
    for (Component* c : frame_list_.components)
        if (c->activated_) c->on_frame();
}

bool Engine::press_at(glm::vec2 pixel) {
    Button* button = button_at(*this, pixel);
    if (!button) return false;
    button->press();
    return true;
}

// ---- scheduling ---------------------------------------------------------------------------

void Engine::start_sequence(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    h.promise().engine = this;
    sequences_.push_back({owner.ref(), h});
    h.resume();
    if (h.done()) {
        auto it = std::find_if(sequences_.begin(), sequences_.end(), [&](auto& s) { return s.handle == h; });
        if (it != sequences_.end()) sequences_.erase(it);
        std::exception_ptr error = std::exchange(h.promise().error, nullptr);
        h.destroy();
        if (error) std::rethrow_exception(error);
    }
}

void Engine::call_later(Component& owner, const std::string& operation, float seconds) {
    const OpInfo* op = owner.type().op(operation);
    if (!op || op->arg != ArgKind::None) {
        log_.error(owner.type().name + " has no operation \"" + operation + "\" to call later");
        return;
    }
    delayed_.push_back({owner.ref(), operation, clock_.scaled + seconds, clock_.frame});
}

void Engine::cancel_calls(Component& owner, const std::string& operation) {
    ComponentRef ref = owner.ref();
    std::erase_if(delayed_, [&](const DelayedCall& d) {
        return d.owner == ref && (operation.empty() || d.operation == operation);
    });
}

void Engine::run_scheduled() {
    // Sequences: resumed in the order they were started; ones started now wait for later.
    std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count && i < sequences_.size(); ++i) {
        Scheduled s = sequences_[i];
        if (!s.owner.alive() || s.handle.done()) continue;
        const WaitState& w = s.handle.promise().wait;
        if (clock_.frame <= w.after_frame) continue;
        double now = w.kind == WaitState::Kind::Real ? clock_.real : clock_.scaled;
        if (w.kind != WaitState::Kind::Frame && now + time_epsilon < w.until) continue;
        s.handle.resume();
        // The frame stays listed and is destroyed with the others; the failure goes up now.
        if (std::exception_ptr error = std::exchange(s.handle.promise().error, nullptr)) std::rethrow_exception(error);
    }
    std::erase_if(sequences_, [](Scheduled& s) {
        if (s.owner.alive() && !s.handle.done()) return false;
        s.handle.destroy();
        return true;
    });

    // Delayed calls due by now, in due order; ones made by these calls wait for a later frame.
    // Sorted in place by insertion (a handful at a time, and stable without a scratch buffer).
    due_.clear();
    std::erase_if(delayed_, [&](DelayedCall& d) {
        if (!d.owner.alive()) return true;
        if (clock_.frame <= d.after_frame || clock_.scaled + time_epsilon < d.due) return false;
        due_.push_back(std::move(d));
        return true;
    });
    for (std::size_t i = 1; i < due_.size(); ++i)
        for (std::size_t j = i; j > 0 && due_[j].due < due_[j - 1].due; --j) std::swap(due_[j], due_[j - 1]);
    for (auto& d : due_) {
        Component* c = d.owner.get();
        if (!c) continue;
        if (const OpInfo* op = c->type().op(d.operation)) op->call(*c, Value());
    }
    due_.clear();

    tweens_.advance();
}

void Engine::sweep_removals() {
    std::erase_if(timed_removals_, [&](TimedRemoval& t) {
        SceneObject* obj = t.object.get();
        if (!obj) return true;
        if (clock_.scaled + time_epsilon < t.due) return false;
        remove(*obj);
        return true;
    });
    // Hooks of removed objects may remove more; keep sweeping until none are left.
    while (!to_remove_.empty()) {
        auto batch = std::move(to_remove_);
        to_remove_.clear();
        for (auto& ref : batch)
            if (SceneObject* obj = ref.get()) destroy_now(*obj);
    }
    std::erase_if(cameras_, [](auto& c) { return !c.camera.alive(); });
}

}  // namespace ih
