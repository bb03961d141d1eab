/*
 * Splits marked-up text into coloured runs in a single pass. A stack holds the open colours with
 * the base at the bottom; its top colours the text being gathered, and stripping reuses the same
 * parse.
 */
#include "platform/ui/Markup.h"

namespace ih {

std::vector<TextRun> parse_markup(const std::string& text, Color base) {
    std::vector<TextRun> runs;
    std::vector<Color> stack{base};
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        // Neighbours of equal colour merge, so redundant tags make no extra runs.
        if (!runs.empty() && runs.back().color == stack.back()) runs.back().text += current;
        else runs.push_back({current, stack.back()});
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // The base colour is never popped: a closing tag with nothing open stays as text.
            if (text.compare(i, 8, "</color>") == 0 && stack.size() > 1) {
                flush();
                stack.pop_back();
                i += 8;
                continue;
            }
            if (text.compare(i, 7, "<color=") == 0) {
                auto close = text.find('>', i + 7);
                if (close != std::string::npos) {
                    std::string value = text.substr(i + 7, close - i - 7);
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                        value = value.substr(1, value.size() - 2);
                    if (auto c = parse_color(value)) {
                        // Flush before the push, since flush() takes its colour from the top of
                        // the stack.
                        flush();
                        stack.push_back(*c);
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        current += text[i++];
    }
    flush();
    return runs;
}

std::string strip_markup(const std::string& text) {
    std::string out;
    for (auto& run : parse_markup(text, Color{})) out += run.text;
    return out;
}

}  // namespace ih
