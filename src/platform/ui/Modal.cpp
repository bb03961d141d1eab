/*
 * Tells the UI model when the modal panel activates or deactivates.
 */
#include "platform/ui/Modal.h"

#include "platform/Engine.h"

namespace ih {

void Modal::on_activate() { engine().ui().modal_shown(*this); }
void Modal::on_deactivate() { engine().ui().modal_hidden(*this); }

}  // namespace ih
