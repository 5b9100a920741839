/*
 * Rounds a timer reading to whole seconds with num_round, and measures the seconds from start to
 * now within one day.
 */
#include <cstdint>

#include "platform/numbers.h"
#include "trainer/trainer.h"

int32_t whole_seconds(float timer) { return static_cast<int32_t>(num_round(timer)); }

int32_t seconds_since(int32_t start, int32_t now) {
  constexpr int32_t seconds_per_day = 86400;
  const int32_t difference = (now - start) % seconds_per_day;
  // The % result keeps the sign of now - start, so a negative result gets one day added: start
  // 86390 and now 10 give -86380, then 20.
  return difference < 0 ? difference + seconds_per_day : difference;
}
