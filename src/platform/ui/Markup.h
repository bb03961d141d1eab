#pragma once
// Colour markup in text labels: <color=Red>...</color> and <color=#RRGGBB>...</color>, nestable.
// Anything that is not a well-formed colour tag stays in the text as it is.
#include <string>
#include <vector>

#include "platform/scene/Color.h"

namespace ih {

struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> parse_markup(const std::string& text, Color base);
// The text without its colour tags.
std::string strip_markup(const std::string& text);

}  // namespace ih
