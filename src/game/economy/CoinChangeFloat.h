#pragma once
// A change of the coin balance floats by the coin counter: "+500" in green for coins earned,
// "−1500" in red for coins spent, rising a little and fading. It reads the balance each frame
// and runs in real time, so it also plays while a panel holds the game still. What the balance
// was when the scene started shows nothing.
// Scene fields: Counter (the coin counter: nothing floats while it is hidden), Float (the
// object that rises, with a Rect), Label (its text), GainColor, LossColor, Rise (reference
// pixels), Seconds.
#include "game/core/FadeGroup.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"

class CoinChangeFloat : public ih::Component {
public:
    static constexpr const char* type_name = "CoinChangeFloat";
    static void describe(ih::Describe<CoinChangeFloat>& d);

    ih::ObjectRef Counter;
    ih::ObjectRef Float;
    ih::Ref<ih::Text> Label;
    ih::Color GainColor{0.42f, 0.88f, 0.54f, 1.0f};
    ih::Color LossColor{1.0f, 0.42f, 0.36f, 1.0f};
    float Rise = 26.0f;
    float Seconds = 1.4f;

    void on_start() override;
    void on_frame() override;

    // "+500", "−1500" (a true minus sign), "" for no change.
    static std::string change_text(long change);

private:
    void show(long change);
    long balance() const;

    long last_ = 0;
    double settling_ = 0.0;  // real seconds left in which the start-up balance is still settling
    double shown_for_ = -1.0;  // real seconds the float has shown; below 0: not showing
    glm::vec2 rest_{0.0f};  // the float's authored position
    FadeGroup fade_;
};
