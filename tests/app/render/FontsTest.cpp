// The font atlas: Latin at start, any other script DejaVu Sans carries once a label shows it,
// and a white box for what the font lacks. Built on the CPU, no window needed.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "app/render/Fonts.h"
#include "support/TestSupport.h"
#include "platform/log/Log.h"

namespace ih {
namespace {

const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct AtlasFixture : ::testing::Test {
    void SetUp() override {
        if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        ImGui::CreateContext();
        fonts.load(dejavu, log);
        ASSERT_TRUE(fonts.atlas().Build());
    }
    void TearDown() override {
        if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    }
    // Draws once, lets the atlas take what was asked for, and draws again.
    std::string drawn_after_one_frame(const std::string& text) {
        fonts.drawable(text);
        if (fonts.add_requested_scripts()) {
            EXPECT_TRUE(fonts.atlas().Build());
        }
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
        if (fonts.add_requested_scripts()) {
            ASSERT_TRUE(fonts.atlas().Build());
        }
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
    int height = fonts.atlas().TexHeight;
    EXPECT_FALSE(fonts.add_requested_scripts());
    EXPECT_LE(height, 8192) << "the atlas stays within what every GPU can hold";
}

// The first atlas is rasterised once and kept: a later start reads it back whole, glyph for
// glyph and pixel for pixel; a kept file that is damaged in any way is rasterised anew (and
// replaced), never half trusted. Scripts added later still join the read-back atlas.
TEST(FontAtlasCache, TheFirstAtlasIsKeptAndReadBackWholeOrRasterisedAnew) {
    if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    test::TempDir dir;
    const auto file = dir.path() / "cache" / "font-atlas.bin";
    struct Atlas {
        int width = 0, height = 0;
        std::vector<unsigned char> pixels;
        std::vector<std::vector<float>> glyphs;  // per size: 'G' and 'é' as drawn
        bool rasterised = false;
        bool operator==(const Atlas& o) const {
            return width == o.width && height == o.height && pixels == o.pixels && glyphs == o.glyphs;
        }
    };
    FontAtlasFiles files{{}, file};
    auto start = [&](const std::function<void(Fonts&)>& then = {}) {
        ImGui::CreateContext();
        Atlas a;
        {
            Log log;
            LogCapture lines(log);
            Fonts fonts;
            fonts.load(dejavu, log);
            fonts.build(files, log);
            ImFontAtlas* atlas = &fonts.atlas();
            a.width = atlas->TexWidth;
            a.height = atlas->TexHeight;
            a.pixels.assign(atlas->TexPixelsAlpha8, atlas->TexPixelsAlpha8 + a.width * a.height);
            for (float px : {20.0f, 96.0f})
                for (ImWchar c : {ImWchar('G'), ImWchar(0xE9)}) {
                    const ImFontGlyph* g = fonts.pick(px)->FindGlyphNoFallback(c);
                    a.glyphs.push_back(g ? std::vector<float>{g->AdvanceX, g->X0, g->Y1, g->U0, g->V1} : std::vector<float>{});
                }
            for (const LogLine& line : lines.lines())
                a.rasterised = a.rasterised || line.text.starts_with("Fonts rasterised");
            if (then) then(fonts);
        }
        ImGui::DestroyContext();
        return a;
    };
    Atlas first = start();
    EXPECT_TRUE(first.rasterised);
    ASSERT_TRUE(std::filesystem::exists(file));
    Atlas again = start([&](Fonts& fonts) {
        // A script the first atlas lacks still joins it.
        fonts.drawable("Железо");
        ASSERT_TRUE(fonts.add_requested_scripts());
        ASSERT_TRUE(fonts.atlas().Build());
        EXPECT_EQ(fonts.drawable("Железо"), "Железо");
    });
    EXPECT_FALSE(again.rasterised) << "read back, not rasterised";
    EXPECT_TRUE(again == first);

    const std::string whole = test::read_file(file);
    const std::pair<const char*, std::string> damages[] = {
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"one byte of the glyphs changed", [&] {
             std::string d = whole;
             d[d.size() / 2] = static_cast<char>(d[d.size() / 2] ^ 0x40);
             return d;
         }()},
        {"empty", ""},
        {"another program's file", std::string(4096, 'x')},
    };
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        test::write_file(file, bytes);
        Atlas redone = start();
        EXPECT_TRUE(redone.rasterised);
        EXPECT_TRUE(redone == first);
        EXPECT_EQ(test::read_file(file), whole) << "replaced by a good one";
    }

    // An atlas the build made ahead comes first and is never written; one made for other fonts
    // (another key) is passed over for the kept one.
    files.prebuilt = dir.path() / "prebuilt" / "font-atlas.bin";
    std::filesystem::create_directories(files.prebuilt.parent_path());
    test::write_file(files.prebuilt, whole);
    std::filesystem::remove(file);
    Atlas prebuilt = start();
    EXPECT_FALSE(prebuilt.rasterised);
    EXPECT_TRUE(prebuilt == first);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing kept beside what the build made";
    std::string other_fonts = whole;
    other_fonts[8] = static_cast<char>(other_fonts[8] ^ 1);  // the key, right after the kind
    test::write_file(files.prebuilt, other_fonts);
    EXPECT_TRUE(start().rasterised);
    EXPECT_EQ(test::read_file(file), whole);
    Atlas kept = start();
    EXPECT_FALSE(kept.rasterised) << "the kept one, behind the stale prebuilt one";
    EXPECT_TRUE(kept == first);
    EXPECT_TRUE(test::read_file(files.prebuilt) == other_fonts) << "the build's file is left as it was";
}

}  // namespace
}  // namespace ih
