// Where the next-step pointer's marker goes: over a target in view (kept on screen), else on the
// screen's edge on the target's side, behind the player included.
#include <gtest/gtest.h>

#include "app/desktop/PointerMarker.h"
#include "app/render/ViewMath.h"
#include "platform/scene/Transform.h"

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

}  // namespace
}  // namespace ih
