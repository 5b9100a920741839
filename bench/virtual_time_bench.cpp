// How fast virtual time runs on the headless device: ten virtual minutes of
// a key wait that redraws its clock on every poll, as the menu and the
// beacons' pauses do. Prints the best of several runs and the speed-up over
// real time; scenario tests rely on it being large.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/headless/headless_device.h"
#include "platform/platform.h"
#include "platform/runtime.h"

namespace {

constexpr long long virtual_ms = 10 * 60 * 1000;

double run_once() {
  HeadlessDevice device;
  platform_attach(&device);
  device.close_at(virtual_ms);
  auto begin = std::chrono::steady_clock::now();
  platform_run_program([] {
    for (;;) {
      key_inkey();
      text_locate(1, 17);
      text_print(text_left(clock_time_string(), 5));
    }
  });
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
  return took.count();
}

}  // namespace

int main() {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) best = std::min(best, run_once());
  std::printf("10 virtual minutes of a key wait: %.3f s wall, %.0f x real time\n", best,
              virtual_ms / 1000.0 / best);
  return 0;
}
