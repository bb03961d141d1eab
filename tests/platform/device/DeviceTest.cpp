#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/device/Device.h"
#include "platform/log/Log.h"

namespace ih {

// A headless run presses buttons and picks things up for hours with nobody playing the sounds.
TEST(DeviceSounds, AnUnplayedQueueStopsGrowingAndAPlayedOneTakesSoundsAgain) {
    Log log;
    Device device(log);
    for (int i = 0; i < 100000; ++i) device.play_sound("press");
    EXPECT_EQ(device.pending_sounds.size(), Device::max_pending_sounds);

    device.pending_sounds.clear();
    device.play_sound("coin");
    ASSERT_EQ(device.pending_sounds.size(), 1u);
    EXPECT_EQ(device.pending_sounds[0], "coin");
}

// A seed plays the same game with every C++ library (a phone's too): these numbers were worked
// out apart from the game, from the standard's 64-bit Mersenne Twister and the documented range
// method (a draw modulo the range, the top past its last multiple rejected).
TEST(DeviceRandom, ASeedDrawsTheSameNumbersOnEveryLibrary) {
    Log log;
    Device device(log, 7);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(device.random_int(0, 4));
    for (int i = 0; i < 4; ++i) drawn.push_back(device.random_int(-3, 3));
    for (int i = 0; i < 2; ++i) drawn.push_back(device.random_int(INT_MIN, INT_MAX));
    EXPECT_EQ(drawn, (std::vector<int>{3, 2, 2, 2, 1, 0, 1, 2, 0, -1, 1, 0, -1903179860, -1716351254}));
    EXPECT_EQ(device.random_int(5, 5), 5) << "an empty range gives its start";

    // A script's fixed draws take no numbers from the sequence, and clamp into each range.
    Device fixed(log, 7);
    fixed.fix_draws(3);
    EXPECT_EQ(fixed.random_int(0, 2), 1);
    EXPECT_EQ(fixed.random_int(0, 10), 3);
    fixed.fix_draws(std::nullopt);
    EXPECT_EQ(fixed.random_int(0, 4), 3);
}

}  // namespace ih
