#pragma once
// A relay: turns becoming active or inactive, and a tagged collider entering or leaving this
// object's trigger, into configured event lists. IsUI stops game time while the object is
// active, MuteSound silences everything; the last one to change them wins (not counted).
// Scene fields: Tag, TaskText, destroy, IsUI, GiveTask, MuteSound, onenable, ontriggerenter,
// ontriggerexit, ondisable.
#include "platform/physics/BoxCollider.h"
#include "platform/scene/EventList.h"

class MyEvents : public ih::Component {
public:
    static constexpr const char* type_name = "MyEvents";
    static void describe(ih::Describe<MyEvents>& d);

    std::string Tag;
    std::string TaskText;
    bool destroy = false;
    bool IsUI = false;
    bool GiveTask = false;
    bool MuteSound = false;
    ih::EventList onenable;
    ih::EventList ontriggerenter;
    ih::EventList ontriggerexit;
    ih::EventList ondisable;

    void on_activate() override;
    void on_deactivate() override;
    void on_trigger_enter(ih::BoxCollider& other) override;
    void on_trigger_leave(ih::BoxCollider& other) override;

private:
    void relay(ih::BoxCollider& other, const ih::EventList& list);
};
