#pragma once
// A particle burst or a looping effect, drawn by the renderer while playing. Fields set by the
// scene: "loop", "duration" (seconds of scaled time for one burst), "play_on_create", "color".
#include "platform/scene/TypeRegistry.h"

namespace ih {

class ParticleEffect : public Component {
public:
    static constexpr const char* type_name = "ParticleEffect";
    static void describe(Describe<ParticleEffect>& d) {
        d.field("loop", &ParticleEffect::loop)
            .field("duration", &ParticleEffect::duration)
            .field("play_on_create", &ParticleEffect::play_on_create)
            .field("color", &ParticleEffect::color)
            .op("play", &ParticleEffect::play)
            .op("stop", &ParticleEffect::stop);
    }

    bool loop = false;
    float duration = 1.0f;
    bool play_on_create = false;
    Color color{1.0f, 0.85f, 0.2f, 1.0f};

    void on_create() override;
    void play();
    void stop();
    bool playing() const;
    float elapsed() const;

private:
    bool playing_ = false;
    double started_at_ = 0.0;
};

}  // namespace ih
