#include "platform/ui/Button.h"

#include "platform/Engine.h"

namespace ih {

void Button::press() {
    if (!interactable || !is_active_and_enabled()) return;
    OnClick.invoke(engine().log());
}

}  // namespace ih
