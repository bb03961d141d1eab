// Jointed figures: a walk's cycle follows the ground covered and stands idle when still, the
// pedalling feet stay on the pedals, the pulling hands on the bar, and the scene's motions
// play on the joints below them only while they should.
#include <gtest/gtest.h>

#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <unistd.h>

#include "app/render/FigurePoses.h"
#include "app/render/SceneGather.h"
#include "platform/Engine.h"

namespace ih {
namespace {

using M = FigureMeasures;

// Where the end of a two-bone limb hanging from its root ends up, in the root's parent space.
glm::vec3 limb_end(const JointPose& root, const JointPose& middle, float upper, float lower) {
    return root.rotation * (glm::vec3(0, -upper, 0) + middle.rotation * glm::vec3(0, -lower, 0));
}

TEST(FigurePoses, AWalkStepsWithTheGroundCoveredAndStandsIdleWhenStill) {
    const float stride = 1.7f;
    // Two seconds at `speed`, moved at physics steps as the crowd moves agents; the cycles walked.
    auto walk_for_two_seconds = [&](WalkTracker& walkers, float speed, ClipState& last) {
        double start = walkers.walk(1, glm::vec3(0.0f), 0.0, stride).phase;
        for (int frame = 1; frame <= 120; ++frame) {
            double t = frame / 60.0;
            last = walkers.walk(1, {0, 0, static_cast<float>(std::floor(t / 0.02) * 0.02) * speed}, t, stride);
        }
        return last.phase - start;
    };
    WalkTracker walkers, fast;
    ClipState s, f;
    EXPECT_NEAR(walk_for_two_seconds(walkers, M::walk_speed, s), 2.0 * M::walk_speed / stride, 1e-3) << "a cycle a stride";
    EXPECT_GT(s.amount, 0.95f);
    EXPECT_NEAR(walk_for_two_seconds(fast, 2.0f * M::walk_speed, f), 4.0 * M::walk_speed / stride, 1e-3) << "twice as fast, twice the steps";

    // Standing in the queue: the cycle stops and the idle pose takes over.
    glm::vec3 at(0, 0, 2.0f * M::walk_speed);
    for (int frame = 121; frame <= 180; ++frame) s = walkers.walk(1, at, frame / 60.0, stride);
    double stood = s.phase;
    s = walkers.walk(1, at, 3.1, stride);
    EXPECT_EQ(s.phase, stood);
    EXPECT_LT(s.amount, 0.01f);
    EXPECT_NEAR(glm::angle(pose_joint(Part::HipL, s).rotation), 0.0f, glm::radians(1.0f)) << "legs together while standing";

    // Put in the queue from across the room: no steps for a jump.
    s = walkers.walk(1, at + glm::vec3(8, 0, 0), 3.2, stride);
    EXPECT_EQ(s.phase, stood);
}

TEST(FigurePoses, APedallingFootStaysOnItsPedal) {
    for (double phase : {0.0, 0.125, 0.3, 0.5, 0.61, 0.875}) {
        ClipState s{Clip::Pedal, phase, 1.0f, 0.0, 0.0f};
        float angle = 6.2831853f * static_cast<float>(phase);
        glm::vec3 foot = limb_end(pose_joint(Part::HipL, s), pose_joint(Part::KneeL, s), M::thigh, M::shin);
        glm::vec3 pedal(0, -M::crank_below + M::crank_radius * std::cos(angle), M::crank_forward + M::crank_radius * std::sin(angle));
        EXPECT_NEAR(glm::distance(foot, pedal), 0.0f, 0.005f) << "phase " << phase;
        // The crank turns the pedal's arm (pointing up at rest) to the same place.
        glm::vec3 arm = pose_joint(Part::Crank, s).rotation * glm::vec3(0, M::crank_radius, 0);
        EXPECT_NEAR(glm::distance(arm, pedal - glm::vec3(0, -M::crank_below, M::crank_forward)), 0.0f, 0.005f);
    }
}

TEST(FigurePoses, PullingHandsKeepHoldOfTheBar) {
    for (double phase : {0.0, 0.2, 0.5, 0.7}) {
        ClipState s{Clip::Pull, phase, 1.0f, 0.0, 0.0f};
        glm::vec3 hand = limb_end(pose_joint(Part::ShoulderR, s), pose_joint(Part::ElbowR, s), M::upper_arm, M::forearm);
        float bar_rest = hands_above_shoulders(0.0);
        EXPECT_NEAR(hand.y, bar_rest + pose_joint(Part::Bar, s).offset.y, 0.005f) << "phase " << phase;
        // The cable from the pulley still reaches the bar; the stack rises as far as the bar falls.
        EXPECT_NEAR(M::cable_length * pose_joint(Part::Cable, s).stretch, M::cable_length - pose_joint(Part::Bar, s).offset.y, 1e-4f);
        EXPECT_NEAR(pose_joint(Part::Stack, s).offset.y, -pose_joint(Part::Bar, s).offset.y, 1e-5f);
    }
    EXPECT_LT(pose_joint(Part::Bar, {Clip::Pull, 0.5, 1.0f, 0.0, 0.0f}).offset.y, -0.2f) << "pulled well down";
}

class SceneMotions : public ::testing::Test {
protected:
    void load(const std::string& text) {
        auto path = std::filesystem::temp_directory_path() / ("motions-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << text;
        engine.load_scene_file(path);
        std::filesystem::remove(path);
        engine.frame(1.0 / 60.0);
    }
    // The world position of the one mesh of this colour, as drawn.
    glm::vec3 drawn(const SceneItems& items, const std::string& hex) {
        Color want = parse_color(hex).value();
        for (auto& m : items.meshes)
            if (m.color.r == want.r && m.color.g == want.g && m.color.b == want.b) return glm::vec3(m.matrix[3]);
        ADD_FAILURE() << "no mesh of colour " << hex;
        return {};
    }
    Engine engine;
};

TEST_F(SceneMotions, AMachinePartPlaysWhileItsFigureShowsAndRestsOtherwise) {
    load(R"({"objects": [
      {"name": "Lat", "children": [
        {"name": "Works", "components": [{"type": "Motion", "clip": "pull", "rate": 0.5, "during": ["@../Figure"]}],
         "children": [{"name": "Bar", "position": [0, 2, 0], "components": [{"type": "Joint", "part": "bar"},
                        {"type": "Mesh", "color": "#FF0000"}]}]},
        {"name": "Figure", "active": false, "components": [{"type": "Motion", "clip": "pull", "rate": 0.5}],
         "children": [{"name": "Arm", "position": [0, 1.5, 0], "components": [{"type": "Joint", "part": "shoulder_r"}],
                       "children": [{"name": "Hand", "position": [0, -0.6, 0], "components": [{"type": "Mesh", "color": "#00FF00"}]}]}]}
      ]}]})");
    engine.clock().scaled = 1.0;  // half a cycle at 0.5 a second: pulled all the way down
    SceneItems idle = gather_scene(engine);
    EXPECT_EQ(drawn(idle, "#FF0000"), glm::vec3(0, 2, 0)) << "nobody on it: the bar stays up";

    engine.roots()[0]->find_child("Figure")->set_active(true);
    SceneItems busy = gather_scene(engine);
    EXPECT_NEAR(drawn(busy, "#FF0000").y, 2.0f + pose_joint(Part::Bar, {Clip::Pull, 0.5, 1.0f, 0.0, 0.0f}).offset.y, 1e-4f);
    glm::vec3 hand = drawn(busy, "#00FF00");
    EXPECT_GT(hand.y, 1.3f) << "the arm is raised out to the side, the hand on it with it, not hanging at 0.9";

    // A picture shows the machine as it stands.
    SceneItems still;
    gather_object(*engine.roots()[0], still);
    EXPECT_EQ(drawn(still, "#FF0000"), glm::vec3(0, 2, 0));
}

}  // namespace
}  // namespace ih
