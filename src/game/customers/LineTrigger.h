#pragma once
// The queue at the front desk: a registration customer who walks in is set onto the queue spot
// (this object's pose) and stands there until the player decides. Scene field: RM.
#include "game/customers/RegisterManager.h"
#include "platform/physics/BoxCollider.h"

class LineTrigger : public ih::Component {
public:
    static constexpr const char* type_name = "LineTrigger";
    static void describe(ih::Describe<LineTrigger>& d) { d.field("RM", &LineTrigger::RM); }

    ih::Ref<RegisterManager> RM;

    void on_trigger_enter(ih::BoxCollider& other) override;
    void on_trigger_leave(ih::BoxCollider& other) override;
};
