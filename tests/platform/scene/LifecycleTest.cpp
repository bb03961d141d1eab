// The order of the component hooks and of one frame, recorded by a small scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/Engine.h"
#include "platform/scene/SceneLoader.h"

namespace ih {
namespace {

// Set by SetUp and cleared by TearDown. It is a global because the engine builds the components
// from the scene file, so a test has no chance to hand each one a journal. note() uses it
// unchecked, so hooks may only run between those two calls.
std::vector<std::string>* journal = nullptr;

// Writes every hook it gets into the journal as "Name.hook".
class Recorder : public Component {
public:
    static constexpr const char* type_name = "Recorder";
    static void describe(Describe<Recorder>& d) {
        d.field("label", &Recorder::label)
            .field("activate_on_start", &Recorder::activate_on_start)
            .op("Ping", &Recorder::Ping);
    }
    // Prefix of each journal line. It belongs to the component rather than the object, so two
    // Recorders on one object stay apart, as A1 and A2 do on A.
    std::string label;
    ObjectRef activate_on_start;

    void note(const std::string& hook) { journal->push_back(label + "." + hook); }
    void on_create() override { note("create"); }
    void on_activate() override { note("activate"); }
    void on_deactivate() override { note("deactivate"); }
    void on_start() override {
        // Noted before the activation below, because that call runs the other object's hooks
        // inside itself: "B.start" has to come ahead of "C.create".
        note("start");
        if (auto* o = activate_on_start.get()) o->set_active(true);
    }
    void on_frame() override { note("frame"); }
    void on_physics_step() override { note("physics"); }
    void on_remove() override { note("remove"); }
    void Ping() { note("Ping"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        journal = &lines;
        // Must happen before the first load, since a scene that names an unregistered component
        // type is refused.
        engine.types().add<Recorder>();
    }
    void TearDown() override { journal = nullptr; }

    void load_file(const std::string& text) {
        // The process id keeps test processes running side by side from writing over each other's
        // file. Tests within one process run in turn and can reuse the path.
        auto path = std::filesystem::temp_directory_path() / ("lifecycle-" + std::to_string(::getpid()) + ".json");
        {
            // The stream is a temporary, destroyed at the end of this statement, so the text is
            // flushed and the file closed before the engine opens it.
            std::ofstream(path) << text;
        }
        engine.load_scene_file(path);
        std::filesystem::remove(path);
    }

    // Returns the lines and leaves the journal empty, so each expectation sees just what ran since
    // the previous take(). Tests also call it bare to throw away lines they don't care about.
    std::vector<std::string> take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;
    Engine engine;
};

// A carries two components and a child, which shows component order and parent before child. C
// starts inactive and comes after B in the file, so B's "@C" is also a reference to an object
// further down.
const char* two_level_scene = R"({
  "objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "A1"}, {"type": "Recorder", "label": "A2"}],
     "children": [
       {"name": "B", "components": [{"type": "Recorder", "label": "B", "activate_on_start": "@C"}]}
     ]},
    {"name": "C", "active": false, "components": [{"type": "Recorder", "label": "C"}]}
  ]
})";

TEST_F(Lifecycle, SceneLoadCreatesAndActivatesAllBeforeAnyStartThenFramesInOrder) {
    load_file(two_level_scene);
    EXPECT_EQ(take(), (std::vector<std::string>{"A1.create", "A1.activate", "A2.create", "A2.activate", "B.create",
                                               "B.activate"}));
    // 1/60 s is about 0.0167 s, less than one 0.02 s physics step, hence no physics lines yet. C
    // gets no frame line either, because it has not been started.
    engine.frame(1.0 / 60.0);
    // Starts in scene order; B activates C from its start, so C is created right there and started next frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"A1.start", "A2.start", "B.start", "C.create", "C.activate",
                                               "A1.frame", "A2.frame", "B.frame"}));
    // The whole order within a frame shows here: pending starts first, then physics for all, then
    // the frame hooks for all.
    engine.frame(1.0 / 60.0);
    // 2/60 s have now passed: the first 0.02 s physics step runs, after the start of C.
    EXPECT_EQ(take(), (std::vector<std::string>{"C.start", "A1.physics", "A2.physics", "B.physics", "C.physics",
                                               "A1.frame", "A2.frame", "B.frame", "C.frame"}));
}

TEST_F(Lifecycle, DeactivationDisableAndRemovalHooks) {
    load_file(two_level_scene);
    engine.frame(1.0 / 60.0);
    take();
    SceneObject* a = engine.find_path("A");
    a->set_active(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"A1.deactivate", "A2.deactivate", "B.deactivate"}));
    // Switching on again repeats activate but not create, and B follows its parent both ways.
    a->set_active(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"A1.activate", "A2.activate", "B.activate"}));
    // Index 1 is A2. Disabling a component deactivates that one alone; A1 and the child B stay
    // active.
    a->components()[1]->set_enabled(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"A2.deactivate"}));

    engine.remove(*a);
    EXPECT_TRUE(a->ref().alive()) << "removal waits for the end of the frame";
    // Both handles are taken while the objects still exist. After the next frame `a` dangles, and
    // only the handles can tell that the objects are gone.
    ObjectRef handle = a->ref();
    ObjectRef child = a->find_child("B")->ref();
    engine.frame(1.0 / 60.0);
    auto got = take();
    // Only the last five lines are compared, so hooks the frame ran earlier don't matter; the
    // frame must have produced at least five. A2 was already disabled, so it gets its remove
    // without a second deactivate.
    std::vector<std::string> tail(got.end() - 5, got.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"A1.deactivate", "B.deactivate", "A1.remove", "A2.remove", "B.remove"}));
    EXPECT_FALSE(handle.alive());
    EXPECT_FALSE(child.alive());
    EXPECT_EQ(handle.get(), nullptr);
}

TEST_F(Lifecycle, InactiveObjectIsCreatedAtFirstActivationOnly) {
    load_file(R"({"objects": [{"name": "P", "active": false, "children": [
        {"name": "Q", "components": [{"type": "Recorder", "label": "Q"}]}]}]})");
    // Runs no hook, yet its time counts: the next frame brings the total to 2/60 s, past 0.02 s,
    // which is why Q gets a physics step in the very frame it starts.
    engine.frame(1.0 / 60.0);
    EXPECT_TRUE(take().empty());
    engine.find_path("P")->set_active(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"Q.create", "Q.activate"}));
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(take(), (std::vector<std::string>{"Q.start", "Q.physics", "Q.frame"}));
}

TEST_F(Lifecycle, ObjectHiddenBeforeItsFirstFrameStartsOnlyWhenShownAgain) {
    load_file(R"({"objects": [{"name": "P", "components": [{"type": "Recorder", "label": "P"}]}]})");
    engine.find_path("P")->set_active(false);
    // Drops the create, activate and deactivate lines of the load and the hiding. P has been
    // created but never started.
    take();
    engine.frame(1.0 / 60.0);
    engine.frame(1.0 / 60.0);
    EXPECT_TRUE(take().empty());
    engine.find_path("P")->set_active(true);
    // Three frames make 0.05 s. The step at 0.02 s passed while P was hidden, and the one at 0.04
    // s falls in this frame, so P sees exactly one physics step.
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(take(), (std::vector<std::string>{"P.activate", "P.start", "P.physics", "P.frame"}));
}

TEST_F(Lifecycle, CopyIsCreatedInsideTheCallAndStartedNextFrame) {
    load_file(R"({
      "objects": [{"name": "Holder", "components": [{"type": "Recorder", "label": "H", "activate_on_start": "@template:T"}]}],
      "templates": [{"name": "T", "components": [{"type": "Recorder", "label": "T", "activate_on_start": "@template:T/Inner"}],
                     "children": [{"name": "Inner"}]}]
    })");
    // H's start calls set_active(true) on the template itself, so the check below also covers a
    // template that was told to become active.
    engine.frame(1.0 / 60.0);
    take();
    SceneObject* tmpl = engine.find_template("T");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->active_in_hierarchy()) << "a template never runs hooks";

    SceneObject& copy = engine.create_copy(*tmpl);
    EXPECT_EQ(take(), (std::vector<std::string>{"T.create", "T.activate"}));
    auto* rec = copy.get_component<Recorder>();
    EXPECT_EQ(rec->activate_on_start.get(), copy.find_child("Inner")) << "inner reference redirected to the copy";
    auto* holder = engine.find_path("Holder")->get_component<Recorder>();
    EXPECT_EQ(holder->activate_on_start.get(), tmpl) << "outside references are kept";
    EXPECT_EQ(engine.count_copies(*tmpl), 1);

    // The copy was made without a parent and runs after Holder, as a later root. Its own start
    // switches on the copy's Inner, not the template's.
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(take(), (std::vector<std::string>{"T.start", "H.physics", "T.physics", "H.frame", "T.frame"}));
}

TEST_F(Lifecycle, SurvivingObjectsKeepStateAcrossLoadsAndRunNoHooksAgain) {
    load_file(R"({"objects": [{"name": "Keep", "components": [{"type": "Recorder", "label": "K"}]},
                              {"name": "Drop", "components": [{"type": "Recorder", "label": "D"}]}]})");
    engine.frame(1.0 / 60.0);
    SceneObject* keep = engine.find_path("Keep");
    engine.keep_across_loads(*keep);
    keep->transform().set_local_position({1, 2, 3});
    ObjectRef kept = keep->ref();
    take();
    // The new file doesn't mention Keep. K must add no line at all, while D is fully removed
    // before N is created.
    load_file(R"({"objects": [{"name": "New", "components": [{"type": "Recorder", "label": "N"}]}]})");
    EXPECT_EQ(take(), (std::vector<std::string>{"D.deactivate", "D.remove", "N.create", "N.activate"}));
    ASSERT_TRUE(kept.alive());
    EXPECT_EQ(kept->transform().local_position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(engine.find_path("Drop"), nullptr);
}

TEST_F(Lifecycle, LoadingASceneDeactivatesAllOfTheOldOneBeforeRemovingAny) {
    // A deactivation hook may reach for another object of the scene going away: it is still there.
    load_file(R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "label": "X"}]},
                              {"name": "Y", "children": [{"name": "Z", "components": [{"type": "Recorder", "label": "Z"}]}]}]})");
    engine.frame(1.0 / 60.0);
    take();
    // X and Z sit under different roots. Tearing down root by root would give X.deactivate,
    // X.remove, Z.deactivate; the expected list rules that out. Y has no component and so leaves
    // no line.
    load_file(R"({"objects": []})");
    EXPECT_EQ(take(), (std::vector<std::string>{"X.deactivate", "Z.deactivate", "X.remove", "Z.remove"}));
}

// The frame hooks run in scene order whatever changes between frames: switching off and on,
// moving under another parent, disabling, copies, removal and added components.
TEST_F(Lifecycle, FrameHooksKeepSceneOrderThroughChanges) {
    load_file(R"({
      "objects": [
        {"name": "R1", "components": [{"type": "Recorder", "label": "X"}],
         "children": [{"name": "P", "components": [{"type": "Recorder", "label": "P"}]},
                      {"name": "Q", "components": [{"type": "Recorder", "label": "Q"}]}]},
        {"name": "R2", "components": [{"type": "Recorder", "label": "Z"}]}
      ],
      "templates": [{"name": "T", "components": [{"type": "Recorder", "label": "T"}]}]
    })");
    auto frames = [&] {
        // Starts run at the head of a frame, so a component that was just added already shows up
        // in this frame's order.
        engine.frame(1.0 / 60.0);
        std::vector<std::string> order;
        // Cuts the six characters of ".frame", turning "X.frame" into "X"; start and physics lines
        // are skipped.
        for (const std::string& line : take())
            if (line.ends_with(".frame")) order.push_back(line.substr(0, line.size() - 6));
        return order;
    };
    SceneObject& r1 = *engine.find_path("R1");
    SceneObject& r2 = *engine.find_path("R2");
    SceneObject& p = *engine.find_path("R1/P");
    SceneObject& q = *engine.find_path("R1/Q");
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> order;
    };
    // The steps build on each other, so their order matters: each begins with the scene the
    // previous one left. Scene order means an object's own components, then its children: with P
    // under Q that reads X, Q, P, Z. The last step runs a frame of its own because removal waits
    // for the end of a frame; the frame checked afterwards is the first without R1.
    const Step steps[] = {
        {"as loaded", [] {}, {"X", "P", "Q", "Z"}},
        {"P off", [&] { p.set_active(false); }, {"X", "Q", "Z"}},
        {"P on", [&] { p.set_active(true); }, {"X", "P", "Q", "Z"}},
        {"P under R2", [&] { engine.set_parent(p, &r2); }, {"X", "Q", "Z", "P"}},
        {"P under Q", [&] { engine.set_parent(p, &q); }, {"X", "Q", "P", "Z"}},
        {"R1 off with P inside", [&] { r1.set_active(false); }, {"Z"}},
        {"R1 on", [&] { r1.set_active(true); }, {"X", "Q", "P", "Z"}},
        {"X disabled", [&] { r1.components()[0]->set_enabled(false); }, {"Q", "P", "Z"}},
        {"R2 off while X is disabled", [&] { r2.set_active(false); }, {"Q", "P"}},
        // Nothing else changes this time: the enabling alone brings X back.
        {"X enabled", [&] { r1.components()[0]->set_enabled(true); }, {"X", "Q", "P"}},
        {"R2 on", [&] { r2.set_active(true); }, {"X", "Q", "P", "Z"}},
        {"a copy under R1", [&] { engine.create_copy(*engine.find_template("T"), &r1); }, {"X", "Q", "P", "T", "Z"}},
        {"a component added to R2", [&] { engine.add_component<Recorder>(r2).label = "W"; }, {"X", "Q", "P", "T", "Z", "W"}},
        {"R1 removed", [&] { engine.remove(r1); frames(); }, {"Z", "W"}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(frames(), step.order) << step.what;
    }
}

}  // namespace
}  // namespace ih
