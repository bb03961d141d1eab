#pragma once
// An authored tween on a scene object: play() runs it from its authored start (the object's
// local pose when the component is created) to that pose plus the offsets. Fields set by the
// scene: "position_offset" (metres, local), "rotation_offset" (Euler degrees), "duration"
// (seconds of scaled time), "ease" (see parse_ease), "play_on_start".
#include "platform/scene/TypeRegistry.h"

namespace ih {

class Tween : public Component {
public:
    static constexpr const char* type_name = "Tween";
    static void describe(Describe<Tween>& d) {
        d.field("position_offset", &Tween::position_offset)
            .field("rotation_offset", &Tween::rotation_offset)
            .field("duration", &Tween::duration)
            .field("ease", &Tween::ease)
            .field("play_on_start", &Tween::play_on_start)
            .op("play", &Tween::play);
    }

    glm::vec3 position_offset{0.0f};
    glm::vec3 rotation_offset{0.0f};
    float duration = 1.0f;
    std::string ease = "out-quad";
    bool play_on_start = false;

    void on_create() override;
    void on_start() override;
    void play();

private:
    glm::vec3 start_position_{0.0f};
    glm::quat start_rotation_{1, 0, 0, 0};
};

}  // namespace ih
