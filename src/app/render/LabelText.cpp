/*
 * Limits and fits a label's text without splitting a UTF-8 code point. The size and start
 * functions find byte offsets; the string versions build on them and add the ellipsis. Line
 * fitting first shrinks, and only at the smallest allowed scale does it drop code points, from the
 * end or, through a helper walking backwards, from the start.
 */
#include "app/render/LabelText.h"

#include <algorithm>

namespace ih {

std::size_t label_prefix_size(std::string_view text, std::size_t max_code_points) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < max_code_points; ++n) next_code_point(text, i);
    // Clamped in case reading a sequence cut short at the end moves the index past the last byte.
    return std::min(i, text.size());
}

std::string label_prefix(std::string_view text, std::size_t max_code_points) {
    std::size_t i = label_prefix_size(text, max_code_points);
    if (i >= text.size()) return std::string(text);
    return std::string(text.substr(0, i)) + ellipsis;
}

std::size_t label_suffix_start(std::string_view text, std::size_t max_code_points) {
    std::size_t i = text.size();
    for (std::size_t n = 0; i > 0 && n < max_code_points; ++n) {
        // Steps back over continuation bytes (10xxxxxx) to a lead byte: in the bytes 61 C3 A9 the
        // first step goes from 3 past A9 to 1, where C3 starts the character.
        --i;
        while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    }
    return i;
}

std::string label_suffix(std::string_view text, std::size_t max_code_points) {
    std::size_t i = label_suffix_start(text, max_code_points);
    if (i == 0) return std::string(text);
    return ellipsis + std::string(text.substr(i));
}

namespace {

// The runs' code points from the end back while they fit into `room`, the ellipsis in front.
std::vector<TextRun> keep_the_end(const std::vector<TextRun>& runs, float room, const MeasureText& measure, float& width) {
    std::vector<TextRun> kept;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const std::string& t = run->text;
        std::size_t i = t.size(), start = t.size();
        bool full = false;
        while (i > 0) {
            std::size_t j = i - 1;
            while (j > 0 && (static_cast<unsigned char>(t[j]) & 0xC0) == 0x80) --j;
            float w = measure(std::string_view(t).substr(j, i - j));
            if (width + w > room) {
                full = true;
                break;
            }
            width += w;
            start = i = j;
        }
        if (start < t.size()) kept.insert(kept.begin(), {t.substr(start), run->color});
        if (full) break;
    }
    // Nothing fitted: an empty run gives the ellipsis something to stand in, with the first run's
    // colour.
    if (kept.empty()) kept.push_back({"", runs.empty() ? Color{} : runs.front().color});
    kept.front().text.insert(0, ellipsis);
    return kept;
}

}  // namespace

FittedLine fit_line(const std::vector<TextRun>& runs, float max_width, float min_scale, const MeasureText& measure,
                    bool keep_end) {
    FittedLine line;
    line.runs = runs;
    for (TextRun& run : line.runs)
        for (char& c : run.text)
            if (c == '\n') c = ' ';
    for (const TextRun& run : line.runs) line.width += measure(run.text);
    if (line.width <= max_width) return line;
    line.scale = max_width / line.width;
    if (line.scale >= min_scale) return line;

    line.scale = min_scale;
    // Room is counted at full size: with a width of 100, a least scale of 0.8 and an ellipsis of
    // 10, code points may take 125 - 10 = 115, which drawn at 0.8 comes to 100 together with the
    // ellipsis.
    float room = max_width / min_scale - measure(ellipsis);
    if (keep_end) {
        float width = 0.0f;
        line.runs = keep_the_end(line.runs, room, measure, width);
        line.width = width + measure(ellipsis);
        return line;
    }
    std::vector<TextRun> kept;
    float width = 0.0f;
    for (const TextRun& run : line.runs) {
        std::size_t i = 0, end = 0;
        bool full = false;
        while (i < run.text.size()) {
            std::size_t start = i;
            next_code_point(run.text, i);
            float w = measure(std::string_view(run.text).substr(start, i - start));
            if (width + w > room) {
                full = true;
                break;
            }
            width += w;
            end = i;
        }
        if (end > 0) kept.push_back({run.text.substr(0, end), run.color});
        if (full) {
            // Not one code point fitted, so the ellipsis takes the colour of the run that was cut.
            if (kept.empty()) kept.push_back({"", run.color});
            break;
        }
    }
    if (kept.empty() && !line.runs.empty()) kept.push_back({"", line.runs.back().color});
    kept.back().text += ellipsis;
    line.runs = std::move(kept);
    line.width = width + measure(ellipsis);
    return line;
}

}  // namespace ih
