#pragma once
// A line of the task guide in the game's own words, beside the instruction the milestones
// write: it names the player's next step as the next-step pointer works it out, so it is right
// whether the stage was reached just now or restored at a start.
// Scene fields: Pointer (the next-step pointer), Hint (its label).
#include "game/core/NextStepPointer.h"
#include "platform/ui/Canvas.h"

class NextStepHint : public ih::Component {
public:
    static constexpr const char* type_name = "NextStepHint";
    static void describe(ih::Describe<NextStepHint>& d) {
        d.field("Pointer", &NextStepHint::Pointer).field("Hint", &NextStepHint::Hint);
    }

    ih::Ref<NextStepPointer> Pointer;
    ih::Ref<ih::Text> Hint;

    void on_frame() override;

    // What the hint says for the step now due; a fixed text, so a frame that shows it again
    // allocates nothing.
    const char* hint() const;
};
