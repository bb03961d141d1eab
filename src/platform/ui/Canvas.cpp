/*
 * Reports the canvas to the UI model as it activates and deactivates.
 */
#include "platform/ui/Canvas.h"

#include "platform/Engine.h"

namespace ih {

void Canvas::on_activate() { engine().ui().canvas_shown(*this); }
void Canvas::on_deactivate() { engine().ui().canvas_hidden(*this); }

}  // namespace ih
