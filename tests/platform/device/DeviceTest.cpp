#include <gtest/gtest.h>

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

}  // namespace ih
