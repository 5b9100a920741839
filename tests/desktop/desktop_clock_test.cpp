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
// time of day, or clock_timer would run ahead of it by as much: no more
// time elapses than passed from the call that read the time of day on.
// Until that read the device counts from its start, and the read waits
// until its clock shows 300 ms, so counting from the start would show.
TEST(DesktopClock, ElapsedTimeCountsFromTheReadOfTheTimeOfDay) {
  using Clock = std::chrono::steady_clock;
  NoSound sound;
  DesktopDevice device(sound);
  while (device.elapsed_ms() < 300) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto before = Clock::now();
  device.start_local_time();
  long long elapsed = device.elapsed_ms();
  auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before).count();
  EXPECT_LE(elapsed, since);
}

}  // namespace
