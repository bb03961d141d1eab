#pragma once
#include <optional>
#include <string>

namespace ih {

// Linear-free, display-space colour with components 0..1, as scene files and markup write them.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white, black, yellow, cyan,
// magenta, grey/gray, orange, clear), names case-insensitive.
std::optional<Color> parse_color(const std::string& text);
std::string color_text(const Color& c);  // "#RRGGBBAA"

}  // namespace ih
