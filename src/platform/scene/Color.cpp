/*
 * Converts colours between text and four floats. Parsing gives null for text it does not
 * recognise, while printing always gives the eight-digit form. Hex colours survive a round trip,
 * but named ones may be rounded: "grey" is 0.5, prints as "#808080FF" and parses back as 128/255.
 */
#include "platform/scene/Color.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

namespace ih {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> parse_color(const std::string& text) {
    if (!text.empty() && text[0] == '#') {
        // Exactly six or eight digits, which also keeps text[i + 1] in range and `k` below 4.
        if (text.size() != 7 && text.size() != 9) return std::nullopt;
        // Alpha stays 1 when only six digits are given: "#FF8000" becomes 1, 128/255, 0, 1.
        float parts[4] = {1, 1, 1, 1};
        for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
            int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{parts[0], parts[1], parts[2], parts[3]};
    }
    static const std::map<std::string, Color> names = {
        {"red", {1, 0, 0, 1}},         {"green", {0, 1, 0, 1}},      {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},        {"magenta", {1, 0, 1, 1}},    {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}}, {"clear", {0, 0, 0, 0}},
    };
    std::string lower = text;
    // Taken as unsigned char because tolower() is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto it = names.find(lower);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

std::string color_text(const Color& c) {
    // Clamped first so each component fits two hex digits: 1.2 prints as FF, and 0.5 gives 127.5,
    // rounded to 128, or 80.
    auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

}  // namespace ih
