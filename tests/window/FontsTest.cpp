// The font atlas: Latin at start, any other script DejaVu Sans carries once a label shows it,
// and a white box for what the font lacks. Built on the CPU, no window needed.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>

#include "app/render/Fonts.h"
#include "platform/log/Log.h"

namespace ih {
namespace {

const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct AtlasFixture : ::testing::Test {
    void SetUp() override {
        if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        ImGui::CreateContext();
        fonts.load(dejavu, log);
        ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
    }
    void TearDown() override {
        if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    }
    // Draws once, lets the atlas take what was asked for, and draws again.
    std::string drawn_after_one_frame(const std::string& text) {
        fonts.drawable(text);
        if (fonts.add_requested_scripts()) EXPECT_TRUE(ImGui::GetIO().Fonts->Build());
        return fonts.drawable(text);
    }
    Log log;
    Fonts fonts;
};

const std::string box = Fonts::missing_glyph;

TEST_F(AtlasFixture, EveryScriptTheFontCarriesIsDrawnAndWhatItLacksIsABox) {
    struct Case {
        const char* what;
        std::string text;
        std::string first_frame;
        std::string later;
    };
    const Case cases[] = {
        {"Latin is there from the start", "Iron Gym 24 €", "Iron Gym 24 €", "Iron Gym 24 €"},
        {"Cyrillic joins the atlas", "Железо", box + box + box + box + box + box, "Железо"},
        {"Greek joins the atlas", "Ωμέγα", box + box + box + box + box, "Ωμέγα"},
        {"Hebrew and Armenian, which the font also carries", "שלום Բարեւ",
         box + box + box + box + " " + box + box + box + box + box, "שלום Բարեւ"},
        {"Chinese, which it lacks", "中文", box + box, box + box},
        {"beyond 16 bits: an emoji", "a😀b", "a" + box + "b", "a" + box + "b"},
        {"control characters, newline aside", "a\tb\nc\x7f", "a" + box + "b\nc" + box, "a" + box + "b\nc" + box},
        {"broken UTF-8 bytes", "a\xC3", "a" + box, "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fonts.drawable(c.text), c.first_frame);
        if (fonts.add_requested_scripts()) ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
        EXPECT_EQ(fonts.drawable(c.text), c.later);
        EXPECT_FALSE(fonts.add_requested_scripts()) << "nothing more to add";
    }
    // Every size took the new letters, and the old ones are still there.
    for (float px : {20.0f, 34.0f, 56.0f, 96.0f}) {
        EXPECT_TRUE(fonts.pick(px)->FindGlyphNoFallback(0x0416)) << px;  // Ж
        EXPECT_TRUE(fonts.pick(px)->FindGlyphNoFallback('G')) << px;
    }
}

TEST_F(AtlasFixture, AnOddNameCannotGrowTheAtlasWithoutEnd) {
    // One letter from each of many blocks the font carries.
    std::string many;
    for (unsigned block = 2; block < 0x200; ++block) {
        unsigned cp = (block << 7) + 0x10;
        char utf8[4] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (cp & 0x3F)), 0};
        if (cp >= 0x800) many += utf8;
    }
    drawn_after_one_frame(many);
    drawn_after_one_frame(many);
    int height = ImGui::GetIO().Fonts->TexHeight;
    EXPECT_FALSE(fonts.add_requested_scripts());
    EXPECT_LE(height, 8192) << "the atlas stays within what every GPU can hold";
}

}  // namespace
}  // namespace ih
