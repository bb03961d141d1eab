// Where the next-step pointer's marker goes: over a target in view (kept on screen), else on the
// screen's edge on the target's side, behind the player included.
#include <gtest/gtest.h>

#include <sstream>

#include "app/desktop/Overlays.h"
#include "app/desktop/PointerMarker.h"
#include "app/render/ViewMath.h"
#include "app/runner/scenario/Scenario.h"
#include "game/GameTypes.h"
#include "game/core/NextStepPointer.h"
#include "platform/Engine.h"
#include "platform/player/FirstPersonController.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiLayout.h"
#include "platform/visual/Camera.h"
#include "support/ScreenShapes.h"

namespace ih {
namespace {

glm::mat4 view_proj(glm::ivec2 screen, float yaw) {
    glm::mat4 world = glm::translate(glm::mat4(1), glm::vec3(0, 1.6f, 0)) * glm::mat4_cast(quat_from_euler_degrees({0, yaw, 0}));
    return projection_matrix(60, float(screen.x) / float(screen.y), 0.1f, 100) * view_matrix(world);
}

TEST(PointerMarker, OverTheTargetInViewElseOnTheEdgeOnItsSide) {
    struct Case {
        const char* what;
        glm::vec3 point;
        bool in_view;
        glm::vec2 direction;  // rough: the signs that matter
    };
    const Case cases[] = {
        {"straight ahead", {0, 1.6f, 8}, true, {0, 0}},
        // In view near the top: the marker over it stays on screen.
        {"ahead, high", {0, 5.9f, 8}, true, {0, 0}},
        {"far right", {30, 1.6f, 2}, false, {1, 0}},
        {"far left", {-30, 1.6f, 2}, false, {-1, 0}},
        {"overhead, ahead", {0, 40, 3}, false, {0, -1}},
        {"behind and to the right", {4, 1.6f, -8}, false, {1, 0}},
        {"behind and to the left", {-4, 1.6f, -8}, false, {-1, 0}},
        {"straight behind", {0, 1.6f, -8}, false, {0, 1}},
    };
    for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(720, 1280)}) {
        glm::mat4 vp = view_proj(screen, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(screen.x) + "x" + std::to_string(screen.y));
            MarkerPlacement m = place_marker({c.point, c.point + glm::vec3(0, 0.3f, 0), c.point}, vp, screen, 50);
            EXPECT_EQ(m.in_view, c.in_view);
            EXPECT_GE(m.position.x, 49.0f);
            EXPECT_GE(m.position.y, 49.0f);
            EXPECT_LE(m.position.x, screen.x - 49.0f);
            EXPECT_LE(m.position.y, screen.y - 49.0f);
            if (c.in_view) continue;
            EXPECT_NEAR(glm::length(m.direction), 1.0f, 1e-4f);
            for (int axis = 0; axis < 2; ++axis)
                if (c.direction[axis] != 0) {
                    EXPECT_GT(m.direction[axis] * c.direction[axis], 0.5f) << "axis " << axis;
                }
            // On the edge the direction points to.
            bool on_edge = std::abs(m.position.x - 50) < 1 || std::abs(m.position.x - (screen.x - 50)) < 1 ||
                           std::abs(m.position.y - 50) < 1 || std::abs(m.position.y - (screen.y - 50)) < 1;
            EXPECT_TRUE(on_edge);
        }
    }
}

TEST(PointerMarker, KeepsClearOfTheHud) {
    glm::ivec2 screen(1280, 720);
    const std::vector<ScreenBox> hud = {{{20, 20}, {366, 250}}, {{1074, 20}, {1260, 125}}, {{500, 0}, {800, 150}}};
    const ScreenBox crosshair{{635, 355}, {645, 365}};
    struct Case {
        const char* what;
        glm::vec3 centre, above, below;
        bool in_view;
    };
    const Case cases[] = {
        // Out of view: on the edge, stepped down past the panels.
        {"left, high", {-30, 12, 8}, {-30, 12, 8}, {-30, 12, 8}, false},
        {"overhead", {0, 40, 3}, {0, 40, 3}, {0, 40, 3}, false},
        {"right, high", {30, 14, 8}, {30, 14, 8}, {30, 14, 8}, false},
        // In view, high up: the place over it is under a panel, so the marker hangs beneath it.
        {"a sign over the door", {0, 4.2f, 8}, {0, 5.2f, 8}, {0, 3.3f, 8}, true},
    };
    std::vector<ScreenBox> shown = hud;
    shown.push_back(crosshair);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkerPlacement m = place_marker({c.centre, c.above, c.below}, view_proj(screen, 0), screen, 50, shown);
        ASSERT_EQ(m.in_view, c.in_view);
        for (const ScreenBox& b : hud)
            EXPECT_FALSE(ScreenBox({b.min - glm::vec2(50), b.max + glm::vec2(50)}).contains(m.position))
                << m.position.x << "," << m.position.y;
        EXPECT_LE(m.position.y, screen.y - 50.0f);
        if (c.in_view) {
            EXPECT_LT(m.direction.y, 0.0f) << "points up at the target";
        }
    }
    // Just over the crosshair is no place to leave: the marker stays over the target.
    MarkerPlacement ahead = place_marker({{0, 1.4f, 8}, {0, 1.9f, 8}, {0, 0.9f, 8}}, view_proj(screen, 0), screen, 50, shown);
    EXPECT_TRUE(ahead.in_view);
    EXPECT_GT(ahead.direction.y, 0.0f) << "points down at the target";
}

// On the street with the gym bought the next step is the name sign over the door, high in the
// middle of a landscape view, where the touch player's menu button sits under the banner: the
// marker keeps off the button as off the rest of the HUD, from the start and from nearer.
TEST(PointerMarker, KeepsOffTheTouchMenuButtonOnEveryLandscapeScreen) {
    Engine engine;
    register_game_types(engine.types());
    std::ostringstream report;
    const std::string script = "store clear\nstore int PPOpen 1\nstore int PPAccepted 1\nstore int FirstReward 1\n"
                               "store int GymisPurchased 1\nload startup\nwait 2\n";
    ASSERT_EQ(run_scenario(engine, parse_scenario_text(script, "street.scn"), report), 0) << report.str();
    FirstPersonController& player = *engine.find_component<FirstPersonController>();
    const SceneObject* sign = engine.find_component<NextStepPointer>()->Target.get();
    ASSERT_TRUE(sign && sign->name == "NameSign");
    struct Pose {
        const char* where;
        glm::vec3 feet;
        float pitch;
    };
    for (Pose pose : {Pose{"the start", player.object().transform().position(), player.pitch()}, Pose{"nearer, level", {0, 0, -6}, 0}}) {
        player.object().transform().set_local_position(pose.feet);
        player.set_view(0, pose.pitch);
        for (const char* shape : test::screen_shapes) {
            glm::ivec2 screen;
            ASSERT_EQ(std::sscanf(shape, "%dx%d", &screen.x, &screen.y), 2);
            if (screen.y > screen.x) continue;  // upright, the button is under the thumbs
            SCOPED_TRACE(std::string(pose.where) + " " + shape);
            engine.device().screen_width = screen.x;
            engine.device().screen_height = screen.y;
            UiFrame frame = ui_frame(engine);
            std::vector<ScreenBox> hud;
            shown_ui_boxes(engine, frame, hud);
            ScreenBox button = show_touch_menu_button(screen, frame.top_inset * frame.pixels_per_unit, hud);

            glm::vec3 at = sign->transform().position();
            const Camera& camera = *engine.active_camera();
            glm::mat4 vp = projection_matrix(camera.vertical_fov(screen.x, screen.y), float(screen.x) / float(screen.y),
                                             camera.near_plane, camera.far_plane) *
                           view_matrix(camera.object().transform().world_matrix());
            float margin = 70.0f * std::min(screen.x, screen.y) / 1080.0f;
            MarkerPlacement m = place_marker({at, at + glm::vec3(0, 0.9f, 0), at - glm::vec3(0, 0.9f, 0)}, vp, screen, margin, hud);
            ASSERT_TRUE(m.in_view);
            EXPECT_FALSE(ScreenBox({button.min - glm::vec2(margin), button.max + glm::vec2(margin)}).contains(m.position))
                << "the marker at " << m.position.x << "," << m.position.y << " on the menu button";
        }
    }
}

}  // namespace
}  // namespace ih
