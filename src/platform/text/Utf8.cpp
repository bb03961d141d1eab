/*
 * Decodes and encodes UTF-8. The reader judges the lead byte, checks the following bytes against
 * their ranges and returns how many bytes to step over, which is what the counter advances by. The
 * writer picks one to four bytes by the size of the value and relies on the caller for a valid
 * one.
 */
#include "platform/text/Utf8.h"

namespace ih {

Utf8Char read_utf8(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return {c, 1, true};
    // 0x80 to 0xc1 cannot start a character: they are continuation bytes or begin only overlong
    // forms.
    std::size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    if (n == 0 || c > 0xf4) return {0xFFFD, 1, false};
    // The second byte's range also rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = c == 0xe0 ? 0xa0 : c == 0xf0 ? 0x90 : 0x80;
    unsigned char high = c == 0xed ? 0x9f : c == 0xf4 ? 0x8f : 0xbf;
    // Keeps the lead byte's payload bits: for n = 3 the mask is 0x0f, so 0xe2 gives 2.
    unsigned code_point = c & (0x7fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if (i + k >= text.size()) return {0xFFFD, k, false};
        unsigned char b = byte(i + k);
        // The offending byte is left for the next read: e2 82 41 gives U+FFFD of size 2, then A.
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xbf)) return {0xFFFD, k, false};
        code_point = (code_point << 6) | (b & 0x3fu);
    }
    return {code_point, n, true};
}

std::size_t utf8_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += read_utf8(text, i).size) ++n;
    return n;
}

void append_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace ih
