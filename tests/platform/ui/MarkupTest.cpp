// Colour markup: runs of coloured text, and the text without its colour tags.
#include <gtest/gtest.h>

#include "platform/ui/Markup.h"

namespace ih {

// Kept outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent lookup
// in the namespace of TextRun.
static void PrintTo(const TextRun& run, std::ostream* os) { *os << '"' << run.text << "\" " << color_text(run.color); }

namespace {

// The base colour differs from the tag colours below, so text that wrongly took or lost a colour
// shows up.
const Color ink{0.2f, 0.2f, 0.2f, 1.0f};
const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};

struct MarkupCase {
    const char* name;
    std::string text;
    std::vector<TextRun> runs;
};

// MarkupCase lives in the unnamed namespace, so its printer has to be here too.
void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.text; }

class MarkupRuns : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupRuns, SplitIntoColouredRuns) {
    EXPECT_EQ(parse_markup(GetParam().text, ink), GetParam().runs);
}

// A closing tag returns to the enclosing colour, so "d" in Nested is red again. A tag that cannot
// be read stays in the text, and its closing tag then has nothing to close and stays as well, all
// in one run. The alpha digits 80 are 128 of 255. The lambda turns each name into a test name, so
// names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupRuns,
    ::testing::Values(
        MarkupCase{"Plain", "plain", {{"plain", ink}}},
        MarkupCase{"Empty", "", {}},
        MarkupCase{"Named", "<color=Red>Hello</color> gym", {{"Hello", red}, {" gym", ink}}},
        MarkupCase{"NameInAnyCase", "<color=rEd>x</color>", {{"x", red}}},
        MarkupCase{"Hex", "<color=#00FF00>go</color>", {{"go", green}}},
        MarkupCase{"HexWithAlpha", "<color=#FF000080>x</color>", {{"x", {1, 0, 0, 128.0f / 255.0f}}}},
        MarkupCase{"Nested", "a<color=red>b<color=#0000FF>c</color>d</color>e",
                   {{"a", ink}, {"b", red}, {"c", blue}, {"d", red}, {"e", ink}}},
        MarkupCase{"DoubleQuoted", "<color=\"blue\">x</color>", {{"x", blue}}},
        MarkupCase{"SingleQuoted", "<color='#FFFFFF'>x</color>", {{"x", white}}},
        MarkupCase{"NeverClosedColoursTheRest", "a<color=red>rest", {{"a", ink}, {"rest", red}}},
        MarkupCase{"UnclosedTagIsText", "a <color=red b", {{"a <color=red b", ink}}},
        MarkupCase{"UnknownTagIsText", "<b>bold</b>", {{"<b>bold</b>", ink}}},
        MarkupCase{"UnknownColourIsText", "<color=teal>x</color>", {{"<color=teal>x</color>", ink}}},
        MarkupCase{"BadHexIsText", "<color=#12345>x</color>", {{"<color=#12345>x</color>", ink}}},
        MarkupCase{"MismatchedQuotesAreText", "<color=\"red'>x</color>", {{"<color=\"red'>x</color>", ink}}},
        MarkupCase{"StrayCloseIsText", "x</color>y", {{"x</color>y", ink}}},
        MarkupCase{"CloseBeyondTheOpenOnesIsText", "<color=red>a</color></color>", {{"a", red}, {"</color>", ink}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Markup, StripKeepsEverythingButColourTags) {
    // Both closing tags of the nested pair disappear, while the bold tags stay as text.
    EXPECT_EQ(strip_markup("<color=red>Hello</color> <b>gym</b> <color=#00FF00>1<color=blue>2</color></color>"),
              "Hello <b>gym</b> 12");
}

}  // namespace
}  // namespace ih
