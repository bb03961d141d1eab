// A viewpoint with a portrait pose stands there while the screen is upright, and back where the
// scene put it when the screen turns (a window resized, a phone turned).
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/visual/PortraitPose.h"

namespace ih {
namespace {

TEST(PortraitPose, TheObjectTakesItsPortraitPoseWhileTheScreenIsUpright) {
    Engine engine;
    SceneObject& viewpoint = engine.create_object("Viewpoint");
    viewpoint.transform().set_local_position({0, 2, -7});
    auto& pose = engine.add_component<PortraitPose>(viewpoint);
    pose.position = {0, 2.5f, -7.5f};
    pose.rotation = {10, 0, 0};
    glm::quat scene_rotation = viewpoint.transform().local_rotation();
    glm::quat upright_rotation = quat_from_euler_degrees({10, 0, 0});
    struct Case {
        int w, h;
        bool upright;
    };
    for (Case c : {Case{720, 1280, true}, Case{1280, 720, false}, Case{1080, 2400, true}, Case{800, 800, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine.device().screen_width = c.w;
        engine.device().screen_height = c.h;
        engine.frame(1.0 / 60.0);
        const Transform& t = viewpoint.transform();
        EXPECT_EQ(t.local_position(), c.upright ? glm::vec3(0, 2.5f, -7.5f) : glm::vec3(0, 2, -7));
        EXPECT_NEAR(std::abs(glm::dot(t.local_rotation(), c.upright ? upright_rotation : scene_rotation)), 1.0f, 1e-6f);
    }
}

}  // namespace
}  // namespace ih
