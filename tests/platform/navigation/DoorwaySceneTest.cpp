// The doorway scene end to end: a walker crosses through the doorway (passing its trigger once),
// the player cannot walk through the wall, and the camera's centre ray sees what it faces.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/player/FirstPersonController.h"
#include "platform/visual/Camera.h"

namespace ih {
namespace {

// These counts sit outside the component so that a test can read them without holding on to it.
// They outlive a fixture, so SetUp must zero them or one test's crossings would leak into the
// next.
int enters = 0, leaves = 0;

class DoorCounter : public Component {
public:
    static constexpr const char* type_name = "DoorCounter";
    static void describe(Describe<DoorCounter>&) {}
    void on_trigger_enter(BoxCollider&) override { ++enters; }
    void on_trigger_leave(BoxCollider&) override { ++leaves; }
};

class DoorwayScene : public ::testing::Test {
protected:
    // The order matters: the scene must be loaded before "Doorway" can be found, and the counter's
    // type is registered before one is added to it. One frame then runs, so each test starts from
    // a scene that has already stepped.
    void SetUp() override {
        enters = leaves = 0;
        engine.load_scene_file(IRONHOUSE_TEST_DIR "/scenes/doorway.json");
        engine.types().add<DoorCounter>();
        engine.add_component<DoorCounter>(*engine.find_path("Doorway"));
        step(1);
    }
    // Time is counted in fixed frames of 1/60 s, not by the clock: step(60) is one second of play.
    void step(int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60.0);
    }
    Engine engine;
};

TEST_F(DoorwayScene, WalkerGoesThroughTheDoorwayAndPassesItsTriggerOnce) {
    ASSERT_NE(navigation(engine).mesh(), nullptr);
    SceneObject& walker = engine.create_copy(*engine.find_template("Walker"), {-5, 0, -5}, glm::quat(1, 0, 0, 0));
    auto* agent = walker.get_component<NavAgent>();
    ASSERT_TRUE(agent->set_destination({5, 0, 5}));
    int frames = 0;
    // The frame cap ends the wait after 1800 frames (30 s) if the walker gets stuck; the check
    // after the loop tells arrival from running out of time.
    while (glm::distance(walker.transform().position(), glm::vec3(5, 0, 5)) > 1.0f && frames < 60 * 30) {
        step(1);
        ++frames;
    }
    EXPECT_LE(glm::distance(walker.transform().position(), glm::vec3(5, 0, 5)), 1.0f) << "arrived within 30 s";
    // A further second lets the walker clear the trigger and would show up a second enter or
    // leave.
    step(60);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

// Walkers leaving make room among the ones who stay; each still moves its own object, and so
// do those who take the room later.
TEST_F(DoorwayScene, WalkersComeAndGoAndEachMovesItsOwnObject) {
    struct Trip {
        SceneObject* walker;
        glm::vec3 to;
    };
    std::vector<Trip> trips;
    // A failed ASSERT_TRUE returns from this lambda, not from the test, and that walker's trip is
    // then not recorded.
    auto send = [&](glm::vec3 from, glm::vec3 to) {
        SceneObject& w = engine.create_copy(*engine.find_template("Walker"), from, glm::quat(1, 0, 0, 0));
        ASSERT_TRUE(w.get_component<NavAgent>()->set_destination(to));
        trips.push_back({&w, to});
    };
    for (int i = 0; i < 6; ++i) send({-6.0f + 2.0f * i, 0, -5}, {-6.0f + 2.0f * i, 0, -2});
    step(10);
    for (int i = 0; i < 4; ++i) engine.remove(*trips[i].walker);
    // The trips of the removed walkers go too, so the last loop does not follow pointers to
    // removed objects. The two kept are those sent from x = 2 and x = 4.
    trips.erase(trips.begin(), trips.begin() + 4);
    step(1);
    for (int i = 0; i < 4; ++i) send({-6.0f + 2.0f * i, 0, -5}, {3.0f + i, 0, 5});
    step(60 * 30);
    for (const Trip& t : trips) EXPECT_LE(glm::distance(t.walker->transform().position(), t.to), 1.0f);
}

TEST_F(DoorwayScene, PlayerIsBlockedByTheWall) {
    auto* player = engine.find_component<FirstPersonController>();
    player->set_view(0.0f, 0.0f);  // facing +z, the wall
    engine.input().move = {0.0f, 1.0f};
    // Five seconds of pushing forward, with the input set again before each frame so that the push
    // does not depend on it lasting from one frame to the next.
    for (int i = 0; i < 60 * 5; ++i) {
        engine.input().move = {0.0f, 1.0f};
        step(1);
    }
    glm::vec3 feet = player->object().transform().position();
    EXPECT_LT(feet.z, -0.15f) << "still on the near side of the wall";
    EXPECT_GT(feet.z, -1.0f) << "walked right up to it";
    EXPECT_NEAR(feet.y, 0.0f, 0.1f) << "feet on the floor";
}

TEST_F(DoorwayScene, CentreRayOfTheCameraHitsTheFacedCollider) {
    auto* player = engine.find_component<FirstPersonController>();
    player->set_view(0.0f, 0.0f);
    Camera* cam = engine.active_camera();
    ASSERT_NE(cam, nullptr);
    const Device& d = engine.device();
    Ray ray = physics(engine).screen_ray(*cam, d.screen_width / 2, d.screen_height / 2);
    auto hit = physics(engine).raycast(ray.origin, ray.direction, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name, "WallLeft");
    // The mask has one bit per layer: 1u << 3 is 8, which lets in layer 3 alone, so the same ray
    // now passes the wall.
    auto masked = physics(engine).raycast(ray.origin, ray.direction, 100.0f, 1u << 3);
    EXPECT_FALSE(masked) << "only the goal is on layer 3, and it is not ahead";
}

}  // namespace
}  // namespace ih
