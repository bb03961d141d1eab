/*
 * Checks how coloured runs are wrapped into lines and how UTF-8 bytes become code points.
 * layout_lines measures through a callback, here chars, so every width below is a byte count. The
 * wrap cases join each line's runs with texts(), while the colour test inspects the runs
 * themselves.
 */
#include <gtest/gtest.h>

#include "platform/ui/TextLayout.h"

namespace ih {
namespace {

// One unit per byte, so widths are easy to read.
float chars(std::string_view s) { return static_cast<float>(s.size()); }

std::vector<std::string> texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (auto& l : lines) {
        std::string s;
        for (auto& r : l.runs) s += r.text;
        out.push_back(s);
    }
    return out;
}

TEST(TextLayout, WrapsAtSpacesAndNewlines) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"buy the gym", 100, {"buy the gym"}},
        {"buy the gym", 7, {"buy the", "gym"}},
        {"buy the gym", 3, {"buy", "the", "gym"}},
        {"unbreakable word", 4, {"unbreakable", "word"}},
        {"two\nlines", 100, {"two", "lines"}},
        {"a  b", 100, {"a  b"}},
        {"", 10, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(layout_lines({{c.text, Color{}}}, c.width, chars)), c.lines) << c.text;
}

TEST(TextLayout, ColoursSurviveTheWrapAndWidthsAddUp) {
    Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    // "Hello big" is 6 + 3 = 9 bytes and just fits; " gym" would make 13, so it wraps and loses
    // its space.
    auto lines = layout_lines({{"Hello ", red}, {"big gym", white}}, 9, chars);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].runs.size(), 2u);
    EXPECT_EQ(lines[0].runs[0], (TextRun{"Hello ", red}));
    EXPECT_EQ(lines[0].runs[1], (TextRun{"big", white}));
    EXPECT_FLOAT_EQ(lines[0].width, 9);
    EXPECT_EQ(lines[1].runs[0], (TextRun{"gym", white}));
}

TEST(TextLayout, CodePointsDecodeAndBrokenBytesDoNotStall) {
    std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x92\xAA\xFF\xC3";
    std::vector<unsigned> got;
    // next_code_point advances i itself, so a broken byte that did not move it would loop forever.
    for (size_t i = 0; i < text.size();) got.push_back(next_code_point(text, i));
    EXPECT_EQ(got, (std::vector<unsigned>{'a', 0xE9, 0x20AC, 0x1F4AA, 0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace ih
