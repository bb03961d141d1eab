// Scaled and real time against sequences, delayed calls, timed removal, tweens and physics.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/Engine.h"
#include "platform/tween/Tween.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

// Sixty frames make one second, so a delay of 0.5 s should end on the 30th frame. The frame counts
// in the tests below rest on this.
constexpr double frame_length = 1.0 / 60.0;

// Kept outside the component so that what happens after its removal can still be counted.
struct Tally {
    int rings = 0;
    int frames = 0;
    int physics_steps = 0;
};

// Placed in a sequence's body, it tells when the coroutine's frame is destroyed, even if the body
// never reaches its end. The flag must outlive that frame.
struct SetOnDestroy {
    bool* flag;
    ~SetOnDestroy() { *flag = true; }
};

// Its sequences are member functions, as the game writes them.
class Clockwork : public Component {
public:
    static constexpr const char* type_name = "Clockwork";
    // Ring has to be described as an operation because call_later finds it by name.
    static void describe(Describe<Clockwork>& d) { d.op("Ring", &Clockwork::Ring); }

    // Read by every hook without a check, so it must be set before the first frame runs. The
    // fixture's clockwork() does this right after adding the component.
    Tally* tally = nullptr;
    // Lets a test run its own code from inside the frame hook. Left empty, it is skipped.
    std::function<void()> each_frame;

    void on_frame() override {
        ++tally->frames;
        if (each_frame) each_frame();
    }
    void on_physics_step() override { ++tally->physics_steps; }
    void Ring() { ++tally->rings; }

    // Taking the wait by value gives the coroutine its own copy, which is still there after the
    // caller's temporary is gone. `done` is only a pointer, so its target must outlive the
    // sequence.
    Sequence set_after(WaitAwaiter wait, bool* done) {
        co_await wait;
        *done = true;
    }
    // Awaits the same object several times, so every round has to start a new wait instead of
    // finding the first one already over.
    Sequence note_resumes(WaitAwaiter wait, int times, std::vector<uint64_t>* frames) {
        for (int i = 0; i < times; ++i) {
            co_await wait;
            frames->push_back(engine().frame_count());
        }
    }
    // The wait at the top moves the rest of the body into the scheduler's run. The inner sequence
    // is therefore started while other sequences are being resumed.
    Sequence start_after_a_frame(WaitAwaiter wait, std::vector<uint64_t>* frames) {
        co_await next_frame();
        start_sequence(note_resumes(wait, 1, frames));
    }
    Sequence fail_after(WaitAwaiter wait) {
        co_await wait;
        throw std::runtime_error("the save cannot be written");
    }
    Sequence fail_at_once() {
        throw std::runtime_error("the save cannot be written");
        // Never reached, but a function needs a co_ keyword to be a coroutine. Without it the
        // throw would happen while fail_at_once is being called, before start_sequence gets to run
        // anything.
        co_return;
    }
    // Cannot end by itself, so the guard's flag is set only when the suspended frame is destroyed
    // from outside.
    Sequence tick_forever(int* ticks, bool* destroyed) {
        SetOnDestroy guard{destroyed};
        for (;;) {
            // Counts before it waits, so the first tick belongs to the start and each later one to
            // a frame.
            ++*ticks;
            co_await next_frame();
        }
    }
};

class Time : public ::testing::Test {
protected:
    void SetUp() override { engine.types().add<Clockwork>(); }

    // Only the address of the tally is kept, so it has to last as long as the component receives
    // frames.
    Clockwork& clockwork(const std::string& name, Tally& tally, SceneObject* parent = nullptr) {
        SceneObject& obj = engine.create_object(name, parent);
        auto& c = engine.add_component<Clockwork>(obj);
        c.tally = &tally;
        return c;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(frame_length);
    }

    // Before the engine: sequence frames it destroys on the way out still write here.
    bool a_destroyed = false, b_destroyed = false;
    Engine engine;
};

TEST_F(Time, TimeScaleZeroHoldsGameTimeWhileRealTimeGoesOn) {
    Tally tally;
    Clockwork& c = clockwork("Clock", tally);
    SceneObject& mover = engine.create_object("Mover");
    bool game_done = false, real_done = false;
    // Four delays of the same 0.5 s start together: a game wait, a real wait, a delayed call and a
    // tween. Only the real wait may end while the scale is 0.
    c.start_sequence(c.set_after(wait_game(0.5f), &game_done));
    c.start_sequence(c.set_after(wait_real(0.5f), &real_done));
    c.call_later("Ring", 0.5f);
    engine.tweens().move(mover.ref(), {10, 0, 0}, 0.5f, Ease::Linear);
    engine.set_time_scale(0.0f);

    // One second of real time, twice what the delays need.
    frames(60);
    EXPECT_TRUE(real_done);
    EXPECT_FALSE(game_done);
    EXPECT_EQ(tally.rings, 0);
    EXPECT_EQ(tally.physics_steps, 0);
    EXPECT_EQ(mover.transform().position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(tally.frames, 60) << "frame hooks keep running at time scale 0";

    engine.set_time_scale(1.0f);
    // 29 frames are about 0.483 s, just short of the 0.5 s. The frame after them completes it.
    frames(29);
    EXPECT_FALSE(game_done) << "the game wait counts from where game time stood";
    frames(1);
    EXPECT_TRUE(game_done);
    EXPECT_EQ(tally.rings, 1);
    // Compared exactly, because a finished tween must stand on its end value and not merely near
    // it.
    EXPECT_EQ(mover.transform().position(), glm::vec3(10, 0, 0));
    // Half a second of game time gives 25 steps, one for every 0.02 s. None was saved up during
    // the second at scale 0.
    EXPECT_EQ(tally.physics_steps, 25);
}

// A stall or a huge time scale runs at most 8 physics steps in the frame and drops the rest, so
// the next normal frame is a normal one; an endless scale must not loop for ever.
TEST_F(Time, PhysicsCatchUpDropsTheBacklogPastItsCap) {
    // At scale 3 the long frame asks for 30 s of game time, or 1500 steps of 0.02 s, of which 8
    // may run. With NaN there is no usable amount of time, so no step is expected.
    for (float scale : {3.0f, 1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        Tally tally;
        Clockwork& c = clockwork("Clock", tally);
        frames(1);
        tally.physics_steps = 0;
        engine.set_time_scale(scale);
        engine.frame(std::isnan(scale) ? 1.0 : 10.0);
        EXPECT_EQ(tally.physics_steps, std::isnan(scale) ? 0 : 8) << scale;
        engine.set_time_scale(1.0f);
        tally.physics_steps = 0;
        // One normal second holds 50 steps, give or take one for the time left over between steps.
        // A backlog carried over from the long frame would push the count past 51.
        frames(60);
        EXPECT_GE(tally.physics_steps, 49) << scale;
        EXPECT_LE(tally.physics_steps, 51) << scale;
        // The tally is local to this round of the loop, so the component pointing at it must be
        // gone before the round ends. The extra frame lets the removal finish.
        engine.remove(c.object());
        frames(1);
    }
}

// A zero wait, from a frame hook or from a sequence resumed by the scheduler, is a frame later.
class ZeroWait : public Time, public ::testing::WithParamInterface<const char*> {
protected:
    WaitAwaiter wait() const {
        // Copied into a string so that the comparisons look at the text. Comparing the parameter
        // directly would compare two pointers.
        std::string kind = GetParam();
        if (kind == "wait_game(0)") return wait_game(0.0f);
        if (kind == "wait_real(0)") return wait_real(0.0f);
        return next_frame();
    }
};

// The hook starts its sequence in frame 1, so it resumes in frames 2, 3 and 4. The other sequence
// is started between frames 2 and 3. It wakes in frame 3 and starts the nested one there, which
// may resume in frame 4 at the earliest.
TEST_P(ZeroWait, ResumesOnTheNextFrameNeverTheSameOne) {
    Tally tally;
    Clockwork& c = clockwork("Clock", tally);
    std::vector<uint64_t> resumed;
    std::vector<uint64_t> nested;
    bool started = false;
    c.each_frame = [&] {
        // Returns the old value while setting the flag, so the rest of the hook runs in the first
        // frame only.
        if (std::exchange(started, true)) return;
        c.start_sequence(c.note_resumes(wait(), 3, &resumed));
        // A wait of zero must still suspend. If it counted as already over, the body would have
        // run on during the start.
        EXPECT_TRUE(resumed.empty());
    };
    frames(1);
    ASSERT_TRUE(started);
    frames(1);
    // Started by a sequence while the scheduler runs: it still waits for the next frame.
    c.start_sequence(c.start_after_a_frame(wait(), &nested));
    // Runs two frames past the last expected resume, so a sequence that resumed too often or too
    // late would show.
    frames(4);
    EXPECT_EQ(resumed, (std::vector<uint64_t>{2, 3, 4}));
    EXPECT_EQ(nested, (std::vector<uint64_t>{4}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZeroWait, ::testing::Values("wait_game(0)", "wait_real(0)", "next_frame()"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Cuts "wait_game(0)" down to "wait_game", because parentheses are
                             // not allowed in a test name.
                             return name.substr(0, name.find('('));
                         });

TEST_F(Time, SequenceOutlivesDeactivationButNotRemoval) {
    Tally tally;
    Clockwork& a = clockwork("A", tally);
    Clockwork& b = clockwork("B", tally);
    int a_ticks = 0, b_ticks = 0;
    a.start_sequence(a.tick_forever(&a_ticks, &a_destroyed));
    b.start_sequence(b.tick_forever(&b_ticks, &b_destroyed));
    frames(2);
    a.object().set_active(false);
    frames(3);
    // One tick at the start, two while active and three while inactive.
    EXPECT_EQ(a_ticks, 6) << "an inactive owner keeps its sequences";

    engine.remove(b.object());
    frames(1);
    // Read only after the frame that completes the removal, so the test does not depend on whether
    // that frame still ticks.
    int at_removal = b_ticks;
    frames(3);
    EXPECT_EQ(b_ticks, at_removal);
    EXPECT_TRUE(b_destroyed) << "the removed owner's sequence frame is destroyed";
    // The sequence of A is still suspended. This shows that the flag of B was set by its removal
    // and not by something that ends all sequences.
    EXPECT_FALSE(a_destroyed);
}

// A sequence's failure comes out of the frame (or the start) that ran it, as any other
// failure of the game's code, instead of ending the program on the spot.
TEST_F(Time, ASequencesFailureComesOutOfTheFrameThatRanIt) {
    Tally tally;
    Clockwork& c = clockwork("Clock", tally);
    // 0.05 s are three frames, so the first two pass quietly and the failure is due in the third.
    c.start_sequence(c.fail_after(wait_game(0.05f)));
    frames(2);
    // The first of these two frames throws, and the exception leaves the loop before the second
    // one runs.
    EXPECT_THROW(frames(2), std::runtime_error);
    frames(2);  // the failed sequence is gone, the rest still runs
    // This body throws before its first wait, so the failure comes out of the start and not out of
    // a later frame.
    EXPECT_THROW(c.start_sequence(c.fail_at_once()), std::runtime_error);
    frames(1);
}

TEST_F(Time, DelayedCallsRunWhileInactiveAndAreDroppedWithTheirObject) {
    Tally sleeping, removed_now, removed_later;
    Clockwork& a = clockwork("Sleeping", sleeping);
    Clockwork& b = clockwork("RemovedNow", removed_now);
    Clockwork& c = clockwork("RemovedLater", removed_later);
    for (Clockwork* k : {&a, &b, &c}) k->call_later("Ring", 0.5f);
    a.object().set_active(false);
    engine.remove(b.object());
    // Removal after 0.25 s falls on frame 15, well before the call due on frame 30, so the pending
    // call has to go with its object.
    engine.remove(c.object(), 0.25f);
    frames(60);
    EXPECT_EQ(sleeping.rings, 1);
    EXPECT_EQ(removed_now.rings, 0);
    EXPECT_EQ(removed_later.rings, 0);
}

// Each kind of scaled-time delay ends on the frame where its time is reached, not one later.
struct Delay {
    const char* kind;
    float seconds;
    // 378 frames of 1/60 s make 6.3 s, but 6.3f is stored as about 6.3000002. A plain comparison
    // against the summed time could therefore end on frame 379, which is what this number rules
    // out.
    int frames;
};

void PrintTo(const Delay& d, std::ostream* os) { *os << d.kind << "(" << d.seconds << ") over " << d.frames << " frames"; }

class ExactDelay : public Time, public ::testing::WithParamInterface<Delay> {};

TEST_P(ExactDelay, EndsOnTheFrameItsTimeIsReached) {
    const Delay& d = GetParam();
    frames(7);  // start away from time 0
    Tally tally;
    Clockwork& c = clockwork("Clock", tally);
    bool waited = false;
    std::string kind = d.kind;
    if (kind == "wait_game") c.start_sequence(c.set_after(wait_game(d.seconds), &waited));
    else if (kind == "call_later") c.call_later("Ring", d.seconds);
    else engine.remove(c.object(), d.seconds);
    // Taken while the object still exists. For the "remove" kind it is the only way to ask
    // afterwards, since `c` dangles once the removal is done.
    ObjectRef obj = c.object().ref();
    auto done = [&] {
        if (kind == "wait_game") return waited;
        if (kind == "call_later") return tally.rings == 1;
        return !obj.alive();
    };
    // Stops one frame short, so that the two checks together allow exactly one frame for the end.
    frames(d.frames - 1);
    EXPECT_FALSE(done()) << kind << "(" << d.seconds << ") is over after " << d.frames - 1 << " frames";
    frames(1);
    EXPECT_TRUE(done()) << kind << "(" << d.seconds << ") is not over after " << d.frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(Delays, ExactDelay,
                         ::testing::Values(Delay{"wait_game", 2.0f, 120}, Delay{"wait_game", 0.25f, 15},
                                           Delay{"wait_game", 6.3f, 378}, Delay{"call_later", 2.0f, 120},
                                           Delay{"call_later", 6.3f, 378}, Delay{"remove", 2.0f, 120},
                                           Delay{"remove", 6.3f, 378}),
                         [](const auto& info) {
                             // Writes the seconds as whole hundredths, since a name cannot hold a
                             // decimal point: 6.3 gives "wait_game_630".
                             return std::string(info.param.kind) + "_" +
                                    std::to_string(static_cast<int>(std::lround(info.param.seconds * 100)));
                         });

TEST_F(Time, ReplacedMoveTweenNeverCompletes) {
    Tally tally;
    Clockwork& c = clockwork("Clock", tally);
    SceneObject& mover = engine.create_object("Mover");
    bool first_done = false, second_done = false;
    engine.tweens().move(mover.ref(), {10, 0, 0}, 0.5f, Ease::Linear, TweenSpace::World, [&] { first_done = true; });
    // Replaced on the very frame the first would have landed, before tweens advance.
    c.each_frame = [&] {
        // The first tween started before frame 1 and lasts 30 frames, so this is the latest moment
        // at which it can still be replaced.
        if (engine.frame_count() != 30) return;
        engine.tweens().move(mover.ref(), {0, 5, 0}, 0.5f, Ease::Linear, TweenSpace::World, [&] { second_done = true; });
    };
    // The second tween lands around frame 60. The frames left over would reveal a late callback
    // from the first.
    frames(90);
    EXPECT_FALSE(first_done);
    EXPECT_TRUE(second_done);
    EXPECT_EQ(mover.transform().position(), glm::vec3(0, 5, 0));
    EXPECT_FALSE(engine.tweens().moving(mover.ref()));
}

TEST_F(Time, LookAtKeepsTheEndRotationTakenWhenItStarted) {
    SceneObject& base = engine.create_object("Base");
    // Turns the parent so that local and world rotation differ. An end rotation worked out in the
    // wrong space would not face world forward.
    base.transform().set_local_rotation(quat_from_euler_degrees({0, 90, 0}));
    SceneObject& head = engine.create_object("Head", &base);
    SceneObject& target = engine.create_object("Target");
    target.transform().set_position({0, 0, 10});
    bool done = false;
    // From the origin to (0, 0, 10) is straight along +z, and that direction has to stay the goal.
    engine.tweens().look_at(head.ref(), target.transform().position(), 0.5f, Ease::OutQuad, [&] { done = true; });
    frames(10);
    target.transform().set_position({-10, 0, 0});
    // With the base at z = 20 the point lies behind the head, so aiming again during the turn
    // would end facing -z.
    base.transform().set_local_position({0, 0, 20});  // the turning object moves past the point
    frames(30);
    ASSERT_TRUE(done);
    glm::vec3 forward = head.transform().forward();
    EXPECT_NEAR(forward.x, 0.0f, 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f) << "world forward, under a parent turned 90 degrees";
}

TEST_F(Time, AuthoredTweenPlaysFromItsAuthoredStart) {
    test::TempDir dir;
    auto file = dir.path() / "door.json";
    test::write_file(file, R"({
      "objects": [{"name": "Door", "position": [1, 0, 0], "components": [
          {"type": "Tween", "position_offset": [0, 2, 0], "rotation_offset": [0, 90, 0],
           "duration": 0.5, "ease": "linear"}]}],
      "templates": [{"name": "Gate", "position": [0, 0, 3], "components": [
          {"type": "Tween", "position_offset": [0, 0, 1], "duration": 0.5, "ease": "linear"}]}]
    })");
    engine.load_scene_file(file);
    frames(1);
    SceneObject* door = engine.find_path("Door");
    auto* tween = door->get_component<Tween>();
    ASSERT_NE(tween, nullptr);

    // The second round begins after a finished play. If offsets built up from the last end, the
    // door would land at height 4 instead of 2.
    for (int round = 0; round < 2; ++round) {
        // A pose away from the authored one, which play() has to throw away.
        door->transform().set_local_position({5, 5, 5});
        door->transform().set_local_rotation(quat_from_euler_degrees({0, -45, 0}));
        tween->play();
        // Checked before any frame runs, so play() itself must put the door back at its start.
        EXPECT_EQ(door->transform().local_position(), glm::vec3(1, 0, 0)) << "round " << round;
        frames(15);
        // 15 of the 30 frames of a linear tween cover half of the offset of 2.
        EXPECT_NEAR(door->transform().local_position().y, 1.0f, 1e-4f) << "round " << round;
        frames(15);
        EXPECT_EQ(door->transform().local_position(), glm::vec3(1, 2, 0)) << "round " << round;
        glm::vec3 forward = door->transform().forward();
        // The authored rotation plus 90 degrees faces +x. Starting from the disturbed -45 degrees
        // would end at 45, with x near 0.71.
        EXPECT_NEAR(forward.x, 1.0f, 1e-4f) << "round " << round;
    }

    // A copy placed somewhere starts from where it was placed, as if authored there.
    SceneObject& gate = engine.create_copy(*engine.find_template("Gate"), {4, 0, 0}, glm::quat(1, 0, 0, 0));
    frames(1);
    gate.transform().set_local_position({9, 9, 9});
    gate.get_component<Tween>()->play();
    frames(30);
    EXPECT_EQ(gate.transform().local_position(), glm::vec3(4, 0, 1));
}

}  // namespace
}  // namespace ih
