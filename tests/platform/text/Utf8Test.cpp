// The one UTF-8 reader: well-formed characters whole, every kind of broken byte as U+FFFD over the
// longest start of a character it makes, so the good character after it is never swallowed.
#include <gtest/gtest.h>

#include "platform/text/Utf8.h"

namespace ih {
namespace {

// One input and what reading its first character must give; size counts the bytes consumed, so for
// broken input it is the length of the replaced start.
struct Read {
    const char* name;
    std::string text;
    unsigned code_point;
    std::size_t size;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const Read& r, std::ostream* os) { *os << r.name; }

class Utf8Read : public ::testing::TestWithParam<Read> {};

TEST_P(Utf8Read, TheFirstCharacter) {
    const Read& r = GetParam();
    Utf8Char c = read_utf8(r.text, 0);
    EXPECT_EQ(c.code_point, r.code_point);
    EXPECT_EQ(c.size, r.size);
    EXPECT_EQ(c.valid, r.valid);
}

// A second byte its lead does not allow ends the start at once: E0 needs A0 to BF next, so E0 80
// 80 gives size 1, while F0 9F 92 before a letter gives 3.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Read, ::testing::ValuesIn(std::vector<Read>{
    {"Ascii", "a", 'a', 1, true},
    {"TwoBytes", "\xC3\xA9", 0xE9, 2, true},
    {"ThreeBytes", "\xE2\x82\xAC", 0x20AC, 3, true},
    {"FourBytes", "\xF0\x9F\x92\xAA", 0x1F4AA, 4, true},
    {"LoneContinuation", "\x80", 0xFFFD, 1, false},
    {"OverlongTwo", "\xC0\x80", 0xFFFD, 1, false},
    {"OverlongThree", "\xE0\x80\x80", 0xFFFD, 1, false},
    {"Surrogate", "\xED\xA0\x80", 0xFFFD, 1, false},
    {"PastTheLastCodePoint", "\xF4\x90\x80\x80", 0xFFFD, 1, false},
    {"NoSuchLead", "\xFF", 0xFFFD, 1, false},
    {"CutShortByTheEnd", "\xE2\x82", 0xFFFD, 2, false},
    {"CutShortByALetter", "\xF0\x9F\x92" "a", 0xFFFD, 3, false},
}), [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, CountsCharactersAndWritesWhatItReads) {
    EXPECT_EQ(utf8_count("G\xC3\xBCm \xF0\x9F\x92\xAA"), 5u);
    // The literal is split because a hex escape would take the "a" as another digit.
    EXPECT_EQ(utf8_count("\xE2\x82" "a"), 2u) << "a broken start is one character, the letter after it another";
    // One code point for each encoded length, from one byte to four.
    for (unsigned cp : {0x41u, 0xE9u, 0x20ACu, 0x1F4AAu}) {
        std::string text;
        append_utf8(text, cp);
        Utf8Char c = read_utf8(text, 0);
        EXPECT_TRUE(c.valid);
        EXPECT_EQ(c.code_point, cp);
        EXPECT_EQ(c.size, text.size());
    }
}

}  // namespace
}  // namespace ih
