/*
 * Translates the pointer's current step into a fixed line each frame and rewrites the label only
 * when the wording changes, so it keeps no state of its own.
 */
#include "game/core/NextStepHint.h"

#include "game/core/ProgressKeys.h"
#include "platform/Engine.h"

namespace {

// Registrations after which the machines call their own customers.
constexpr int registrations_to_open = 3;

}  // namespace

const char* NextStepHint::hint() const {
    // Without a pointer the hint is empty, which also clears the label.
    if (!Pointer.alive()) return "";
    using Step = NextStepPointer::Step;
    switch (Pointer->next_step().step) {
        case Step::BuyGym: return "Buy the gym at the sale sign";
        case Step::NameGym: return "Name it at the sign over the door";
        case Step::ClearGarbage: return "Clear away the bags and boxes";
        case Step::ThrowInBin: return "Throw the box into a bin";
        case Step::RegisterCustomer: return "A customer waits: use the computer";
        case Step::PlaceMachine: return "Put the machine on a marked spot";
        case Step::BuyMachine: return "Buy a machine at the computer";
        case Step::None: break;
    }
    // Step::None lands here for whatever reason it was given, including a player away in a view,
    // so the registration count alone picks the line: 2 gives the desk line, 3 the one about
    // growing.
    if (engine().store().read_int(keys::TotalRegisterd) < registrations_to_open)
        return "Customers are coming to the desk";
    return "Buy more machines to grow your gym";
}

void NextStepHint::on_frame() {
    if (!Hint.alive()) return;
    const char* text = hint();
    if (Hint->text != text) Hint->text = text;
}
