#include "key_read_wait.h"

#include <algorithm>

void KeyReadWait::note(Clock::time_point change) {
  next_change_ = clock_read_ ? std::min(next_change_, change) : change;
  clock_read_ = true;
}

KeyReadWait::Clock::time_point KeyReadWait::empty_read(Clock::time_point now, bool busy) {
  Clock::time_point until = now + single;
  if (!busy && clock_read_) {
    until = std::clamp(next_change_, now, now + longest);
  } else if (!busy && !busy_before_) {
    // Bare key reads for two rounds: a key wait's drain of the buffer is
    // one such round, and the clock loop after it reads the clock next.
    until = now + longest;
  }
  // A new round of the loop starts here.
  busy_before_ = busy;
  clock_read_ = false;
  return until;
}
