/*
 * Tests on single words of a script that answer yes or no, or give no value, instead of throwing.
 */
#include "app/runner/scenario/ScenarioWords.h"

namespace ih {

bool is_number(const std::string& s, bool whole) {
    if (s.empty()) return false;
    std::size_t used = 0;
    try {
        if (whole) (void)std::stoll(s, &used);
        else (void)std::stod(s, &used);
    } catch (...) {
        return false;
    }
    // Trailing text disqualifies a word: "12ab" uses 2 of its 4 characters.
    return used == s.size();
}

std::optional<glm::ivec2> screen_size(const std::string& s) {
    auto x = s.find('x');
    if (x == std::string::npos) return std::nullopt;
    std::string w = s.substr(0, x), h = s.substr(x + 1);
    // Five characters at most keep `std::stoi` below from overflowing; "99999x1" passes here and
    // is refused by the range.
    auto side = [](const std::string& t) { return t.size() <= 5 && is_number(t, true) && t[0] != '-' && t[0] != '+'; };
    if (!side(w) || !side(h)) return std::nullopt;
    glm::ivec2 size(std::stoi(w), std::stoi(h));
    if (size.x < 1 || size.y < 1 || size.x > 16384 || size.y > 16384) return std::nullopt;
    return size;
}

bool has_placeholder(const std::string& word) {
    auto open = word.find('{');
    return open != std::string::npos && word.find('}', open) != std::string::npos;
}

}  // namespace ih
