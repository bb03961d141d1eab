#pragma once
// Marks the task guide's second page from the saved progress, so finished work reads as done:
// a machine bought ("FirstMachinePurchased", or one owned), a spot in use, three registrations.
// It only ever shows its own marks (not the guide's Tick entries) and keeps nothing; the guide
// itself stays as the game leaves it.
// Scene fields: the mark of each of the three tasks.
#include "platform/scene/TypeRegistry.h"

class GuideProgressTicks : public ih::Component {
public:
    static constexpr const char* type_name = "GuideProgressTicks";
    static void describe(ih::Describe<GuideProgressTicks>& d);

    ih::ObjectRef MachineBoughtTick;
    ih::ObjectRef MachinePlacedTick;
    ih::ObjectRef CustomersRegisteredTick;

    void on_frame() override;

    // What the store says is done, read fresh each time.
    bool machine_bought() const;
    bool machine_placed() const;
    bool customers_registered() const;
};
