#pragma once
// Breaks coloured text runs into lines: at newlines, and at spaces where a line would grow
// wider than `max_width`. A single word wider than the line stays whole on its own line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Markup.h"

namespace ih {

struct TextLine {
    std::vector<TextRun> runs;
    float width = 0.0f;
};

using MeasureText = std::function<float(std::string_view)>;

std::vector<TextLine> layout_lines(const std::vector<TextRun>& runs, float max_width, const MeasureText& measure);

// The next code point of UTF-8 text at `i` (advanced past it); broken bytes read as U+FFFD.
unsigned next_code_point(std::string_view text, size_t& i);

}  // namespace ih
