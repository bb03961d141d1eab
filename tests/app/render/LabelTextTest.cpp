// What a label draws of a text of any length: a bounded start (or end, for an input line), and
// one line fitted into a width, cut at its end or at its start.
#include <gtest/gtest.h>

#include "app/render/LabelText.h"

namespace ih {
namespace {

// Every code point one unit wide, the ellipsis too.
float count(std::string_view s) {
    float n = 0;
    for (size_t i = 0; i < s.size();) next_code_point(s, i), ++n;
    return n;
}

std::string joined(const FittedLine& line) {
    std::string s;
    for (auto& run : line.runs) s += run.text;
    return s;
}

TEST(LabelText, ALabelDrawsABoundedStartOfItsText) {
    EXPECT_EQ(label_prefix("Iron House"), "Iron House");
    EXPECT_EQ(label_prefix(std::string(256, 'a')), std::string(256, 'a'));
    std::string huge(1 << 20, 'x');
    EXPECT_EQ(label_prefix(huge), std::string(256, 'x') + ellipsis);
    // Whole characters only: two-byte letters are never split.
    std::string cyrillic;
    for (int i = 0; i < 300; ++i) cyrillic += "Ж";
    std::string cut = label_prefix(cyrillic);
    EXPECT_EQ(count(cut), 257.0f);
    EXPECT_EQ(cut.substr(cut.size() - 5), std::string("Ж") + ellipsis);
    // An input line keeps the end, what was typed last.
    EXPECT_EQ(label_suffix("Iron House"), "Iron House");
    EXPECT_EQ(label_suffix(huge + "yz"), ellipsis + std::string(254, 'x') + "yz");
    std::string end = label_suffix(cyrillic);
    EXPECT_EQ(count(end), 257.0f);
    EXPECT_EQ(end.substr(0, 5), ellipsis + std::string("Ж"));
}

TEST(LabelText, ALineShrinksThenIsCutWithAnEllipsis) {
    const Color gold{1, 0.7f, 0.2f, 1}, red{1, 0, 0, 1};
    struct Case {
        std::vector<TextRun> runs;
        float max_width;
        std::string shown;
        float scale;
        bool keep_end = false;
    };
    const Case cases[] = {
        {{{"Iron", gold}}, 10, "Iron", 1.0f},
        {{{"Iron House", gold}}, 5, "Iron House", 0.5f},              // shrunk to exactly half
        {{{"Iron House 24 Fitness", gold}}, 5, "Iron Hous\u2026", 0.5f},  // 10 units at half size
        {{{"Iron\nHouse", gold}}, 20, "Iron House", 1.0f},             // one line: a newline reads as a space
        {{{"Iron ", gold}, {"House", red}, {" Club", gold}}, 4, "Iron Ho\u2026", 0.5f},
        {{{"", gold}}, 4, "", 1.0f},
        {{{"Iron House", gold}}, 5, "Iron House", 0.5f, true},
        {{{"Iron House 24 Fitness", gold}}, 5, "\u20264 Fitness", 0.5f, true},
        {{{"Iron ", gold}, {"House", red}, {" Club", gold}}, 4, "\u2026se Club", 0.5f, true},
        {{{"\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96", gold}}, 5,
         "\u2026\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96", 0.5f, true},  // whole letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(FittedLine{c.runs}));
        FittedLine line = fit_line(c.runs, c.max_width, 0.5f, count, c.keep_end);
        EXPECT_EQ(joined(line), c.shown);
        EXPECT_FLOAT_EQ(line.scale, c.scale);
        EXPECT_LE(line.width * line.scale, c.max_width + 1e-4f);
        EXPECT_FLOAT_EQ(line.width, count(c.shown));
    }
    // The cut keeps each run's colour; the ellipsis takes the colour of the run it ends.
    FittedLine line = fit_line({{"Iron ", gold}, {"House", red}, {" Club", gold}}, 4, 0.5f, count);
    ASSERT_EQ(line.runs.size(), 2u);
    EXPECT_EQ(line.runs[1].color, red);
    line = fit_line({{"Iron ", gold}, {"House", red}, {" Club", gold}}, 4, 0.5f, count, true);
    ASSERT_EQ(line.runs.size(), 2u);
    EXPECT_EQ(line.runs[0].color, red);
}

}  // namespace
}  // namespace ih
