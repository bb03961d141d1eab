#pragma once
// Points at the one thing the player's next step needs, from the saved progress and what the
// player carries: the sale sign, the name sign, the nearest garbage (the nearest bin while
// carrying), the computer while a customer waits or before any machine was bought, a free
// marked spot while a bought machine waits to be placed. Target is empty when nothing waits
// on the player or the player is away in a view. It only reads: the front end draws the
// marker, and the task guide's texts stay the game's own.
// Scene fields: Look (the look ray, for what is carried), Bins, Computer.
#include "platform/scene/TypeRegistry.h"

class RaycastFromCamera;

class NextStepPointer : public ih::Component {
public:
    static constexpr const char* type_name = "NextStepPointer";
    static void describe(ih::Describe<NextStepPointer>& d);

    ih::Ref<RaycastFromCamera> Look;
    std::vector<ih::ObjectRef> Bins;
    ih::ObjectRef Computer;
    // What the next step needs, worked out each frame.
    ih::ObjectRef Target;

    // The player's next step, from the save and what is carried.
    enum class Step { None, BuyGym, NameGym, ClearGarbage, ThrowInBin, RegisterCustomer, PlaceMachine, BuyMachine };
    struct NextStep {
        Step step = Step::None;
        ih::ObjectRef target;
    };

    void on_frame() override { Target = next_step().target; }

    NextStep next_step() const;
};
