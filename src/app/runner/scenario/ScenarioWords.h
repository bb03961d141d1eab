#pragma once
// What the words of a scenario line can be, shared by the parser and the commands.
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace ih {

// The whole word is a number (whole: as std::stoll reads one, else as std::stod).
bool is_number(const std::string& s, bool whole);

// "WxH" with both sides from 1 to 16384 pixels.
std::optional<glm::ivec2> screen_size(const std::string& s);

// `{Type.Field}` is only known when the line runs: its number is checked then.
bool has_placeholder(const std::string& word);

}  // namespace ih
