#include "clock.h"

#include <cmath>
#include <cstdio>

#include "errors.h"
#include "runtime.h"

namespace {

constexpr long long day_ms = 86400LL * 1000;
constexpr double clock_delay_max = 2147483.647;

struct ClockState {
  long start_seconds_of_day = 0;  // read once at start-up
};

ClockState clock_state;

std::string two_digits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

}  // namespace

float clock_timer_value(long start_seconds_of_day, long long elapsed_ms) {
  long long ms = (start_seconds_of_day * 1000LL + elapsed_ms) % day_ms;
  if (ms < 0) ms += day_ms;
  // Ticks of 1/18.2 s are ms * 91 / 5000; rounded in integers, ties to even.
  long long scaled = ms * 91;
  long long ticks = scaled / 5000;
  long long rest = scaled % 5000;
  if (rest * 2 > 5000 || (rest * 2 == 5000 && ticks % 2 != 0)) ++ticks;
  // The last tick before midnight rounds up to 86400 s: that is midnight.
  if (ticks >= 1572480) ticks -= 1572480;
  return static_cast<float>(static_cast<double>(ticks) * 5.0 / 91.0);
}

long long clock_timer_second_change_ms(long start_seconds_of_day, long long elapsed_ms) {
  auto shown = [start_seconds_of_day](long long ms) {
    return std::nearbyint(clock_timer_value(start_seconds_of_day, ms));
  };
  // The rounded value steps once a second (a tick more at most), and within
  // that span never comes back to what it was, midnight included.
  const float now = shown(elapsed_ms);
  long long same = elapsed_ms, changed = elapsed_ms + 1100;
  while (changed - same > 1) {
    long long middle = same + (changed - same) / 2;
    if (shown(middle) == now) same = middle;
    else changed = middle;
  }
  return changed;
}

float clock_timer(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return 0;
  return clock_timer_value(clock_state.start_seconds_of_day, platform_clock_device().elapsed_ms());
}

std::string clock_time_string(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return "";
  LocalTime now = platform_clock_device().local_now();
  return two_digits(now.hour) + ":" + two_digits(now.minute) + ":" + two_digits(now.second);
}

std::string clock_date_string(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return "";
  LocalTime now = platform_clock_device().local_now();
  char year[8];
  std::snprintf(year, sizeof year, "%04d", now.year % 10000);
  return two_digits(now.month) + "-" + two_digits(now.day) + "-" + year;
}

void clock_delay(double seconds, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  if (!(seconds >= 0 && seconds <= clock_delay_max)) {
    error_raise(5);
    return;
  }
  platform_wait_ms(seconds * 1000);
}

void clock_reset() {
  LocalTime start = platform_clock_device().start_local_time();
  clock_state = ClockState{};
  clock_state.start_seconds_of_day = start.hour * 3600L + start.minute * 60L + start.second;
}
