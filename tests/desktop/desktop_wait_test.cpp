// The desktop device's waits on the logic thread end at once for what the
// window thread delivers. Each wait here would last an hour: a wait that
// misses what came hangs until the test's time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/runtime.h"
#include "tests/support/no_sound.h"
// Last: Xlib's macros would clash with gtest.
#include "platform/desktop/window_thread.h"

namespace {

constexpr auto an_hour = std::chrono::hours(1);

// What the window thread delivers, and whether a delay ends on it too (a
// key does not end a delay).
struct Delivery {
  const char* name;
  KeyEvent event;
  bool ends_a_delay;
};

// Before the wait stands for what comes between the key read finding the
// buffer empty and its wait; during it, most likely while it sleeps, but
// either way it must end it.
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
        std::thread window;
        if (during) {
          window = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            device.deliver(d.event);
          });
        } else {
          device.deliver(d.event);
        }
        if (delay)
          device.wait_for_request(std::chrono::duration<double, std::milli>(an_hour).count(), false);
        else
          device.wait_for_input(DesktopDevice::Impl::Clock::now() + an_hour);
        if (window.joinable()) window.join();
      }
    }
  }
}

}  // namespace
