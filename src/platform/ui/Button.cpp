#include "platform/ui/Button.h"

#include "platform/Engine.h"

namespace ih {

void Button::press() {
    if (!interactable || !is_active_and_enabled()) return;
    // Every press is heard, whatever it goes on to do.
    engine().device().play_sound("press");
    OnClick.invoke(engine().log());
}

}  // namespace ih
