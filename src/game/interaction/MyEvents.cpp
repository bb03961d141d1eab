#include "game/interaction/MyEvents.h"

#include "platform/Engine.h"

void MyEvents::describe(ih::Describe<MyEvents>& d) {
    d.field("Tag", &MyEvents::Tag)
        .field("TaskText", &MyEvents::TaskText)
        .field("destroy", &MyEvents::destroy)
        .field("IsUI", &MyEvents::IsUI)
        .field("GiveTask", &MyEvents::GiveTask)
        .field("MuteSound", &MyEvents::MuteSound)
        .field("onenable", &MyEvents::onenable)
        .field("ontriggerenter", &MyEvents::ontriggerenter)
        .field("ontriggerexit", &MyEvents::ontriggerexit)
        .field("ondisable", &MyEvents::ondisable);
}

// A scene string always holds a text (empty counts), so the activation lists always fire.
void MyEvents::on_activate() {
    onenable.invoke(engine().log());
    if (MuteSound) engine().device().sound_volume = 0.0f;
    if (IsUI) engine().set_time_scale(0.0f);
}

void MyEvents::on_deactivate() {
    ondisable.invoke(engine().log());
    if (IsUI) engine().set_time_scale(1.0f);
    if (MuteSound) engine().device().sound_volume = 1.0f;
}

void MyEvents::on_trigger_enter(ih::BoxCollider& other) { relay(other, ontriggerenter); }

void MyEvents::on_trigger_leave(ih::BoxCollider& other) { relay(other, ontriggerexit); }

// Untagged objects carry the empty tag here, so an empty Tag would match every passer-by; it
// matches none, as no tagged object has an empty tag.
void MyEvents::relay(ih::BoxCollider& other, const ih::EventList& list) {
    if (Tag.empty() || other.object().tag != Tag) return;
    list.invoke(engine().log());
    if (destroy) object().set_active(false);
}
