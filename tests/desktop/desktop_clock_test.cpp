// The desktop device's clock without a display: clock_timer counts from the
// change of the second at which the time of day was read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/desktop/desktop_device.h"
#include "tests/support/no_sound.h"

namespace {

// However long the device existed before, the time elapsed starts with the
// time of day, or clock_timer would run ahead of it by as much.
TEST(DesktopClock, ElapsedTimeCountsFromTheReadOfTheTimeOfDay) {
  NoSound sound;
  DesktopDevice device(sound);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  device.start_local_time();
  EXPECT_LT(device.elapsed_ms(), 300);
}

}  // namespace
