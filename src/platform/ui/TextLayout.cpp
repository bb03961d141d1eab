/*
 * Breaks coloured text runs into lines within a width limit. The runs are first cut into words,
 * stretches of spaces and newlines; layout_lines then places words greedily, using widths from the
 * caller's measure function.
 */
#include "platform/ui/TextLayout.h"

#include "platform/text/Utf8.h"

namespace ih {

namespace {

struct Piece {
    std::string text;
    Color color;
    bool space = false;
    bool newline = false;
};

// A piece never crosses a run, so it has one colour; a word that changes colour midway gives two
// pieces.
std::vector<Piece> split(const std::vector<TextRun>& runs) {
    std::vector<Piece> pieces;
    for (auto& run : runs) {
        size_t i = 0;
        while (i < run.text.size()) {
            char c = run.text[i];
            if (c == '\n') {
                pieces.push_back({"", run.color, false, true});
                ++i;
                continue;
            }
            bool space = c == ' ';
            size_t j = i;
            while (j < run.text.size() && run.text[j] != '\n' && (run.text[j] == ' ') == space) ++j;
            pieces.push_back({run.text.substr(i, j - i), run.color, space, false});
            i = j;
        }
    }
    return pieces;
}

void append(TextLine& line, const std::string& text, const Color& color, float width) {
    if (!line.runs.empty() && line.runs.back().color == color) line.runs.back().text += text;
    else line.runs.push_back({text, color});
    line.width += width;
}

}  // namespace

std::vector<TextLine> layout_lines(const std::vector<TextRun>& runs, float max_width, const MeasureText& measure) {
    // Starting with one line means empty input still returns one empty line.
    std::vector<TextLine> lines(1);
    std::string pending_space;
    Color space_color;
    for (auto& piece : split(runs)) {
        TextLine& line = lines.back();
        if (piece.newline) {
            lines.emplace_back();
            // Spaces before a newline are dropped, not carried to the next line.
            pending_space.clear();
            continue;
        }
        if (piece.space) {
            // Held back: spaces at a break vanish, spaces between words are kept.
            pending_space += piece.text;
            space_color = piece.color;
            continue;
        }
        float word = measure(piece.text);
        float space = pending_space.empty() ? 0.0f : measure(pending_space);
        // With 50 used, a space of 5 and a word of 50, a limit of 100 is exceeded and the word
        // wraps. On an empty line a word is placed even when it is too wide.
        if (!line.runs.empty() && line.width + space + word > max_width) {
            lines.emplace_back();
            // emplace_back may reallocate and leave `line` dangling, so the new line is reached
            // through lines.back().
            append(lines.back(), piece.text, piece.color, word);
        } else {
            if (!pending_space.empty()) append(line, pending_space, space_color, space);
            append(line, piece.text, piece.color, word);
        }
        pending_space.clear();
    }
    return lines;
}

// Needs i < text.size(); moves i on by at least one byte even when the bytes are broken, so a loop
// over the text ends.
unsigned next_code_point(std::string_view text, size_t& i) {
    Utf8Char c = read_utf8(text, i);
    i += c.size;
    return c.code_point;
}

}  // namespace ih
