#include "app/desktop/InputMode.h"

#include "platform/Engine.h"

namespace ih {

InputMode decide_input_mode(Engine& engine, bool menu_open, bool script_is_player) {
    if (menu_open) return InputMode::Menu;
    // The keyboard keeps the typing even under an advertisement or a script.
    if (engine.ui().canvas_shown_with_tag(keyboard_canvas_tag)) return InputMode::Keyboard;
    if (engine.ads().showing() != FullScreenAd::None) return InputMode::Advertisement;
    if (script_is_player) return InputMode::Script;
    if (engine.ui().wants_pointer()) return InputMode::Panel;
    return InputMode::Play;
}

}  // namespace ih
