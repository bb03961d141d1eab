// Rectangle layout in the reference canvas, and how the canvas adapts to the screen: its size,
// fitting rects, readable letters, wrapped text and what counts as on screen.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PortraitRect.h"
#include "platform/ui/UiLayout.h"
#include "support/UiRects.h"

namespace ih {
namespace {

using test::add_rect;

// The first five vectors describe the rect; min and max are the box expected from them, in canvas
// units with y growing downwards.
struct Layout {
    const char* name;
    glm::vec2 anchor_min, anchor_max, pivot, position, size;
    glm::vec2 min, max;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class RectLayout : public ::testing::TestWithParam<Layout> {};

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

// The pivot lands on the anchor point plus the position, and the box spreads around it.
// BottomRightByItsCorner: 1920 - 10 = 1910 is the right edge, and 200 less gives 1710. Where the
// anchors differ, size is added to the span between them: 1920 - 40 = 1880 wide, centred, runs
// from 20 to 1900.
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
    // Centred, the panel covers 660 to 1260 by 340 to 740.
    add_rect(engine, panel, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0, 0}, {600, 400});
    SceneObject& group = engine.create_object("Group", &panel);  // no Rect: the panel's box
    SceneObject& close = engine.create_object("Close", &group);
    // Anchor and pivot are both the top right corner, so the box ends at the panel's right edge,
    // 1260, and starts 50 before it, passing through Group unchanged.
    add_rect(engine, close, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {50, 50});
    SceneObject& edge = engine.create_object("Edge", &canvas);
    // Stretched from top to bottom and 10 wide, held to the right edge so that it shows whether
    // the layout follows a wider window.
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
    // The scale is the smaller side divided by 1080, and the other side is divided by it: for 1024
    // x 768 it is 0.711, and 1024 / 0.711 gives 1440. A screen of zero size falls back to the
    // reference canvas at scale 1.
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
    // A density of 0.6 counts as 1 here, so the minimum does not drop below the base value.
    EXPECT_FLOAT_EQ(ui_frame(1920, 1080, 0.6f).min_text_pixels, readable_text_pixels);
}

class Fitting : public ::testing::Test {
protected:
    // Builds Canvas, Board, Key and Fill nested in each other, so one shrink of the board can be
    // followed down through an offset, a size, a text and a margin.
    Fitting() {
        SceneObject& c = engine.create_object("Canvas");
        canvas = &engine.add_component<Canvas>(c);
        // A keyboard-like strip along the bottom, wider than a portrait phone.
        SceneObject& board = engine.create_object("Board", &c);
        board_rect = &add_rect(engine, board, {0.5, 1}, {0.5, 1}, {0.5, 1}, {0, -20}, {1700, 400});
        board_rect->fit = true;
        SceneObject& key = engine.create_object("Key", &board);
        add_rect(engine, key, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {150, 90});
        label = &engine.add_component<Text>(key);
        label->size = 36;
        label->text = "Q";
        SceneObject& inner = engine.create_object("Fill", &key);
        // Stretched over the key with 10 units taken off each dimension: 140 x 80 inside 150 x 90.
        add_rect(engine, inner, {0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {-10, -10});
    }
    // The path must exist, since the result of the lookup is dereferenced unchecked.
    UiBox box(const std::string& path, const UiFrame& f) { return ui_box(*engine.find_path(path), f); }

    Engine engine;
    // These point at components created in the constructor. Tests change them between calls to
    // box(), which has to reflect the new values at once.
    Canvas* canvas = nullptr;
    Rect* board_rect = nullptr;
    Text* label = nullptr;
};

TEST_F(Fitting, AFitRectShrinksWithItsContentsToItsParent) {
    UiFrame portrait = ui_frame(720, 1280);  // 1080 x 1920 units
    UiFrame wide = ui_frame(2560, 1080);
    // The board is 1700 wide and the portrait canvas 1080, so everything in it shrinks to about
    // 0.635.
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
    // Two scales multiply: 36 units times 0.635 for the board times 0.667 pixels per unit is about
    // 15.2 pixels. This holds only while the readable minimum is not above that.
    EXPECT_NEAR(text_pixels(*engine.find_path("Canvas/Board/Key"), *label, portrait), 36.0f * k * 720.0f / 1080, 0.01f);

    // Where it fits it keeps its size; it never grows.
    EXPECT_FLOAT_EQ(box("Canvas/Board", wide).size().x, 1700.0f);
    EXPECT_FLOAT_EQ(box("Canvas/Board/Key", wide).size().x, 150.0f);

    // Each side on its own: narrower, as tall as before; letters follow the smaller scale.
    board_rect->fit = false;
    board_rect->fit_each_axis = true;
    EXPECT_NEAR(box("Canvas/Board", portrait).size().x, 1080.0f, 0.01f);
    EXPECT_NEAR(box("Canvas/Board", portrait).size().y, 400.0f, 0.01f);
    EXPECT_NEAR(box("Canvas/Board/Key", portrait).size().y, 90.0f, 0.01f);
    // The key is narrowed with the board but keeps its height of 90, so its two axes now have
    // different scales.
    EXPECT_NEAR(box("Canvas/Board/Key", portrait).size().x, 150.0f * k, 0.01f);
    EXPECT_NEAR(text_pixels(*engine.find_path("Canvas/Board/Key"), *label, portrait), 36.0f * k * 720.0f / 1080, 0.01f);
    board_rect->size = {1700, 1500};
    // 1500 units fit into the portrait height of 1920, so only the width is reduced; the wide
    // canvas is 1080 high and reduces only the height.
    EXPECT_NEAR(box("Canvas/Board", portrait).size().y, 1500.0f, 0.01f);
    EXPECT_NEAR(box("Canvas/Board", wide).size().y, 1080.0f, 0.01f) << "and the height when it must";
    EXPECT_NEAR(box("Canvas/Board", wide).size().x, 1700.0f, 0.01f);
    // Puts the board back to its first setup, because the sliding check below relies on its size
    // and on fit.
    board_rect->size = {1700, 400};
    board_rect->fit_each_axis = false;
    board_rect->fit = true;

    // Pushed past an edge, it is slid back inside; without "fit" it would be cut.
    board_rect->position = {900, -20};
    // The centre would be at 1280 + 900 = 2180 and the right edge at 3030, which is 470 too far.
    // Sliding by that much gives 860 to 2560 with the width still 1700.
    UiBox pushed = box("Canvas/Board", wide);
    EXPECT_FLOAT_EQ(pushed.max.x, 2560.0f);
    EXPECT_FLOAT_EQ(pushed.min.x, 860.0f);
    board_rect->fit = false;
    EXPECT_GT(box("Canvas/Board", wide).max.x, 2560.0f);
}

TEST_F(Fitting, LettersStayReadableAndBannerCanvasesStartBelowIt) {
    UiFrame small = ui_frame(400, 700);  // 36 units at 0.37 pixels per unit would be 13 pixels
    // The board shrinks on this screen too, which takes the letters down to about 8.5 pixels
    // before the minimum lifts them.
    EXPECT_FLOAT_EQ(text_pixels(*engine.find_path("Canvas/Board/Key"), *label, small), readable_text_pixels);
    label->size = 200;
    UiFrame big = ui_frame(1920, 1080);
    // Letters already above the minimum are left alone: one pixel per unit, and the board fits
    // without shrinking.
    EXPECT_FLOAT_EQ(text_pixels(*engine.find_path("Canvas/Board/Key"), *label, big), 200.0f);

    UiFrame banner = ui_frame(1920, 1080, 1.0f, true);
    EXPECT_FLOAT_EQ(box("Canvas", banner).min.y, 0.0f) << "a canvas that does not ask covers the screen";
    canvas->below_banner = true;
    // The gap needs both sides: a frame with a banner and a canvas that asks for it.
    EXPECT_FLOAT_EQ(box("Canvas", banner).min.y, banner_height);
    EXPECT_FLOAT_EQ(box("Canvas", big).min.y, 0.0f) << "no banner, no gap";
}

// A box hung by its top left corner on a canvas of its own.
SceneObject& top_left_box(Engine& engine, const char* name, glm::vec2 position, glm::vec2 size) {
    SceneObject& c = engine.create_object("Canvas");
    engine.add_component<Canvas>(c);
    SceneObject& o = engine.create_object(name, &c);
    add_rect(engine, o, {0, 0}, {0, 0}, {0, 0}, position, size);
    return o;
}

TEST(UiLayout, TextWrapsAtSpacesAndMustStayInItsBox) {
    Engine engine;
    SceneObject& o = top_left_box(engine, "Label", {0, 0}, {280, 100});
    Rect& r = *o.get_component<Rect>();
    Text& t = engine.add_component<Text>(o);
    t.size = 36;
    UiFrame f = ui_frame(1920, 1080);
    EXPECT_NEAR(estimated_text_width("Hello", 23.84f), (1540 + 1260 + 569 + 569 + 1253) / 100.0f, 0.01f);

    t.text = "Register customers";  // 300 pixels on one line, two lines of 41 fit in 100
    EXPECT_TRUE(text_fits(o, t, f));
    t.text = "<color=#5BD16B>Register</color> customers";
    EXPECT_TRUE(text_fits(o, t, f)) << "colour tags take no room";
    t.text = "Register customers at the desk";  // three lines: 124 pixels
    EXPECT_FALSE(text_fits(o, t, f));
    t.text = "Membershipcounters";  // one word of 326 pixels, wider than the box
    EXPECT_FALSE(text_fits(o, t, f));
    r.size = {400, 50};
    EXPECT_TRUE(text_fits(o, t, f));
    t.text = "";
    EXPECT_TRUE(text_fits(o, t, f));
}

// An upright screen takes the object's PortraitRect; one marked for phones only where the smaller
// side is under 600 pixels at 160 dpi, whatever the device's pixel ratio; one marked sideways a
// phone on its side.
TEST(UiLayout, APlacementForPhonesServesOnlyPhonesHeldTheWayItIsMarkedFor) {
    Engine engine;
    SceneObject& o = top_left_box(engine, "Guide", {30, 30}, {520, 330});
    PortraitRect& upright = engine.add_component<PortraitRect>(o);
    upright.anchor_min = upright.anchor_max = upright.pivot = {0, 0};
    upright.position = {30, 30};
    upright.size = {560, 410};
    struct Case {
        int w, h;
        float density;
        bool phones_only, upright_box;
    };
    const Case cases[] = {
        {412, 915, 1.0f, true, true},   {1071, 2379, 2.6f, true, true}, {1080, 2400, 1.0f, true, false},
        {768, 1024, 1.0f, true, false}, {915, 412, 1.0f, true, false},  {768, 1024, 1.0f, false, true},
        {1280, 720, 1.0f, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " at " << k.density << (k.phones_only ? ", phones only" : ""));
        upright.phone = k.phones_only;
        EXPECT_FLOAT_EQ(ui_box(o, ui_frame(k.w, k.h, k.density)).size().y, k.upright_box ? 410.0f : 330.0f);
    }
    // Its scale stretches what it holds: a row of keys grows to a thumb's height in its place.
    upright.phone = true;
    upright.scale = {1.0f, 1.5f};
    SceneObject& key = engine.create_object("Key", &o);
    add_rect(engine, key, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {150, 90});
    UiBox phone = ui_box(key, ui_frame(412, 915, 1.0f)), wide = ui_box(key, ui_frame(1280, 720, 1.0f));
    EXPECT_FLOAT_EQ(phone.size().x, 150.0f);
    EXPECT_FLOAT_EQ(phone.size().y, 135.0f);
    EXPECT_FLOAT_EQ(phone.min.y, 30.0f + 30.0f);
    EXPECT_FLOAT_EQ(wide.size().y, 90.0f);
    // Beside one for every upright screen, a phone takes its own and a tall monitor the other.
    PortraitRect& tall = engine.add_component<PortraitRect>(o);
    tall.anchor_min = tall.anchor_max = tall.pivot = {0, 0};
    tall.size = {560, 200};
    EXPECT_FLOAT_EQ(ui_box(o, ui_frame(412, 915, 1.0f)).size().y, 410.0f);
    EXPECT_FLOAT_EQ(ui_box(o, ui_frame(1080, 2400, 1.0f)).size().y, 200.0f);
    EXPECT_FLOAT_EQ(ui_box(o, ui_frame(1280, 720, 1.0f)).size().y, 330.0f);
    // One marked sideways serves a phone on its side, never a wide monitor; held upright, the
    // phone keeps its upright one, and takes the sideways one where it has no other.
    PortraitRect& side = engine.add_component<PortraitRect>(o);
    side.anchor_min = side.anchor_max = side.pivot = {0, 0};
    side.size = {900, 250};
    side.sideways = true;
    EXPECT_FLOAT_EQ(ui_box(o, ui_frame(915, 412, 1.0f)).size().y, 250.0f);
    EXPECT_FLOAT_EQ(ui_box(o, ui_frame(2379, 1071, 2.6f)).size().y, 250.0f);
    EXPECT_FLOAT_EQ(ui_box(o, ui_frame(1280, 720, 1.0f)).size().y, 330.0f);
    EXPECT_FLOAT_EQ(ui_box(o, ui_frame(412, 915, 1.0f)).size().y, 410.0f);
    upright.phone = false;
    EXPECT_FLOAT_EQ(ui_box(o, ui_frame(412, 915, 1.0f)).size().y, 250.0f);
    EXPECT_FLOAT_EQ(ui_box(o, ui_frame(1080, 2400, 1.0f)).size().y, 410.0f);
}

// Where the letters go, as the renderer draws them: the wrapped block centred upright and aligned
// across, reaching out of a box too small for it; on a phone at its pixel ratio, the same CSS
// pixels as at scale 1.
TEST(UiLayout, TextIsDrawnWhereItsWrappedLinesFall) {
    Engine engine;
    SceneObject& o = top_left_box(engine, "Label", {100, 50}, {280, 100});
    Text& t = engine.add_component<Text>(o);
    t.size = 36;
    UiFrame f = ui_frame(1920, 1080);
    const float line = 36 * line_spacing;
    const float customers = estimated_text_width("customers", 36);
    struct Case {
        const char* text;
        TextAlign align;
        float x0, x1, lines;
    };
    const Case cases[] = {
        {"Register customers", TextAlign::Left, 100, 100 + customers, 2},
        {"Register customers", TextAlign::Right, 380 - customers, 380, 2},
        {"Register customers", TextAlign::Center, 240 - customers / 2, 240 + customers / 2, 2},
        {"Register customers at the desk", TextAlign::Left, 100, 100 + estimated_text_width("customers at the", 36), 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        t.text = k.text;
        t.align = k.align;
        std::optional<UiBox> drawn = text_box(o, t, f);
        ASSERT_TRUE(drawn);
        EXPECT_NEAR(drawn->min.x, k.x0, 0.01f);
        EXPECT_NEAR(drawn->max.x, k.x1, 0.01f);
        EXPECT_NEAR(drawn->min.y, 100 - k.lines * line / 2, 0.01f);
        EXPECT_NEAR(drawn->max.y, 100 + k.lines * line / 2, 0.01f);
    }
    EXPECT_LT(text_box(o, t, f)->min.y, ui_box(o, f).min.y) << "three lines reach out of the box";

    t.size = 26;  // under a phone's readable 14 CSS pixels at both scales
    UiFrame css = ui_frame(412, 915), phone = ui_frame(1071, 2379, 2.6f);
    UiBox a = *text_box(o, t, css), b = *text_box(o, t, phone);
    EXPECT_NEAR(b.min.y * phone.pixels_per_unit, a.min.y * css.pixels_per_unit * 2.6f, 1.0f);
    EXPECT_NEAR(b.max.x * phone.pixels_per_unit, a.max.x * css.pixels_per_unit * 2.6f, 1.0f);

    SceneObject& sign = engine.create_object("Sign");  // in the world, not on a canvas
    EXPECT_FALSE(text_box(sign, engine.add_component<Text>(sign), f));
}

TEST(UiLayout, OnscreenMeansWhollyVisibleLargeEnoughAndUncovered) {
    Engine engine;
    SceneObject& c = engine.create_object("Canvas");
    engine.add_component<Canvas>(c);
    auto element = [&](const std::string& name, SceneObject& parent, glm::vec2 pos, glm::vec2 size) -> SceneObject& {
        SceneObject& o = engine.create_object(name, &parent);
        add_rect(engine, o, {0, 0}, {0, 0}, {0, 0}, pos, size);
        engine.add_component<Image>(o);
        return o;
    };
    SceneObject& panel = element("Panel", c, {100, 100}, {800, 600});
    SceneObject& ok = element("Ok", panel, {50, 50}, {200, 80});
    engine.add_component<Button>(ok);
    SceneObject& label = engine.create_object("Label", &ok);  // no Rect: the button's box
    engine.add_component<Text>(label).text = "OK";
    SceneObject& tiny = element("Tiny", panel, {300, 50}, {30, 30});
    engine.add_component<Button>(tiny);
    SceneObject& edge = element("Edge", c, {1850, 10}, {100, 50});
    SceneObject& title = element("Title", panel, {50, 200}, {300, 60});
    engine.add_component<Text>(title).text = "A title";
    SceneObject& cover = element("Cover", c, {0, 280}, {400, 100});  // drawn after the panel

    UiFrame f = ui_frame(1920, 1080);
    EXPECT_EQ(onscreen_problem(ok, f), "") << "its label and its panel are its own";
    EXPECT_EQ(onscreen_problem(label, f), "");
    EXPECT_NE(onscreen_problem(tiny, f).find("smaller than 48 pixels"), std::string::npos) << onscreen_problem(tiny, f);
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
    EXPECT_EQ(button_at(engine, (glm::vec2(250, 190)) * ppu), ok.get_component<Button>());
    EXPECT_EQ(button_at(engine, (glm::vec2(250, 190) + glm::vec2(205, 0)) * ppu), nullptr);
}

}  // namespace
}  // namespace ih
