// The desktop device's waits on the logic thread end at once for what the
// window thread delivers. Each wait here is as long as the test's patience:
// a wait that misses what came lasts all of it, and the test says so.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/runtime.h"
#include "tests/support/no_sound.h"
// Last: Xlib's macros would clash with gtest.
#include "platform/desktop/window_thread.h"

namespace {

using Clock = DesktopDevice::Impl::Clock;
// Far beyond any wake-up on a loaded machine, and well within ctest's time-out.
constexpr auto patience = std::chrono::seconds(10);

// What the window thread delivers, and whether a delay ends on it too (a
// key does not end a delay).
struct Delivery {
  const char* name;
  KeyEvent event;
  bool ends_a_delay;
};

// Before the wait stands for what comes between the key read finding the
// buffer empty and its wait; during it, once the device is seen asleep in
// the wait.
TEST(DesktopWait, AKeyAStopOrAPauseEndsAKeyReadAndAStopOrAPauseADelay) {
  const Delivery deliveries[] = {
      {"a key", {KeyAction::push, "a"}, false},
      {"a stop", {KeyAction::stop, {}}, true},
      {"a pause", {KeyAction::pause, {}}, true},
  };
  for (bool delay : {false, true}) {
    for (const Delivery& d : deliveries) {
      if (delay && !d.ends_a_delay) continue;
      for (bool during : {false, true}) {
        SCOPED_TRACE(std::string(d.name) + (during ? " during " : " before ") + (delay ? "a delay" : "a key read"));
        HeadlessDevice fresh;
        platform_attach(&fresh);  // no key, stop or pause is left from the case before
        NoSound sound;
        DesktopDevice::Impl device(sound);
        std::atomic<bool> ended = false, delivered = false;
        std::thread window;
        if (during) {
          window = std::thread([&] {
            while (!ended && !device.logic_thread_waits()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (ended) return;
            device.deliver(d.event);
            delivered = true;
          });
        } else {
          device.deliver(d.event);
        }
        const auto begin = Clock::now();
        if (delay)
          device.wait_for_request(std::chrono::duration<double, std::milli>(patience).count(), false);
        else
          device.wait_for_input(begin + patience);
        const bool missed = Clock::now() - begin >= patience;
        ended = true;
        if (window.joinable()) window.join();
        ASSERT_FALSE(missed) << "the wait missed it: it lasted its whole " << patience.count() << " s";
        if (during) {
          EXPECT_TRUE(delivered) << "the wait ended before it was seen waiting";
        }
      }
    }
  }
}

}  // namespace
