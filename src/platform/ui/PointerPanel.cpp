/*
 * Reports the panel's activation and deactivation to the engine's UI model.
 */
#include "platform/ui/PointerPanel.h"

#include "platform/Engine.h"

namespace ih {

void PointerPanel::on_activate() { engine().ui().pointer_panel_shown(*this); }
void PointerPanel::on_deactivate() { engine().ui().pointer_panel_hidden(*this); }

}  // namespace ih
