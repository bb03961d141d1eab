#pragma once
// Hides its object a while after it is shown (notices such as "Customer registered!").
// Field set by the scene: "seconds" (scaled time).
#include "platform/scene/TypeRegistry.h"

namespace ih {

class AutoHide : public Component {
public:
    static constexpr const char* type_name = "AutoHide";
    static void describe(Describe<AutoHide>& d) { d.field("seconds", &AutoHide::seconds).op("hide", &AutoHide::hide); }

    float seconds = 2.0f;

    void on_activate() override {
        cancel_calls("hide");
        call_later("hide", seconds);
    }
    void hide() { object().set_active(false); }
};

}  // namespace ih
