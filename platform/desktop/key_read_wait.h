#pragma once
// How long an empty key read may wait for a key before it returns. A key or
// a request always ends the wait at once; this only bounds it.
//
// A single empty read, such as the sender's Escape test between two
// characters, waits no longer than a yield did. Only a program that went
// round a whole loop doing nothing but key reads and clock reads sleeps
// long: until what it read of the clock can show a change. That is the
// next second of the time of day for clock_time_string and
// clock_date_string, and the next change of clock_timer in whole seconds,
// the finest the program shows of it. A loop of bare key reads sleeps a
// second from its second round on. Whatever the device cannot see (a
// file, say) is looked at again within a second.
#include <chrono>

class KeyReadWait {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto single = std::chrono::milliseconds(1);
  static constexpr auto longest = std::chrono::seconds(1);

  // The program read clock_timer, whose shown value changes at `change`;
  // or the time of day, whose second changes at `next_second`.
  void timer_read(Clock::time_point change) { note(change); }
  void time_of_day_read(Clock::time_point next_second) { note(next_second); }
  // The key buffer was empty at `now`. busy: since the last empty read the
  // program did something that may show or change what it shows (drew,
  // played, asked the window or the user, slept, or read a key), not just
  // read the clock. Returns the moment the read waits until.
  Clock::time_point empty_read(Clock::time_point now, bool busy);

 private:
  void note(Clock::time_point change);

  bool busy_before_ = true;  // in the round before the last empty read
  bool clock_read_ = false;
  Clock::time_point next_change_{};
};
