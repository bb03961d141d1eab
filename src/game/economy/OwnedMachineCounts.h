#pragma once
// The placement panel's owned counts: under each machine kind's button, how many of that kind
// the player owns, and the button greyed while none is. The buttons stay pressable: what a
// press does is the placement's own business. Reads the owned-item counters every frame the
// panel shows; saves nothing.
// Scene fields: Counts (label per kind, 0 dumbbell .. 3 lat machine), Buttons (image per kind),
// NoneColor and NoneTextColor (a greyed button and the texts on it), GM (the game manager, whose
// counter keys it reads: the panel first shows before the manager publishes its Instance).
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"

class GameManager;

class OwnedMachineCounts : public ih::Component {
public:
    static constexpr const char* type_name = "OwnedMachineCounts";
    static void describe(ih::Describe<OwnedMachineCounts>& d);

    std::vector<ih::Ref<ih::Text>> Counts;
    std::vector<ih::Ref<ih::Image>> Buttons;
    ih::Color NoneColor{1, 1, 1, 0.08f};
    ih::Color NoneTextColor{0.55f, 0.59f, 0.63f, 1};
    ih::Ref<GameManager> GM;

    void on_create() override;
    void on_activate() override { refresh(); }
    void on_frame() override { refresh(); }

    // The text under a kind's button.
    static std::string count_text(int owned);

private:
    // Each button's authored colours and those of the texts on it, to go back to once owned.
    struct Look {
        ih::Color button;
        std::vector<std::pair<ih::Ref<ih::Text>, ih::Color>> texts;
    };
    std::vector<Look> authored_;
    void refresh();
};
