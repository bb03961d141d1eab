#pragma once
// Who the player's devices talk to this frame, decided once at its start (and again when the
// client opens or closes its own menu), first match winning:
//   Menu           the settings menu is open: every key and click is the menu's;
//   Keyboard       the on-screen keyboard shows: typing goes to it, clicks press the game's
//                  buttons (a full-screen advertisement still takes them first);
//   Advertisement  a full-screen advertisement covers the game: only its close button answers;
//   Script         a script plays: clicks press the game's buttons, Escape stops it;
//   Panel          a panel that wants the pointer shows (a modal one, the free-coins offer):
//                  the pointer is free for its buttons, keys still walk;
//   Play           free play: a click on the open view starts mouse look.

namespace ih {

class Engine;

enum class InputMode { Play, Panel, Keyboard, Menu, Advertisement, Script };

// The tag of the on-screen keyboard's canvas.
inline constexpr const char* keyboard_canvas_tag = "Keyboard";

// `script_is_player`: a script plays without test fingers beside it.
InputMode decide_input_mode(Engine& engine, bool menu_open, bool script_is_player);

}  // namespace ih
