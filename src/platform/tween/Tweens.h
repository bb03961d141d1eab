#pragma once
// Tweens of positions and rotations over scaled time. One move and one rotation tween at most
// per transform: a new one of the same kind replaces the running one (which never completes).
// A tween dies with its object.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Handle.h"
#include "platform/time/Clock.h"

namespace ih {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack };

// Parses "linear", "in-quad", "out-quad", "in-out-quad", "out-cubic", "in-out-sine", "out-back".
bool parse_ease(const std::string& text, Ease& out);
float apply_ease(Ease ease, float t);

enum class TweenSpace { World, Local };

class Tweens {
public:
    using Done = std::function<void()>;

    explicit Tweens(const Clock& clock) : clock_(clock) {}

    // Moves to a position over `duration` seconds of scaled time (default easing out-quad).
    void move(ObjectRef target, glm::vec3 to, float duration, Ease ease = Ease::OutQuad,
              TweenSpace space = TweenSpace::World, Done done = {});
    void rotate(ObjectRef target, glm::quat to, float duration, Ease ease = Ease::OutQuad,
                TweenSpace space = TweenSpace::World, Done done = {});
    // Turns to face `point`; the end rotation is computed now, with world up as up.
    void look_at(ObjectRef target, glm::vec3 point, float duration, Ease ease = Ease::OutQuad, Done done = {});
    void kill(const ObjectRef& target);

    bool moving(const ObjectRef& target) const;
    bool rotating(const ObjectRef& target) const;

    // Applies every tween at the clock's scaled time; finished ones land exactly on their end
    // and call `done` after every tween of this step has been applied.
    void advance();

private:
    enum class Kind { Move, Rotate };
    struct Entry {
        ObjectRef target;
        Kind kind;
        TweenSpace space;
        float duration = 0;
        Ease ease = Ease::OutQuad;
        Done done;
        glm::vec3 from_pos{0}, to_pos{0};
        glm::quat from_rot{1, 0, 0, 0}, to_rot{1, 0, 0, 0};
        double start = 0;
        bool finished = false;
    };
    // Starts from where the target is now, replacing its running tween of the same kind; a dead
    // target starts nothing.
    void start(Entry entry);
    bool has(const ObjectRef& target, Kind kind) const;

    const Clock& clock_;
    std::vector<Entry> entries_;
};

}  // namespace ih
