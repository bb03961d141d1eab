#pragma once
// Beside the garbage task: how many pieces of the starting garbage are still to clear, from the
// game manager's count, until the clean-up is done.
// Scene field: Label.
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"

class GarbageLeftCount : public ih::Component {
public:
    static constexpr const char* type_name = "GarbageLeftCount";
    static void describe(ih::Describe<GarbageLeftCount>& d) { d.field("Label", &GarbageLeftCount::Label); }

    ih::Ref<ih::Text> Label;

    void on_frame() override;
};
