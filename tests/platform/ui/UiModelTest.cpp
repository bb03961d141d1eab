// The UI model keeps which canvases and modal panels show as they come and go.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Modal.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

// Follows two answers of the UI model, whether a canvas with a tag shows and how many modal panels
// show, through each way an object can come or go. One canvas carries the tag, and the other holds
// two modal panels as children. Every check reads the model right after a change, and each change
// is undone before the next until the removal near the end, so the count starts from two each
// time.
TEST(UiModel, KnowsTheShownCanvasesAndModalPanelsThroughShowHideDisableRemoveAndLoad) {
    Engine engine;
    UiModel& ui = engine.ui();
    SceneObject& keyboard = engine.create_object("Keyboard");
    keyboard.tag = "Keyboard";
    engine.add_component<Canvas>(keyboard);
    SceneObject& panels = engine.create_object("Panels");
    engine.add_component<Canvas>(panels);
    SceneObject& shop = engine.create_object("Shop", &panels);
    Modal& shop_modal = engine.add_component<Modal>(shop);
    SceneObject& notice = engine.create_object("Notice", &panels);
    engine.add_component<Modal>(notice);
    EXPECT_TRUE(ui.canvas_shown_with_tag("Keyboard"));
    EXPECT_FALSE(ui.canvas_shown_with_tag("Sign"));
    EXPECT_EQ(ui.modal_panels(), 2);

    keyboard.set_active(false);
    EXPECT_FALSE(ui.canvas_shown_with_tag("Keyboard"));
    keyboard.set_active(true);
    EXPECT_TRUE(ui.canvas_shown_with_tag("Keyboard"));

    notice.set_active(false);
    shop_modal.set_enabled(false);
    EXPECT_EQ(ui.modal_panels(), 0) << "a hidden panel and a disabled modal are not modal";
    shop_modal.set_enabled(true);
    notice.set_active(true);
    // Both modals are still active and enabled themselves here; only their parent canvas is
    // hidden.
    panels.set_active(false);
    EXPECT_EQ(ui.modal_panels(), 0) << "panels under a hidden canvas do not show";
    panels.set_active(true);
    EXPECT_EQ(ui.modal_panels(), 2);

    engine.remove(notice);
    engine.frame(1.0 / 60);
    EXPECT_EQ(ui.modal_panels(), 1);

    test::TempDir dir;
    test::write_file(dir.path() / "empty.json", R"({"name": "empty", "objects": []})");
    // The loaded scene has no objects and replaces the old ones, so the references taken above are
    // not used past this point.
    engine.load_scene_file(dir.path() / "empty.json");
    EXPECT_EQ(ui.modal_panels(), 0);
    EXPECT_FALSE(ui.canvas_shown_with_tag("Keyboard"));
}

}  // namespace
}  // namespace ih
