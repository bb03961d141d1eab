/*
 * Renders the sound bank at 44100 Hz and checks seven named effects for length, finite samples,
 * peak level and a quiet ending.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/SoundBank.h"

namespace ih {
namespace {

TEST(SoundBank, EveryEffectIsShortAudibleAndInRange) {
    SoundBank bank(44100);
    for (const char* name : {"coin", "pickup", "door", "press", "tick", "fanfare", "click"}) {
        const Samples& s = bank.get(name);
        // Integer division gives 882 samples, so an effect must last longer than 20 ms.
        EXPECT_GT(s.size(), 44100u / 50) << name;
        EXPECT_LT(s.size(), 44100u) << name;  // an effect, not a tune
        float peak = 0;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.1f) << name;
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_LT(std::abs(s.back()), 0.05f) << name << " must fade out, not click off";
    }
    // Equal addresses mean an unknown name shares click's samples.
    EXPECT_EQ(&bank.get("no such sound"), &bank.get("click"));
}

}  // namespace
}  // namespace ih
