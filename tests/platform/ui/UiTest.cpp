// Colour markup, rectangle layout, which button a press lands on, and what a press runs.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Modal.h"
#include "platform/ui/UiLayout.h"
#include "support/TestSupport.h"

namespace ih {

// Checks the UI in layers that build on each other: markup split into coloured runs, rectangles
// resolved from anchors, text and visibility measured on a given screen, and presses led to a
// button whose event list then runs. Tables of cases cover markup and rectangles, while the later
// tests build a small object tree in an Engine or load one from JSON. Layout and hit tests follow
// the current state, so tests change a rect, a canvas or an active flag and ask again without
// running a frame. Event calls report through a shared journal pointer that the Ui fixture sets
// before each test and clears after it.
static void PrintTo(const TextRun& run, std::ostream* os) { *os << '"' << run.text << "\" " << color_text(run.color); }

namespace {

// ---- markup ---------------------------------------------------------------------------------

const Color ink{0.2f, 0.2f, 0.2f, 1.0f};
// None of these equals ink, so a run that wrongly falls back to the base colour cannot pass for a
// tagged one.
const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};

// The name becomes part of the GoogleTest test name, so it must be unique in the table and hold
// only letters and digits. The runs are the whole expected split, in text order.
struct MarkupCase {
    const char* name;
    std::string text;
    std::vector<TextRun> runs;
};

// GoogleTest finds this by argument-dependent lookup, which is why it sits in the same namespace
// as MarkupCase. A failure then shows the markup itself.
void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.text; }

class MarkupRuns : public ::testing::TestWithParam<MarkupCase> {};

// The second argument is the colour of text outside any tag, so ink in an expected run means that
// no colour tag was in force there.
TEST_P(MarkupRuns, SplitIntoColouredRuns) {
    EXPECT_EQ(parse_markup(GetParam().text, ink), GetParam().runs);
}

// A closing tag returns to the enclosing colour: in Nested, d is red again after the blue c, and e
// is back to ink. A tag that is not accepted stays in the text as written, and so does its closing
// tag because nothing is open: the teal case is one ink run, tags included. In HexWithAlpha the
// last two digits, 80, are 128, which gives an alpha of 128/255.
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

// Only colour tags go, nested ones included, so the bold tags survive and the 1 and 2 from two
// colour levels join as 12.
TEST(Markup, StripKeepsEverythingButColourTags) {
    EXPECT_EQ(strip_markup("<color=red>Hello</color> <b>gym</b> <color=#00FF00>1<color=blue>2</color></color>"),
              "Hello <b>gym</b> 12");
}

// ---- layout ---------------------------------------------------------------------------------

Rect& add_rect(Engine& engine, SceneObject& obj, glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 pivot,
               glm::vec2 position, glm::vec2 size) {
    // Callers keep the returned reference, or its address, while they add more components, so a
    // component must not move once it is added.
    auto& r = engine.add_component<Rect>(obj);
    r.anchor_min = anchor_min;
    r.anchor_max = anchor_max;
    r.pivot = pivot;
    r.position = position;
    r.size = size;
    return r;
}

// Anchors are fractions of the parent, with y growing downwards. The size is added to the span
// between the anchors, so it is the full size where they coincide and a margin, often negative,
// where they are apart. The position moves the box from there, and the pivot says which point of
// the box is held in place. The last two fields are the expected corners.
struct Layout {
    const char* name;
    glm::vec2 anchor_min, anchor_max, pivot, position, size;
    glm::vec2 min, max;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class RectLayout : public ::testing::TestWithParam<Layout> {};

// The corners are compared exactly. That works because the table uses halves and whole numbers,
// which floats hold without rounding.
TEST_P(RectLayout, BoxInTheReferenceCanvas) {
    const Layout& l = GetParam();
    Engine engine;
    SceneObject& canvas = engine.create_object("Canvas");
    engine.add_component<Canvas>(canvas);
    SceneObject& obj = engine.create_object("Box", &canvas);
    add_rect(engine, obj, l.anchor_min, l.anchor_max, l.pivot, l.position, l.size);
    UiBox box = ui_box(obj, canvas_size(1920, 1080));
    EXPECT_EQ(box.min, l.min);
    EXPECT_EQ(box.max, l.max);
}

// StretchedWithMargin spans 1920 units and adds -40, giving 1880 centred on 960, so x runs from 20
// to 1900. BottomRightByItsCorner puts its own lower right corner at (1920, 1080) + (-10, -10) =
// (1910, 1070), and its upper left one 200 by 100 before that.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        Layout{"Centred", {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0, 0}, {100, 100}, {910, 490}, {1010, 590}},
        Layout{"TopLeft", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
        Layout{"BottomRightByItsCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1710, 970}, {1910, 1070}},
        Layout{"PivotAtBottomLeft", {0.5, 0.5}, {0.5, 0.5}, {0, 1}, {0, 0}, {100, 50}, {960, 490}, {1060, 540}},
        Layout{"StretchedWithMargin", {0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {-40, -20}, {20, 10}, {1900, 1070}},
        Layout{"StretchedMarginShifted", {0, 0}, {1, 1}, {0.5, 0.5}, {10, 0}, {-40, -20}, {30, 10}, {1910, 1070}},
        Layout{"BottomBar", {0, 1}, {1, 1}, {0.5, 1}, {0, 0}, {0, 80}, {0, 1000}, {1920, 1080}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiLayout, NestedRectsAndWideWindows) {
    Engine engine;
    SceneObject& canvas = engine.create_object("Canvas");
    engine.add_component<Canvas>(canvas);
    SceneObject& panel = engine.create_object("Panel", &canvas);
    // Centred at (960, 540), so this box runs from (660, 340) to (1260, 740).
    add_rect(engine, panel, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0, 0}, {600, 400});
    SceneObject& group = engine.create_object("Group", &panel);  // no Rect: the panel's box
    SceneObject& close = engine.create_object("Close", &group);
    // Anchor and pivot are both the upper right corner, so the box hangs inward from (1260, 340)
    // and starts at x = 1260 - 50 = 1210. That only works if Group passes on the panel's box
    // unchanged.
    add_rect(engine, close, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {50, 50});
    SceneObject& edge = engine.create_object("Edge", &canvas);
    // The anchors coincide in x and span the whole height in y, so this is a strip 10 units wide
    // at the right edge, as tall as the canvas.
    add_rect(engine, edge, {1, 0}, {1, 1}, {1, 0.5}, {0, 0}, {10, 0});

    UiBox b = ui_box(close, canvas_size(1920, 1080));
    EXPECT_EQ(b.min, glm::vec2(1210, 340));
    EXPECT_EQ(b.max, glm::vec2(1260, 390));
    EXPECT_EQ(ui_box(group, canvas_size(1920, 1080)).min, glm::vec2(660, 340));

    // The height stays 1080; the width follows the window.
    EXPECT_EQ(canvas_size(1280, 720), glm::vec2(1920, 1080));
    EXPECT_EQ(canvas_size(2560, 1080), glm::vec2(2560, 1080));
    UiBox wide = ui_box(edge, canvas_size(2560, 1080));
    EXPECT_EQ(wide.min, glm::vec2(2550, 0));
    EXPECT_EQ(wide.max, glm::vec2(2560, 1080));
}

// ---- adapting to the screen ----------------------------------------------------------------

TEST(UiLayout, TheSmallerSideOfTheScreenIs1080Units) {
    struct Case {
        glm::ivec2 screen;
        glm::vec2 canvas;
        float pixels_per_unit;
    };
    // The smaller side sets the scale: 1024 x 768 has 768/1080 = 0.711 pixels per unit, so its
    // width is 1024 / 0.711 = 1440 units. A screen of zero size falls back to 1920 x 1080 at one
    // pixel per unit, which avoids a division by zero.
    for (const Case& c : {Case{{1920, 1080}, {1920, 1080}, 1.0f}, Case{{1280, 720}, {1920, 1080}, 720.0f / 1080},
                          Case{{720, 1280}, {1080, 1920}, 720.0f / 1080}, Case{{1080, 2400}, {1080, 2400}, 1.0f},
                          Case{{1024, 768}, {1440, 1080}, 768.0f / 1080}, Case{{3440, 1440}, {2580, 1080}, 1440.0f / 1080},
                          Case{{0, 0}, {1920, 1080}, 1.0f}}) {
        UiFrame f = ui_frame(c.screen.x, c.screen.y);
        EXPECT_NEAR(f.canvas.x, c.canvas.x, 0.01f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(f.canvas.y, c.canvas.y, 0.01f) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(f.pixels_per_unit, c.pixels_per_unit);
    }
    // Denser displays ask for larger letters and buttons; a desktop monitor never for less.
    EXPECT_FLOAT_EQ(ui_frame(1080, 1920, 3.0f).min_text_pixels, 3 * readable_text_pixels);
    EXPECT_FLOAT_EQ(ui_frame(1080, 1920, 3.0f).min_button_pixels, 3 * touch_target_pixels);
    // A density below 1 counts as 1, so 0.6 leaves the minimum as it is.
    EXPECT_FLOAT_EQ(ui_frame(1920, 1080, 0.6f).min_text_pixels, readable_text_pixels);
}

class Fitting : public ::testing::Test {
protected:
    // The tree nests three rects, Board, Key and Fill, so a test can tell whether a scale applied
    // to the outer one reaches position, size, margin and letters further down.
    Fitting() {
        SceneObject& c = engine.create_object("Canvas");
        canvas = &engine.add_component<Canvas>(c);
        // A keyboard-like strip along the bottom, wider than a portrait phone.
        SceneObject& board = engine.create_object("Board", &c);
        board_rect = &add_rect(engine, board, {0.5, 1}, {0.5, 1}, {0.5, 1}, {0, -20}, {1700, 400});
        // At 1700 units wide the board is too wide for a portrait canvas of 1080 units but fits a
        // wide one of 2560.
        board_rect->fit = true;
        SceneObject& key = engine.create_object("Key", &board);
        add_rect(engine, key, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {150, 90});
        label = &engine.add_component<Text>(key);
        label->size = 36;
        label->text = "Q";
        SceneObject& inner = engine.create_object("Fill", &key);
        // Stretched over the key with a margin of -10, so unscaled it is 150 - 10 = 140 units
        // wide.
        add_rect(engine, inner, {0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {-10, -10});
    }
    // The path must exist, since the result of find_path is dereferenced unchecked.
    UiBox box(const std::string& path, const UiFrame& f) { return ui_box(*engine.find_path(path), f); }

    Engine engine;
    Canvas* canvas = nullptr;
    Rect* board_rect = nullptr;
    Text* label = nullptr;
};

TEST_F(Fitting, AFitRectShrinksWithItsContentsToItsParent) {
    UiFrame portrait = ui_frame(720, 1280);  // 1080 x 1920 units
    UiFrame wide = ui_frame(2560, 1080);
    // The factor that brings 1700 units down to 1080, about 0.635. The board's height goes from
    // 400 to about 254 with it.
    const float k = 1080.0f / 1700.0f;
    UiBox board = box("Canvas/Board", portrait);
    EXPECT_NEAR(board.min.x, 0.0f, 0.01f);
    EXPECT_NEAR(board.max.x, 1080.0f, 0.01f);
    EXPECT_NEAR(board.max.y, 1920.0f - 20.0f, 0.01f) << "the offset is the parent's, not shrunk";
    EXPECT_NEAR(board.size().y, 400.0f * k, 0.01f) << "the aspect is kept";
    UiBox key = box("Canvas/Board/Key", portrait);
    EXPECT_NEAR(key.min.x, 100.0f * k, 0.01f);
    EXPECT_NEAR(key.size().x, 150.0f * k, 0.01f);
    EXPECT_NEAR(box("Canvas/Board/Key/Fill", portrait).size().x, 140.0f * k, 0.01f) << "margins shrink too";
    // Two scales multiply: the board's fit factor, then pixels per unit. 36 * 0.635 * 0.667 is
    // about 15.2 pixels.
    EXPECT_NEAR(text_pixels(*engine.find_path("Canvas/Board/Key"), *label, portrait), 36.0f * k * 720.0f / 1080, 0.01f);

    // Where it fits it keeps its size; it never grows.
    EXPECT_FLOAT_EQ(box("Canvas/Board", wide).size().x, 1700.0f);
    EXPECT_FLOAT_EQ(box("Canvas/Board/Key", wide).size().x, 150.0f);

    // Each side on its own: narrower, as tall as before; letters follow the smaller scale.
    board_rect->fit = false;
    // Now each axis has its own factor. In portrait x shrinks by k and y stays at 1, so the key
    // keeps its 90 units of height while its width drops to about 95.
    board_rect->fit_each_axis = true;
    EXPECT_NEAR(box("Canvas/Board", portrait).size().x, 1080.0f, 0.01f);
    EXPECT_NEAR(box("Canvas/Board", portrait).size().y, 400.0f, 0.01f);
    EXPECT_NEAR(box("Canvas/Board/Key", portrait).size().y, 90.0f, 0.01f);
    EXPECT_NEAR(box("Canvas/Board/Key", portrait).size().x, 150.0f * k, 0.01f);
    // Letters are not squashed: they take the smaller of the two factors, here k, and so come out
    // the same size as with the uniform fit.
    EXPECT_NEAR(text_pixels(*engine.find_path("Canvas/Board/Key"), *label, portrait), 36.0f * k * 720.0f / 1080, 0.01f);
    // 1500 units fit the portrait height of 1920 but not the wide canvas's 1080, so there the
    // height shrinks while the width of 1700 stays.
    board_rect->size = {1700, 1500};
    EXPECT_NEAR(box("Canvas/Board", portrait).size().y, 1500.0f, 0.01f);
    EXPECT_NEAR(box("Canvas/Board", wide).size().y, 1080.0f, 0.01f) << "and the height when it must";
    EXPECT_NEAR(box("Canvas/Board", wide).size().x, 1700.0f, 0.01f);
    board_rect->size = {1700, 400};
    board_rect->fit_each_axis = false;
    board_rect->fit = true;

    // Pushed past an edge, it is slid back inside; without "fit" it would be cut.
    board_rect->position = {900, -20};
    // The anchor is at 1280, so the centre would be at 2180 and the right edge at 2180 + 850 =
    // 3030. Sliding it back to 2560 puts the left edge at 860 with the width unchanged.
    UiBox pushed = box("Canvas/Board", wide);
    EXPECT_FLOAT_EQ(pushed.max.x, 2560.0f);
    EXPECT_FLOAT_EQ(pushed.min.x, 860.0f);
    board_rect->fit = false;
    EXPECT_GT(box("Canvas/Board", wide).max.x, 2560.0f);
}

TEST_F(Fitting, LettersStayReadableAndBannerCanvasesStartBelowIt) {
    UiFrame small = ui_frame(400, 700);  // 36 units at 0.37 pixels per unit would be 13 pixels
    // The scaled size falls below the readable minimum, so the minimum is used instead.
    EXPECT_FLOAT_EQ(text_pixels(*engine.find_path("Canvas/Board/Key"), *label, small), readable_text_pixels);
    label->size = 200;
    UiFrame big = ui_frame(1920, 1080);
    // Above the minimum nothing is clamped: the board fits and a unit is a pixel, so 200 units are
    // 200 pixels.
    EXPECT_FLOAT_EQ(text_pixels(*engine.find_path("Canvas/Board/Key"), *label, big), 200.0f);

    // The last argument says that a banner is showing. A canvas moves down only if it also has
    // below_banner set, and the checks below try each condition without the other.
    UiFrame banner = ui_frame(1920, 1080, 1.0f, true);
    EXPECT_FLOAT_EQ(box("Canvas", banner).min.y, 0.0f) << "a canvas that does not ask covers the screen";
    canvas->below_banner = true;
    EXPECT_FLOAT_EQ(box("Canvas", banner).min.y, banner_height);
    EXPECT_FLOAT_EQ(box("Canvas", big).min.y, 0.0f) << "no banner, no gap";
}

TEST(UiLayout, TextWrapsAtSpacesAndMustStayInItsBox) {
    Engine engine;
    SceneObject& c = engine.create_object("Canvas");
    engine.add_component<Canvas>(c);
    SceneObject& o = engine.create_object("Label", &c);
    Rect& r = add_rect(engine, o, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {280, 100});
    Text& t = engine.add_component<Text>(o);
    t.size = 36;
    UiFrame f = ui_frame(1920, 1080);
    // One term for each letter of Hello; the two equal ones are the double l.
    EXPECT_NEAR(estimated_text_width("Hello", 23.84f), (1540 + 1260 + 569 + 569 + 1253) / 100.0f, 0.01f);

    t.text = "Register customers";  // 300 pixels on one line, two lines of 41 fit in 100
    EXPECT_TRUE(text_fits(o, t, f));
    t.text = "<color=#5BD16B>Register</color> customers";
    EXPECT_TRUE(text_fits(o, t, f)) << "colour tags take no room";
    t.text = "Register customers at the desk";  // three lines: 124 pixels
    EXPECT_FALSE(text_fits(o, t, f));
    t.text = "Membershipcounters";  // one word of 326 pixels, wider than the box
    EXPECT_FALSE(text_fits(o, t, f));
    // The word of 326 pixels now has 400 to itself, and its single line of 41 fits in a height of
    // 50.
    r.size = {400, 50};
    EXPECT_TRUE(text_fits(o, t, f));
    t.text = "";
    EXPECT_TRUE(text_fits(o, t, f));
}

TEST(UiLayout, OnscreenMeansWhollyVisibleLargeEnoughAndUncovered) {
    Engine engine;
    SceneObject& c = engine.create_object("Canvas");
    engine.add_component<Canvas>(c);
    // Every element is placed from its parent's upper left corner, so absolute positions are plain
    // sums. The Image makes it something drawn, which can cover others.
    auto element = [&](const std::string& name, SceneObject& parent, glm::vec2 pos, glm::vec2 size) -> SceneObject& {
        SceneObject& o = engine.create_object(name, &parent);
        add_rect(engine, o, {0, 0}, {0, 0}, {0, 0}, pos, size);
        engine.add_component<Image>(o);
        return o;
    };
    SceneObject& panel = element("Panel", c, {100, 100}, {800, 600});
    // In canvas units this is (150, 150) to (350, 230), clear of the cover added below.
    SceneObject& ok = element("Ok", panel, {50, 50}, {200, 80});
    engine.add_component<Button>(ok);
    SceneObject& label = engine.create_object("Label", &ok);  // no Rect: the button's box
    engine.add_component<Text>(label).text = "OK";
    SceneObject& tiny = element("Tiny", panel, {300, 50}, {20, 20});
    engine.add_component<Button>(tiny);
    // Ends at 1850 + 100 = 1950, which is past a canvas 1920 wide but inside one 2560 wide.
    SceneObject& edge = element("Edge", c, {1850, 10}, {100, 50});
    SceneObject& title = element("Title", panel, {50, 200}, {300, 60});
    engine.add_component<Text>(title).text = "A title";
    // The title spans (150, 300) to (450, 360) and this spans (0, 280) to (400, 380), so they
    // overlap in part, and being partly covered is already a problem.
    SceneObject& cover = element("Cover", c, {0, 280}, {400, 100});  // drawn after the panel

    UiFrame f = ui_frame(1920, 1080);
    EXPECT_EQ(onscreen_problem(ok, f), "") << "its label and its panel are its own";
    EXPECT_EQ(onscreen_problem(label, f), "");
    // 20 units are 20 pixels at this screen size. At 3840 x 2160 they are 40 and pass.
    EXPECT_NE(onscreen_problem(tiny, f).find("smaller than 32 pixels"), std::string::npos) << onscreen_problem(tiny, f);
    EXPECT_EQ(onscreen_problem(tiny, ui_frame(3840, 2160)), "") << "twice the pixels, large enough";
    EXPECT_NE(onscreen_problem(edge, f).find("off the screen"), std::string::npos) << onscreen_problem(edge, f);
    EXPECT_EQ(onscreen_problem(edge, ui_frame(2560, 1080)), "");
    EXPECT_EQ(onscreen_problem(title, f), "covered by Canvas/Cover");
    EXPECT_EQ(onscreen_problem(cover, f), "") << "what lies under it is the other's problem";
    cover.set_active(false);
    EXPECT_EQ(onscreen_problem(title, f), "");
    title.get_component<Text>()->text = "A title far too long to stay inside its box of 300 units";
    EXPECT_NE(onscreen_problem(title, f).find("runs out of its box"), std::string::npos);
    panel.set_active(false);
    EXPECT_EQ(onscreen_problem(ok, f), "hidden");

    // Presses land by the same layout on a portrait screen.
    panel.set_active(true);
    engine.device().screen_width = 720;
    engine.device().screen_height = 1280;
    const float ppu = 720.0f / 1080;
    // (250, 190) is the middle of Ok in units, and the factor turns it into window pixels. Moved
    // 205 units to the right it lands at x = 455, past Ok's edge at 350 and past Tiny's at 420, so
    // no button is there.
    EXPECT_EQ(button_at(engine, (glm::vec2(250, 190)) * ppu), ok.get_component<Button>());
    EXPECT_EQ(button_at(engine, (glm::vec2(250, 190) + glm::vec2(205, 0)) * ppu), nullptr);
}

// ---- buttons and event lists ----------------------------------------------------------------

std::vector<std::string>* journal = nullptr;

// Writes to the shared journal without a null check, so it may only run between the fixture's
// SetUp and TearDown.
class Journal : public Component {
public:
    static constexpr const char* type_name = "Journal";
    // This is what lets scene files set the label and event lists call Note and Count by name.
    static void describe(Describe<Journal>& d) {
        d.field("label", &Journal::label).op("Note", &Journal::Note).op("Count", &Journal::Count);
    }
    std::string label;
    // An object without a label stays silent, so in a test that counts lines only a labelled one
    // adds an entry on activation.
    void on_activate() override {
        if (!label.empty()) journal->push_back(label + ".activate");
    }
    void Note(std::string text) { journal->push_back(text); }
    void Count(int n) { journal->push_back("count " + std::to_string(n)); }
};

class Ui : public ::testing::Test {
protected:
    void SetUp() override {
        journal = &lines;
        // Must come before any load, as the scenes name Journal as a component type.
        engine.types().add<Journal>();
    }
    void TearDown() override { journal = nullptr; }

    SceneObject& canvas(const std::string& name, int order) {
        SceneObject& c = engine.create_object(name);
        engine.add_component<Canvas>(c).order = order;
        return c;
    }
    Button& button(const std::string& name, SceneObject& parent, glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 size) {
        SceneObject& o = engine.create_object(name, &parent);
        add_rect(engine, o, anchor_min, anchor_max, {0.5, 0.5}, {0, 0}, size);
        return engine.add_component<Button>(o);
    }
    // Gives the name instead of the pointer, so a failed check tells which button was hit.
    std::string hit(glm::vec2 pixel) {
        Button* b = button_at(engine, pixel);
        return b ? b->object().name : "none";
    }
    void load(const std::string& text) {
        test::TempDir dir;
        test::write_file(dir.path() / "ui.json", text);
        engine.load_scene_file(dir.path() / "ui.json");
    }

    std::vector<std::string> lines;
    Engine engine;
};

TEST_F(Ui, PressLandsOnTheTopmostActiveInteractableButton) {
    // Front is first in the hierarchy but its canvas order puts it on top.
    SceneObject& front = canvas("Front", 2);
    SceneObject& panel = engine.create_object("Panel", &front);
    add_rect(engine, panel, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0, 0}, {400, 400});
    Button& ok = button("Ok", panel, {0.5, 0.5}, {0.5, 0.5}, {200, 100});
    SceneObject& back = canvas("Back", 0);
    button("Wide", back, {0, 0}, {1, 1}, {0, 0});
    button("Later", back, {0.5, 0.5}, {0.5, 0.5}, {300, 300});  // a later sibling draws over Wide

    const glm::vec2 centre{960, 540};
    EXPECT_EQ(hit(centre), "Ok");
    EXPECT_EQ(hit({10, 10}), "Wide");
    // x = 1100 is past Ok's right edge at 1060 but before Later's at 1110.
    EXPECT_EQ(hit({960 + 140, 540}), "Later") << "outside Ok, inside Later";

    panel.set_active(false);
    EXPECT_EQ(hit(centre), "Later") << "a hidden parent hides its buttons";
    panel.set_active(true);
    // Hiding the parent, clearing interactable and disabling the component each take Ok out on
    // their own, so each is undone before the next is tried. The press then falls through to the
    // button below instead of being lost.
    ok.interactable = false;
    EXPECT_EQ(hit(centre), "Later");
    ok.interactable = true;
    ok.set_enabled(false);
    EXPECT_EQ(hit(centre), "Later");
    ok.set_enabled(true);
    front.get_component<Canvas>()->order = -1;
    EXPECT_EQ(hit(centre), "Later") << "a lower canvas order is drawn below";
    front.get_component<Canvas>()->order = 2;

    // Window pixels scale to the reference space.
    engine.device().screen_width = 960;
    engine.device().screen_height = 540;
    EXPECT_EQ(hit({480, 270}), "Ok");
    EXPECT_EQ(hit({5, 5}), "Wide");

    front.set_active(false);
    back.set_active(false);
    EXPECT_EQ(hit({480, 270}), "none");
    EXPECT_FALSE(engine.press_at({480, 270}));
}

TEST_F(Ui, AModalPanelIsTheOnlyThingThatTakesPresses) {
    // Controls on a low canvas; a shop and a notice over it on the panels' canvas.
    SceneObject& controls = canvas("Controls", 1);
    // Centred on the lower right corner, so only its upper left quarter is on the screen; the
    // corner point below lies in that part.
    button("Use", controls, {1, 1}, {1, 1}, {200, 200});
    SceneObject& panels = canvas("Panels", 5);
    Button& buy = button("Buy", panels, {0.5, 0.5}, {0.5, 0.5}, {800, 600});
    SceneObject& notice = engine.create_object("Notice", &panels);
    add_rect(engine, notice, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0, 0}, {400, 300});
    button("Close", notice, {0.5, 0.5}, {0.5, 0.5}, {200, 100});
    // x = 610 is inside Buy, which starts at 560, and left of the notice, which starts at 760.
    const glm::vec2 corner{1900, 1060}, beside_notice{960 - 350, 540};
    ASSERT_EQ(hit(corner), "Use");
    ASSERT_EQ(hit(beside_notice), "Buy");

    // A modal blocks what is drawn below it, not what is above. Close belongs to a later sibling
    // of Buy, so it still takes presses.
    engine.add_component<Modal>(buy.object());
    EXPECT_EQ(hit(corner), "none") << "the controls under the shop take nothing";
    EXPECT_EQ(hit(beside_notice), "Buy");
    EXPECT_EQ(hit({960, 540}), "Close");

    // With two modals showing, the topmost one decides. It shuts out Buy although Buy's own object
    // is modal too.
    engine.add_component<Modal>(notice);
    EXPECT_EQ(hit(beside_notice), "none") << "the shop under the notice takes nothing";
    EXPECT_EQ(hit({960, 540}), "Close");
    int shown = 0;
    // The walk obeys the same modal rule as presses: of Use, Buy and Close only Close is visited.
    for_each_shown_button(engine, [&](Button&, int) { ++shown; });
    EXPECT_EQ(shown, 1);

    notice.set_active(false);
    EXPECT_EQ(hit(beside_notice), "Buy") << "closing the notice gives the shop back";
    buy.object().set_active(false);
    EXPECT_EQ(hit(corner), "Use");
}

TEST_F(Ui, ButtonFiresOnlyWhileActiveInHierarchyAndInteractable) {
    // Buy gives only a size, so the default anchors have to place it under (960, 540) for the
    // input presses further down.
    load(R"({"objects": [
      {"name": "Log", "components": [{"type": "Journal"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "children": [
          {"name": "Buy", "components": [{"type": "Rect", "size": [200, 100]},
            {"type": "Button", "OnClick": [{"target": "@Log", "call": "Note", "arg": "buy"}]}]}]}]}]})");
    engine.frame(1.0 / 60.0);
    SceneObject* panel = engine.find_path("Canvas/Panel");
    Button* buy = engine.find_path("Canvas/Panel/Buy")->get_component<Button>();

    buy->press();
    EXPECT_EQ(lines, (std::vector<std::string>{"buy"}));
    panel->set_active(false);
    buy->press();
    // Interactable is cleared before the panel comes back, so the first press is stopped only by
    // the hidden parent and the second only by this flag.
    buy->interactable = false;
    panel->set_active(true);
    buy->press();
    EXPECT_EQ(lines.size(), 1u);
    buy->interactable = true;

    // Presses from the input go to the button under them during the frame.
    engine.input().presses.push_back({960, 540});
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(lines.size(), 2u);
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(lines.size(), 2u) << "a press is handled once";
    panel->set_active(false);
    engine.input().presses.push_back({960, 540});
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(Ui, EventListRunsItsCallsInOrder) {
    // Log and Gone have no label and write nothing on activation. The list mixes calls on objects,
    // calls on components, with the type named or left out, and text, boolean and number
    // arguments.
    load(R"({"objects": [
      {"name": "Log", "components": [{"type": "Journal"}]},
      {"name": "Gone", "components": [{"type": "Journal"}]},
      {"name": "Shop", "active": false, "components": [{"type": "Journal", "label": "shop"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "children": [
          {"name": "Buy", "components": [{"type": "Rect"}, {"type": "Button", "OnClick": [
            {"target": "@Log:Journal", "call": "Note", "arg": "first"},
            {"target": "@Canvas/Panel", "call": "set_active", "arg": false},
            {"target": "@Log", "call": "Note", "arg": "after hiding its own panel"},
            {"target": "@Shop", "call": "set_active", "arg": true},
            {"target": "@Gone", "call": "Note", "arg": "never"},
            {"target": "@Log", "call": "Count", "arg": 3}]}]}]}]}]})");
    // The removal and the frame come before the press, so the fifth call finds its target gone.
    engine.remove(*engine.find_path("Gone"));
    engine.frame(1.0 / 60.0);
    LogCapture log(engine.log());

    engine.find_path("Canvas/Panel/Buy")->get_component<Button>()->press();
    // Hiding the button's own panel does not stop the list, and the missing target is logged and
    // skipped. Activation runs inside the set_active call, which is why shop.activate comes before
    // count 3.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "after hiding its own panel", "shop.activate", "count 3"}));
    EXPECT_FALSE(engine.find_path("Canvas/Panel")->active_self());
    EXPECT_TRUE(engine.find_path("Shop")->active_self());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Event list: the target of Note is gone"));
}

TEST_F(Ui, CopiedEventListTargetsTheCopy) {
    // Two targets point inside the template and one points at a scene object, so the copy has to
    // treat them differently.
    load(R"({"objects": [{"name": "Log", "components": [{"type": "Journal"}]}],
      "templates": [{"name": "Card", "components": [{"type": "Rect"}, {"type": "Button", "OnClick": [
          {"target": "@template:Card/Badge", "call": "set_active", "arg": false},
          {"target": "@template:Card/Badge:Journal", "call": "Note", "arg": "badge"},
          {"target": "@Log", "call": "Note", "arg": "log"}]}],
        "children": [{"name": "Badge", "components": [{"type": "Journal"}]}]}]})");
    SceneObject& card = engine.create_copy(*engine.find_template("Card"));
    SceneObject& other = engine.create_copy(*engine.find_template("Card"));
    engine.frame(1.0 / 60.0);
    const EventList& list = card.get_component<Button>()->OnClick;
    ASSERT_EQ(list.calls.size(), 3u);
    // Targets inside the template now point at the matching objects of this copy, while the one
    // outside still points at the shared Log.
    EXPECT_EQ(list.calls[0].object.get(), card.find_child("Badge"));
    EXPECT_EQ(list.calls[1].component.get(), card.find_child("Badge")->get_component<Journal>());
    EXPECT_EQ(list.calls[2].component.get(), engine.find_path("Log")->get_component<Journal>());

    card.get_component<Button>()->press();
    // Only this copy's badge is hidden; the other copy and the template keep theirs. The first
    // call hides the badge before the second one runs, yet its Journal still takes the note.
    EXPECT_FALSE(card.find_child("Badge")->active_self());
    EXPECT_TRUE(other.find_child("Badge")->active_self());
    EXPECT_TRUE(engine.find_template("Card")->find_child("Badge")->active_self());
    EXPECT_EQ(lines, (std::vector<std::string>{"badge", "log"}));
}

}  // namespace
}  // namespace ih
