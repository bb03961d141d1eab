#pragma once
// Makes a panel modal: while it shows, it is the topmost thing the player can use. Everything
// drawn before it takes no presses and lies under its shade, and the buttons of lower canvases
// (the player's own controls) are not drawn at all. Field set by the scene: "shade" (the colour
// laid over the whole screen under the panel; transparent leaves what is beneath as it is).
// The UI model counts the modal panels that show: a front end frees the pointer for them.
#include "platform/scene/TypeRegistry.h"

namespace ih {

class Modal : public Component {
public:
    static constexpr const char* type_name = "Modal";
    static void describe(Describe<Modal>& d) { d.field("shade", &Modal::shade); }

    Color shade{0, 0, 0, 0};

    void on_activate() override;
    void on_deactivate() override;
};

}  // namespace ih
