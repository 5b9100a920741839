// How soon the header clock of a key wait sees a new second on the desktop
// device, whose empty key reads sleep until the clock can change: over ten
// seconds of a key and clock loop, and after each of five page changes,
// where the key wait first drops waiting keys and then reads the clock.
// Needs no display. Goal: a few milliseconds at most.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/desktop/desktop_device.h"
#include "platform/platform.h"
#include "platform/runtime.h"
#include "tests/support/no_sound.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Milliseconds into the current second of the time of day.
double into_second() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double, std::milli>(now % std::chrono::seconds(1)).count();
}

void report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%s: median %.1f ms, worst %.1f ms (%zu)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main() {
  NoSound sound;
  DesktopDevice device(sound);
  platform_attach(&device);

  std::vector<double> late;
  std::string shown = clock_time_string();
  while (late.size() < 10) {
    key_inkey();
    std::string time = clock_time_string();
    if (time == shown) continue;
    late.push_back(into_second());
    shown = time;
  }
  report("a new second seen after its change", late);

  std::vector<double> first_read;
  for (int change = 0; change < 5; ++change) {
    text_locate(1, 1);
    text_print(std::to_string(change));
    auto changed = Clock::now();
    key_inkey();  // the drop of waiting keys
    key_inkey();  // the clock loop's first read
    clock_time_string();
    first_read.push_back(ms_since(changed));
  }
  report("the clock read after a page change", first_read);
  return 0;
}
