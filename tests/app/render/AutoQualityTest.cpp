/*
 * Drives the automatic quality choice with made-up frame times, so no GPU is involved. Each frame
 * gives the interval since the last one and the work done in it; after the warm-up frames, a full
 * window of them decides whether the tier steps down, steps up or stays. The tests follow the
 * tiers taken over several windows, across a restart for a new scene, and the first guess made
 * from a renderer's name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/AutoQuality.h"

namespace ih {
namespace {

// One window of frames that all take the same time, in milliseconds.
struct Window {
    double interval_ms;
    double work_ms;
};

// Plays each window (its warm-up frames too) and writes down every tier Auto moves to.
std::string tiers_taken(AutoQuality& q, const std::vector<Window>& windows) {
    // The starting tier comes first, so a result of one word means that no window caused a move.
    std::string taken = to_string(q.tier());
    for (const Window& w : windows)
        for (int i = 0; i < AutoQuality::warm_up_frames + AutoQuality::window_frames; ++i)
            if (auto t = q.add_frame(w.interval_ms / 1000.0, w.work_ms / 1000.0)) taken += std::string(" ") + to_string(*t);
    return taken;
}

TEST(AutoQuality, FrameTimesStepTheTierUntilAFrameFitsTheDisplay) {
    struct Case {
        const char* what;
        QualityTier guess;
        int rate;
        std::vector<Window> windows;
        const char* taken;
        bool settled;
    };
    // At 60 Hz a frame has about 16.7 ms. A 50 ms interval with only 6 ms of work still steps
    // down, since the interval shows the missed frames; 19 ms is over the budget but close enough
    // to stay. In the case that comes back, Low rises to Medium, 33.3 ms there sends it back, and
    // two more cheap windows don't raise it again.
    const Case cases[] = {
        {"a fast GPU keeps High", QualityTier::High, 60, {{16.7, 5}}, "High", true},
        {"a browser's paced frames that miss step down twice", QualityTier::High, 60,
         {{50, 6}, {33.3, 6}, {16.7, 6}}, "High Medium Low", true},
        {"work over the budget with no pacing steps down", QualityTier::High, 60, {{30, 30}, {14, 14}}, "High Medium", true},
        {"a small miss is kept", QualityTier::Medium, 60, {{19, 18}}, "Medium", true},
        {"a guessed Low with room to spare steps up to High", QualityTier::Low, 60, {{16.7, 3}, {16.7, 4}, {16.7, 5}},
         "Low Medium High", true},
        {"a step up that misses comes back and stays", QualityTier::Low, 60,
         {{16.7, 4}, {33.3, 25}, {16.7, 4}, {16.7, 4}}, "Low Medium Low", true},
        {"a 30 Hz budget keeps what 60 Hz would not", QualityTier::High, 30, {{33.3, 25}}, "High", true},
        {"Low that misses has nowhere to go", QualityTier::Low, 60, {{100, 90}}, "Low", true},
        {"an unfinished window decides nothing", QualityTier::High, 60, {}, "High", false},
    };
    for (const Case& c : cases) {
        AutoQuality q(c.guess, c.rate);
        EXPECT_EQ(tiers_taken(q, c.windows), c.taken) << c.what;
        EXPECT_EQ(q.settled(), c.settled) << c.what;
    }
}

TEST(AutoQuality, OneLongFrameInAWindowDoesNotStepDown) {
    AutoQuality q(QualityTier::High, 60);
    for (int i = 0; i < AutoQuality::warm_up_frames + AutoQuality::window_frames; ++i)
        EXPECT_FALSE(q.add_frame(i == 20 ? 0.4 : 0.0167, 0.005));  // a scene load's frame
    // One window is enough to settle even with the 400 ms frame among its calls, so that frame
    // neither moves the tier nor prolongs the measuring.
    EXPECT_TRUE(q.settled());
    EXPECT_EQ(q.tier(), QualityTier::High);
}

TEST(AutoQuality, ANewSceneMeasuresAgainButNeverRetriesARefusedTier) {
    AutoQuality q(QualityTier::High, 60);
    // Run for its effect on q: 40 ms refuses High, then 16.7 ms fits Medium and settles it.
    tiers_taken(q, {{40, 30}, {16.7, 12}});
    ASSERT_TRUE(q.settled());
    ASSERT_EQ(q.tier(), QualityTier::Medium);
    q.restart();
    // The next scene is cheap: Medium still fits, and High was already too slow.
    EXPECT_EQ(tiers_taken(q, {{16.7, 2}}), "Medium");
    q.restart();
    // A refusal only bars going back up: after another restart, 45 ms on Medium still steps down
    // to Low.
    EXPECT_EQ(tiers_taken(q, {{45, 40}, {16.7, 9}}), "Medium Low");
}

TEST(AutoQuality, TheRenderersNameIsTheFirstGuess) {
    struct Case {
        const char* renderer;
        QualityTier guess;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", QualityTier::Low},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", QualityTier::Low},
        {"WebKit WebGL", QualityTier::Medium},
        {"Mozilla", QualityTier::Medium},
        {"", QualityTier::Medium},
        {"Mali-G78", QualityTier::High},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", QualityTier::High},
    };
    // The llvmpipe and Radeon names both contain "LLVM 15.0.6" but expect Low and High, so that
    // text alone can't mark a software renderer.
    for (const Case& c : cases) EXPECT_EQ(first_quality_guess(c.renderer), c.guess) << c.renderer;
}

}  // namespace
}  // namespace ih
