#pragma once
// Typing on the on-screen keyboard as a player would: find the shown key whose label is the
// character (a key is an active button calling "AddLetter" with a text label in it), switching
// layouts through the shown layout keys when the character is on another layout. The scenario
// runner's `type` and the desktop client's physical keyboard both go through here.
#include <string>
#include <vector>

namespace ih {

class Engine;

// The UTF-8 characters of `text`, one string each.
std::vector<std::string> utf8_characters(const std::string& text);

// Presses the key for one character; false (and nothing pressed for it) when no layout has it.
bool type_character(Engine& engine, const std::string& character);

// The physical keyboard's typing of this frame (the engine's Input::typed) played in its order
// on the shown on-screen keyboard: each character presses its key (one no layout carries goes
// to the typing label as a key would type it), Backspace presses Delete, and Enter submits the
// typed word, when there is one, then presses Enter; what follows an Enter types nothing.
void type_from_physical_keyboard(Engine& engine);

}  // namespace ih
