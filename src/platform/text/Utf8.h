#pragma once
// UTF-8 read one character at a time, the one reader every text path uses (labels, the log, the
// keyboard, the gym's name). A well-formed character has no overlong form, no surrogate and no
// value past U+10FFFF; broken bytes read as U+FFFD, one for the longest start of a character they
// make, so a reader never stalls and never swallows the good character after them.
#include <cstddef>
#include <string>
#include <string_view>

namespace ih {

struct Utf8Char {
    unsigned code_point = 0;  // U+FFFD where the bytes are broken
    std::size_t size = 1;     // bytes it takes, at least one
    bool valid = true;
};

// The character that starts at byte `i` (< text.size()).
Utf8Char read_utf8(std::string_view text, std::size_t i);
// How many characters `text` holds.
std::size_t utf8_count(std::string_view text);
void append_utf8(std::string& out, unsigned code_point);

}  // namespace ih
