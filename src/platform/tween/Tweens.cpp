/*
 * Runs timed moves and rotations of scene objects. The public calls build an entry and pass it to
 * start, which records the current pose and the scaled clock; advance then works out the pose
 * afresh from the elapsed time, so uneven steps add up no error. Completion callbacks run last,
 * once the list is no longer being walked.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <map>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/easing.hpp>

#include "platform/scene/SceneObject.h"

namespace ih {

bool parse_ease(const std::string& text, Ease& out) {
    static const std::map<std::string, Ease> names = {
        {"linear", Ease::Linear},       {"in-quad", Ease::InQuad},       {"out-quad", Ease::OutQuad},
        {"in-out-quad", Ease::InOutQuad}, {"out-cubic", Ease::OutCubic}, {"in-out-sine", Ease::InOutSine},
        {"out-back", Ease::OutBack},
    };
    auto it = names.find(text);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

// The clamp matters because glm's easing functions expect 0..1. The result can leave that range:
// out-back overshoots 1 before it settles.
float apply_ease(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return glm::quadraticEaseIn(t);
        case Ease::OutQuad: return glm::quadraticEaseOut(t);
        case Ease::InOutQuad: return glm::quadraticEaseInOut(t);
        case Ease::OutCubic: return glm::cubicEaseOut(t);
        case Ease::InOutSine: return glm::sineEaseInOut(t);
        case Ease::OutBack: return glm::backEaseOut(t);
    }
    return t;
}

bool Tweens::has(const ObjectRef& target, Kind kind) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.finished && e.kind == kind && e.target == target;
    });
}

bool Tweens::moving(const ObjectRef& target) const { return has(target, Kind::Move); }
bool Tweens::rotating(const ObjectRef& target) const { return has(target, Kind::Rotate); }

void Tweens::start(Entry entry) {
    SceneObject* obj = entry.target.get();
    if (!obj) return;
    const Transform& t = obj->transform();
    const bool world = entry.space == TweenSpace::World;
    // The start is read in the space the end is given in, so advance blends like with like.
    if (entry.kind == Kind::Move) entry.from_pos = world ? t.position() : t.local_position();
    else entry.from_rot = world ? t.rotation() : t.local_rotation();
    for (auto& e : entries_)
        if (e.kind == entry.kind && e.target == entry.target) e.finished = true;  // replaced, no done
    std::erase_if(entries_, [](const Entry& e) { return e.finished; });
    entry.start = clock_.scaled;
    entries_.push_back(std::move(entry));
}

void Tweens::move(ObjectRef target, glm::vec3 to, float duration, Ease ease, TweenSpace space, Done done) {
    Entry e{target, Kind::Move, space, duration, ease, std::move(done)};
    e.to_pos = to;
    start(std::move(e));
}

void Tweens::rotate(ObjectRef target, glm::quat to, float duration, Ease ease, TweenSpace space, Done done) {
    Entry e{target, Kind::Rotate, space, duration, ease, std::move(done)};
    // slerp in advance expects unit quaternions.
    e.to_rot = glm::normalize(to);
    start(std::move(e));
}

void Tweens::look_at(ObjectRef target, glm::vec3 point, float duration, Ease ease, Done done) {
    SceneObject* obj = target.get();
    if (!obj) return;
    glm::quat end = look_rotation(point - obj->transform().position());
    // World space, because the direction was taken between two world positions.
    rotate(target, end, duration, ease, TweenSpace::World, std::move(done));
}

// Drops the target's moves and rotations in either space, without calling their `done`.
void Tweens::kill(const ObjectRef& target) {
    std::erase_if(entries_, [&](const Entry& e) { return e.target == target; });
}

void Tweens::advance() {
    double now = clock_.scaled;
    std::vector<Done> finished;
    // Index loop: a tween's object may be gone; new tweens are only added from `done` below.
    for (auto& e : entries_) {
        SceneObject* obj = e.target.get();
        // A dead target ends its tween silently; `done` is not called.
        if (!obj) {
            e.finished = true;
            continue;
        }
        // A duration of 0 or less completes at the first advance and avoids dividing by zero. Half
        // a second into a two-second tween gives t = 0.25.
        float t = e.duration <= 0.0f ? 1.0f : static_cast<float>((now - e.start) / e.duration);
        // The tolerance takes a t that rounding left just short of 1 as the end, instead of
        // running one more step.
        bool last = t >= 1.0f - 1e-6f;
        float k = last ? 1.0f : apply_ease(e.ease, t);
        Transform& tr = obj->transform();
        if (e.kind == Kind::Move) {
            glm::vec3 p = last ? e.to_pos : glm::mix(e.from_pos, e.to_pos, k);
            e.space == TweenSpace::World ? tr.set_position(p) : tr.set_local_position(p);
        } else {
            glm::quat q = last ? e.to_rot : glm::slerp(e.from_rot, e.to_rot, k);
            e.space == TweenSpace::World ? tr.set_rotation(q) : tr.set_local_rotation(q);
        }
        if (last) {
            e.finished = true;
            // Moved out because the entry is erased before the callbacks run.
            if (e.done) finished.push_back(std::move(e.done));
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.finished; });
    // A callback may start or kill tweens, which changes entries_, so this must stay after the
    // loop and the erase. A tween started here is first applied by the next advance.
    for (auto& done : finished) done();
}

}  // namespace ih
