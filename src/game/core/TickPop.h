#pragma once
// A task ticked in play pops: its mark grows past its size with a white flash and settles, with
// a sound. It watches the marks' active flags, so it follows whoever ticks them (the task guide,
// the saved progress's own marks); marks already shown when the scene started do not pop.
// Scene fields: Ticks (the marks, each with a Rect), Sound, Seconds.
#include "game/core/FadeGroup.h"
#include "platform/scene/TypeRegistry.h"

class TickPop : public ih::Component {
public:
    static constexpr const char* type_name = "TickPop";
    static void describe(ih::Describe<TickPop>& d);

    std::vector<ih::ObjectRef> Ticks;
    std::string Sound;
    float Seconds = 0.45f;

    void on_start() override;
    void on_frame() override;

    // How large a mark is `t` (0 to 1) into its pop, against its own size: 0 to 1.45, then 1.
    static float pop_scale(float t);

private:
    struct Mark {
        bool shown = false;
        double popping_for = -1.0;
        glm::vec2 size{0.0f};
        FadeGroup flash;
    };
    std::vector<Mark> marks_;
    double settling_ = 0.0;
};
