#pragma once
// A button: its configured event list fires on a press, only while the button is active in the
// hierarchy and interactable. Fields set by the scene: "OnClick" (event list), "interactable".
#include "platform/scene/EventList.h"

namespace ih {

class Button : public Component {
public:
    static constexpr const char* type_name = "Button";
    static void describe(Describe<Button>& d) {
        d.field("OnClick", &Button::OnClick).field("interactable", &Button::interactable).op("press", &Button::press);
    }

    EventList OnClick;
    bool interactable = true;

    void press();
};

}  // namespace ih
