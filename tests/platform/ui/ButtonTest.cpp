// Which button a press lands on, and what a press runs.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Modal.h"
#include "platform/ui/UiLayout.h"
#include "support/TestSupport.h"
#include "support/UiRects.h"

namespace ih {
namespace {

using test::add_rect;

// The engine creates components by type, so a test cannot hand them its vector; they write through
// this pointer instead. Journal does not check it for null, so a journal may only write between
// SetUp and TearDown.
std::vector<std::string>* journal = nullptr;

class Journal : public Component {
public:
    static constexpr const char* type_name = "Journal";
    // Scene text reaches the component through these names: "label" fills the field, "Note" takes
    // a string argument and "Count" an integer. Renaming one here breaks the scenes below.
    static void describe(Describe<Journal>& d) {
        d.field("label", &Journal::label).op("Note", &Journal::Note).op("Count", &Journal::Count);
    }
    std::string label;
    void on_activate() override {
        // A journal without a label stays silent when activated, so tests that only want its notes
        // see no extra lines.
        if (!label.empty()) journal->push_back(label + ".activate");
    }
    void Note(std::string text) { journal->push_back(text); }
    void Count(int n) { journal->push_back("count " + std::to_string(n)); }
};

class Ui : public ::testing::Test {
protected:
    // Journal has to be registered before load() runs, because the scenes name it as a component
    // type.
    void SetUp() override {
        journal = &lines;
        engine.types().add<Journal>();
    }
    void TearDown() override { journal = nullptr; }

    SceneObject& canvas(const std::string& name, int order) {
        SceneObject& c = engine.create_object(name);
        engine.add_component<Canvas>(c).order = order;
        return c;
    }
    // Pivot and offset are fixed, so with equal anchors the button is centred on that point and
    // size is its full size. With anchors from 0 to 1 the size is added to the parent's, so zero
    // fills the parent.
    Button& button(const std::string& name, SceneObject& parent, glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 size) {
        SceneObject& o = engine.create_object(name, &parent);
        add_rect(engine, o, anchor_min, anchor_max, {0.5, 0.5}, {0, 0}, size);
        return engine.add_component<Button>(o);
    }
    // Comparing names keeps a failed expectation readable; "none" stands for a null result.
    std::string hit(glm::vec2 pixel) {
        Button* b = button_at(engine, pixel);
        return b ? b->object().name : "none";
    }
    void load(const std::string& text) {
        test::TempDir dir;
        test::write_file(dir.path() / "ui.json", text);
        engine.load_scene_file(dir.path() / "ui.json");
    }

    // Declared before the engine, so it is destroyed after it.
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
    // x is 1100: past the right edge of Ok at 1060, short of that of Later at 1110.
    EXPECT_EQ(hit({960 + 140, 540}), "Later") << "outside Ok, inside Later";

    // Only the parent is switched off. Ok itself stays active, so the lookup has to take its
    // ancestors into account.
    panel.set_active(false);
    EXPECT_EQ(hit(centre), "Later") << "a hidden parent hides its buttons";
    panel.set_active(true);
    // Each way of taking Ok out is undone before the next, so every check has a single cause.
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
    // At half the reference size one pixel is two units, so 480, 270 is the centre again and 5, 5
    // is unit 10, 10.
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
    // Centred on the bottom right corner, so only the quarter from 1820, 980 onwards is on the
    // canvas; the point 1900, 1060 lies in it.
    button("Use", controls, {1, 1}, {1, 1}, {200, 200});
    SceneObject& panels = canvas("Panels", 5);
    Button& buy = button("Buy", panels, {0.5, 0.5}, {0.5, 0.5}, {800, 600});
    SceneObject& notice = engine.create_object("Notice", &panels);
    add_rect(engine, notice, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0, 0}, {400, 300});
    button("Close", notice, {0.5, 0.5}, {0.5, 0.5}, {200, 100});
    // beside_notice is at x 610: inside Buy, which spans 560 to 1360, but left of Notice, which
    // starts at 760.
    const glm::vec2 corner{1900, 1060}, beside_notice{960 - 350, 540};
    ASSERT_EQ(hit(corner), "Use");
    ASSERT_EQ(hit(beside_notice), "Buy");

    // The modal sits on the button's own object, which still takes presses, and so does Close,
    // which comes later on the same canvas.
    engine.add_component<Modal>(buy.object());
    EXPECT_EQ(hit(corner), "none") << "the controls under the shop take nothing";
    EXPECT_EQ(hit(beside_notice), "Buy");
    EXPECT_EQ(hit({960, 540}), "Close");

    engine.add_component<Modal>(notice);
    EXPECT_EQ(hit(beside_notice), "none") << "the shop under the notice takes nothing";
    EXPECT_EQ(hit({960, 540}), "Close");
    int shown = 0;
    // The walk over shown buttons obeys the same modal rule as the hit test: Use and Buy are
    // active but left out, which leaves Close.
    for_each_shown_button(engine, [&](Button&, int) { ++shown; });
    EXPECT_EQ(shown, 1);

    notice.set_active(false);
    EXPECT_EQ(hit(beside_notice), "Buy") << "closing the notice gives the shop back";
    // With both modals inactive nothing blocks the lower canvas any more.
    buy.object().set_active(false);
    EXPECT_EQ(hit(corner), "Use");
}

TEST_F(Ui, ButtonFiresOnlyWhileActiveInHierarchyAndInteractable) {
    load(R"({"objects": [
      {"name": "Log", "components": [{"type": "Journal"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "children": [
          {"name": "Buy", "components": [{"type": "Rect", "size": [200, 100]},
            {"type": "Button", "OnClick": [{"target": "@Log", "call": "Note", "arg": "buy"}]}]}]}]}]})");
    engine.frame(1.0 / 60.0);
    SceneObject* panel = engine.find_path("Canvas/Panel");
    Button* buy = engine.find_path("Canvas/Panel/Buy")->get_component<Button>();

    // press() involves no hit test, so here only the button's own state can stop the call.
    buy->press();
    EXPECT_EQ(lines, (std::vector<std::string>{"buy"}));
    panel->set_active(false);
    buy->press();
    // The flag changes after the press under the hidden panel and before the panel returns, so the
    // first blocked press fails for the parent alone and the second for the flag alone.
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
    // The target exists while the scene loads and is gone by the time of the call, so the list
    // must cope with a target that disappeared.
    engine.remove(*engine.find_path("Gone"));
    engine.frame(1.0 / 60.0);
    // Capturing starts right before the press, so the error found below comes from running the
    // list.
    LogCapture log(engine.log());

    engine.find_path("Canvas/Panel/Buy")->get_component<Button>()->press();
    // The list carries on after its second call hides the button's own panel. "shop.activate"
    // comes before "count 3" because activation runs inside set_active, and the missing "never"
    // does not stop the call after it.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "after hiding its own panel", "shop.activate", "count 3"}));
    EXPECT_FALSE(engine.find_path("Canvas/Panel")->active_self());
    EXPECT_TRUE(engine.find_path("Shop")->active_self());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Event list: the target of Note is gone"));
}

TEST_F(Ui, CopiedEventListTargetsTheCopy) {
    // Two targets lie inside the template and one outside. A copy must redirect the first two to
    // its own Badge and keep sharing Log.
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
    // An assertion that ends the test, because the next lines index the list.
    ASSERT_EQ(list.calls.size(), 3u);
    EXPECT_EQ(list.calls[0].object.get(), card.find_child("Badge"));
    EXPECT_EQ(list.calls[1].component.get(), card.find_child("Badge")->get_component<Journal>());
    EXPECT_EQ(list.calls[2].component.get(), engine.find_path("Log")->get_component<Journal>());

    card.get_component<Button>()->press();
    // The first call hides Badge, yet "badge" is still noted below: calling a component's method
    // does not need its object to be active.
    EXPECT_FALSE(card.find_child("Badge")->active_self());
    EXPECT_TRUE(other.find_child("Badge")->active_self());
    EXPECT_TRUE(engine.find_template("Card")->find_child("Badge")->active_self());
    EXPECT_EQ(lines, (std::vector<std::string>{"badge", "log"}));
}

}  // namespace
}  // namespace ih
