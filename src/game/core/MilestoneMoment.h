#pragma once
// A short moment when a milestone is reached in play: a banner drops in, holds and fades, with a
// burst and a sound. It watches one saved-progress flag and marks its going from 0 to 1 while
// the scene runs; a flag already set when the scene started shows nothing. Real time, so a
// panel that holds the game still does not hold the moment.
// Scene fields: Key (the flag), Banner (shown for the moment, with a Rect), Burst (a particle
// effect played with it; optional), Sound, Seconds.
#include "game/core/FadeGroup.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/visual/ParticleEffect.h"

class MilestoneMoment : public ih::Component {
public:
    static constexpr const char* type_name = "MilestoneMoment";
    static void describe(ih::Describe<MilestoneMoment>& d);

    std::string Key;
    ih::ObjectRef Banner;
    ih::Ref<ih::ParticleEffect> Burst;
    std::string Sound;
    float Seconds = 2.4f;

    void on_start() override;
    void on_frame() override;

private:
    bool reached() const;

    bool was_reached_ = false;
    double settling_ = 0.0;
    double shown_for_ = -1.0;
    glm::vec2 rest_{0.0f};  // the banner's authored position
    FadeGroup fade_;
};
