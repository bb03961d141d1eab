#pragma once
// What a label draws of its text, in bounded time and memory however long the text is (a name
// from an edited save may run to megabytes): the first code points, and a line fitted into a
// width by shrinking, then by cutting with an ellipsis. The text itself is never changed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Markup.h"
#include "platform/ui/TextLayout.h"

namespace ih {

inline constexpr std::size_t label_max_code_points = 256;
inline constexpr const char* ellipsis = "\xE2\x80\xA6";  // U+2026

// The start of `text` that a label draws: whole code points, at most `max_code_points` of them,
// followed by the ellipsis when something was left out.
std::string label_prefix(std::string_view text, std::size_t max_code_points = label_max_code_points);
// The bytes of those whole code points, without the ellipsis.
std::size_t label_prefix_size(std::string_view text, std::size_t max_code_points = label_max_code_points);
// The end a label that keeps its end draws: its last whole code points, at most
// `max_code_points`, after the ellipsis when something was left out.
std::string label_suffix(std::string_view text, std::size_t max_code_points = label_max_code_points);
// Where those code points start.
std::size_t label_suffix_start(std::string_view text, std::size_t max_code_points = label_max_code_points);

struct FittedLine {
    std::vector<TextRun> runs;
    float width = 0.0f;  // before `scale`
    float scale = 1.0f;
};

// The runs on one line (newlines read as spaces) within `max_width`: drawn smaller, down to
// `min_scale` of their size, and where that is still too wide, cut with the ellipsis: at the
// end, or with `keep_end` at the start.
FittedLine fit_line(const std::vector<TextRun>& runs, float max_width, float min_scale, const MeasureText& measure,
                    bool keep_end = false);

}  // namespace ih
