// The key buffer, the clock in virtual time and the window forwarding.
#include <cmath>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/window.h"
#include "tests/support/scenario.h"

using KeyboardTest = DeviceTest;

TEST_F(KeyboardTest, BufferHoldsFifteenKeysAndLosesTheSixteenth) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(key_push(std::string(1, static_cast<char>('a' + i))));
  EXPECT_FALSE(key_push("z"));
  EXPECT_EQ(key_waiting(), 15);
  std::string read;
  for (int i = 0; i < 15; ++i) read += key_inkey();
  EXPECT_EQ(read, "abcdefghijklmno");
  EXPECT_EQ(key_inkey(), "");
}

TEST_F(KeyboardTest, ExtendedKeysComeAsTwoBytesInOrder) {
  const std::string f1("\0;", 2);
  key_push(f1);
  key_push("\x1b");
  EXPECT_EQ(key_inkey(), f1);
  EXPECT_EQ(key_inkey(), "\x1b");
}

TEST_F(KeyboardTest, EmptyPollLetsOneMillisecondPassAndFullPollNone) {
  key_push("x");
  key_inkey();
  EXPECT_EQ(device.now_us(), 0);
  EXPECT_EQ(key_inkey(), "");
  EXPECT_EQ(device.now_us(), 1000);
}

TEST_F(KeyboardTest, ClearDropsWaitingKeys) {
  key_push("a");
  key_push("b");
  key_clear();
  EXPECT_EQ(key_waiting(), 0);
  EXPECT_EQ(key_inkey(), "");
}

TEST_F(KeyboardTest, KeyScheduledInVirtualTimeArrivesWhileProgramPolls) {
  device.press_at(250, "k");
  std::string key;
  int status = run([&] {
    while (key.empty()) {
      key = key_inkey();
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(key, "k");
  EXPECT_EQ(device.elapsed_ms(), 250);
}

TEST_F(KeyboardTest, WaitingForAKeyIsThreeEmptyPollsOnAnUnchangedPage) {
  // What happens before each empty poll; '.' nothing, 'p' a print, 'k' a
  // key read, 'w' a new watch. `waiting` after each poll.
  struct Case {
    const char* before_polls;
    const char* waiting;
  };
  const Case cases[] = {
      {"....", "__yy"},
      {"..p...", "____yy"},  // counted afresh from the print
      {"..k...", "____yy"},
      {"..w...", "____yy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before_polls);
    restart_at(HeadlessDevice::default_start);
    std::string waiting;
    for (const char* event = c.before_polls; *event; ++event) {
      if (*event == 'p') text_print("x");
      if (*event == 'k') {
        key_push("a");
        key_inkey();
      }
      if (*event == 'w') device.watch_for_key_wait();
      EXPECT_EQ(key_inkey(), "");
      waiting += device.waiting_for_key() ? 'y' : '_';
    }
    EXPECT_EQ(waiting, c.waiting);
  }
}

TEST_F(KeyboardTest, CloseRequestEndsAKeyWait) {
  device.close_at(40);
  bool after_wait = false;
  int status = run([&] {
    while (key_inkey().empty()) {
    }
    after_wait = true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(after_wait);
  EXPECT_EQ(device.elapsed_ms(), 40);
}

// The device learns whether the program did more than read the clock
// between two empty key reads: every call into the device counts but the
// clock's, whatever it is. The header clock redrawn unchanged is quiet.
class BusyDevice : public HeadlessDevice {
 public:
  void poll_idle(bool busy) override {
    last_busy = busy;
    HeadlessDevice::poll_idle(busy);
  }
  bool last_busy = false;
};

TEST(EmptyKeyRead, TellsTheDeviceWhetherTheProgramDidMoreThanReadTheClock) {
  struct Case {
    const char* name;
    std::function<void()> between;
    bool busy;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"clock reads", [] { clock_timer(), clock_time_string(), clock_date_string(); }, false},
      {"the header clock, unchanged", header_clock, false},
      {"a print", [] { text_print("x"); }, true},
      {"a key read that found a key", [] { key_push("a"), key_inkey(); }, true},
      {"a sound", [] { sound_tone(800, 1); }, true},
      {"a delay", [] { clock_delay(0.01); }, true},
      {"a window request", [] { window_set_title("x"); }, true},
      {"an error box", [] { text_color(99); }, true},
  };
  for (const Case& c : cases) {
    BusyDevice device;
    platform_attach(&device);
    header_clock();
    key_inkey();
    c.between();
    key_inkey();
    EXPECT_EQ(device.last_busy, c.busy) << c.name;
  }
}

TEST(ClockTimerValue, RoundsToTicksTiesToEvenAndWrapsAtMidnight) {
  struct Case {
    long start_seconds;
    long long elapsed_ms;
    double expected;
  };
  // One tick is 1/18.2 s; k ticks show as k * 5 / 91 s in single precision.
  const Case cases[] = {
      {0, 0, 0.0},
      {0, 27, 0.0},                              // 0.4914 tick
      {0, 28, 5.0 / 91},                         // 0.5096 tick
      {0, 2500, 46 * 5.0 / 91},                  // 45.5 ticks: tie, to even 46
      {0, 7500, 136 * 5.0 / 91},                 // 136.5 ticks: tie, to even 136
      {36000, 0, 36000.0},                       // 10:00:00
      {36000, 1000, 655218 * 5.0 / 91},          // 655218.2 ticks
      {86399, 999, 0.0},                         // last tick rounds to midnight
      {86399, 1000, 0.0},                        // midnight
      {86399, 1500, 9 * 5.0 / 91},               // 0.5 s after midnight: 9.1 ticks
      {86399, 86400000, 1572462 * 5.0 / 91},     // a whole day later: same time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start_seconds) + " s + " + std::to_string(c.elapsed_ms) + " ms");
    EXPECT_EQ(clock_timer_value(c.start_seconds, c.elapsed_ms), static_cast<float>(c.expected));
  }
}

TEST(ClockTimerSecondChange, IsTheFirstMillisecondTheTimerShowsAnotherWholeSecond) {
  struct Case {
    long start_seconds;
    long long elapsed_ms, change_ms;
  };
  // The rounded value turns at k + 0.5 s, which the timer reaches only at
  // its next tick: n ticks show from (n - 0.5) * 5000 / 91 ms of the day.
  const Case cases[] = {
      {36000, 0, 522},        // tick 655210 (36000.549 s) from 36000521.98 ms
      {36000, 521, 522},
      {36000, 522, 1511},     // 36001.5 s: tick 655227.3, so 655228
      {86399, 0, 479},        // 86399.505 s (tick 1572471) rounds up to 86400
      {86399, 479, 973},      // midnight: tick 1572480 shows as 0
      {86399, 973, 1522},     // then 0.549 s after midnight
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start_seconds) + " s + " + std::to_string(c.elapsed_ms) + " ms");
    EXPECT_EQ(clock_timer_second_change_ms(c.start_seconds, c.elapsed_ms), c.change_ms);
  }
  // And against a walk through every millisecond of a few seconds.
  auto shown = [](long start, long long ms) { return std::nearbyint(clock_timer_value(start, ms)); };
  for (long start : {0L, 36000L, 86398L}) {
    for (long long ms = 0; ms < 3000; ms += 7) {
      long long next = ms + 1;
      while (shown(start, next) == shown(start, ms)) ++next;
      ASSERT_EQ(clock_timer_second_change_ms(start, ms), next) << start << " s + " << ms << " ms";
    }
  }
}

using ClockTest = DeviceTest;

TEST_F(ClockTest, TimerFollowsVirtualTimeFromStartTimeOfDay) {
  EXPECT_EQ(clock_timer(), 36000.0f);
  device.advance_ms(1000);
  EXPECT_EQ(clock_timer(), static_cast<float>(655218 * 5.0 / 91));
}

TEST_F(ClockTest, TimerWrapsAtMidnightInVirtualTime) {
  restart_at({2024, 2, 1, 23, 59, 59});
  EXPECT_EQ(clock_timer(), static_cast<float>(1572462 * 5.0 / 91));
  device.advance_ms(1500);
  EXPECT_EQ(clock_timer(), static_cast<float>(9 * 5.0 / 91));
}

TEST_F(ClockTest, TimeAndDateStringsFollowLocalTime) {
  EXPECT_EQ(clock_time_string(), "10:00:00");
  EXPECT_EQ(clock_date_string(), "02-01-2024");
  struct Case {
    LocalTime start;
    const char* time;
    const char* date;
  };
  // Each start plus 1.5 s of virtual time.
  const Case cases[] = {
      {{2024, 2, 28, 23, 59, 59}, "00:00:00", "02-29-2024"},
      {{2024, 2, 29, 23, 59, 59}, "00:00:00", "03-01-2024"},
      {{2023, 2, 28, 23, 59, 59}, "00:00:00", "03-01-2023"},
      {{1999, 12, 31, 23, 59, 59}, "00:00:00", "01-01-2000"},
      {{2024, 7, 4, 9, 8, 7}, "09:08:08", "07-04-2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    restart_at(c.start);
    device.advance_ms(1500);
    EXPECT_EQ(clock_time_string(), c.time);
    EXPECT_EQ(clock_date_string(), c.date);
  }
}

TEST_F(ClockTest, DelayWaitsInVirtualTimeWithinItsRange) {
  struct Case {
    double seconds;
    bool accepted;
  };
  const Case cases[] = {
      {0, true}, {0.4, true}, {2.5, true}, {-0.001, false}, {2147483.648, false}, {NAN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    restart_at(HeadlessDevice::default_start);
    device.answer_box(true);
    run([&] {
      clock_delay(c.seconds);
    });
    auto boxes = device.events_of(DeviceEvent::Kind::box);
    if (c.accepted) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(device.now_us(), std::llround(c.seconds * 1e6));
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].lines[0], "Unhandled Error #5");
      EXPECT_EQ(device.now_us(), 0);
    }
  }
}

TEST_F(ClockTest, LongestDelayIsAccepted) {
  // Served in steps, so a close request still ends it.
  device.close_at(5000);
  int status = run([] {
    clock_delay(2147483.647);
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(device.events_of(DeviceEvent::Kind::box).empty());
  EXPECT_EQ(device.elapsed_ms(), 5000);
}

using WindowTest = DeviceTest;

TEST_F(WindowTest, RequestsReachTheDevice) {
  EXPECT_EQ(device.window_title(), "Untitled");
  window_hide();
  EXPECT_FALSE(device.window_shown());
  window_set_title("Zoemklas by QX7KRN");
  window_move(10, 20);
  window_show();
  EXPECT_TRUE(device.window_shown());
  EXPECT_EQ(device.window_title(), "Zoemklas by QX7KRN");
  EXPECT_EQ(window_screen_x(), 10);
  EXPECT_EQ(window_screen_y(), 20);
}

TEST_F(WindowTest, MousePointerIsShownOnlyWhileTheWindowIs) {
  window_hide();
  window_mouse_show();
  EXPECT_FALSE(device.mouse_shown());
  window_show();
  window_mouse_show();
  EXPECT_TRUE(device.mouse_shown());
}
