#pragma once
// A panel pressed with the pointer that leaves the game running beneath it (an offer that
// comes up on its own): while it shows, a front end frees the pointer for its buttons as it
// does for a modal panel, while the player's own controls stay and the keys still walk.
// The UI model counts the ones that show.
#include "platform/scene/TypeRegistry.h"

namespace ih {

class PointerPanel : public Component {
public:
    static constexpr const char* type_name = "PointerPanel";
    static void describe(Describe<PointerPanel>&) {}

    void on_activate() override;
    void on_deactivate() override;
};

}  // namespace ih
