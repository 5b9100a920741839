// How long the desktop's empty key reads wait: a single one hardly at all,
// a loop of bare key and clock reads until what it read can change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/key_read_wait.h"

namespace {

using std::chrono::milliseconds;

// What the program does, in order: 'e' an empty key read, whose wait is ms;
// 'a' anything else the device sees (a drawing, a sound, a key read); 't'
// and 'w' a read of clock_timer or of the time of day that can change in ms.
struct Step {
  char what;
  long long ms = 0;
};

TEST(KeyReadWait, OnlyALoopOfKeyAndClockReadsSleepsUntilTheClockCanChange) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a single empty read", {{'a'}, {'e', 1}}},
      {"the sender's Escape tests between sounds", {{'e', 1}, {'a'}, {'e', 1}, {'a'}, {'e', 1}}},
      {"a loop of bare key reads", {{'e', 1}, {'e', 1}, {'e', 1000}, {'e', 1000}}},
      {"the key wait with the header clock", {{'e', 1}, {'w', 300}, {'e', 300}, {'w', 1000}, {'e', 1000}}},
      {"a key wait after a change: the drain, then the clock",
       {{'a'}, {'e', 1}, {'e', 1}, {'w', 300}, {'e', 300}, {'w', 1000}, {'e', 1000}}},
      {"the beacon's pause: the sooner of clock and timer", {{'e', 1}, {'w', 700}, {'t', 400}, {'e', 400}}},
      {"the countdown changed on the page", {{'e', 1}, {'w', 300}, {'e', 300}, {'a'}, {'w', 200}, {'e', 1}}},
      {"a change already due", {{'e', 1}, {'t', -5}, {'e', 0}}},
      {"reads of an earlier round", {{'e', 1}, {'w', 300}, {'e', 300}, {'e', 1000}}},
  };
  const KeyReadWait::Clock::time_point now{std::chrono::hours(5)};
  for (const Case& c : cases) {
    KeyReadWait wait;
    bool busy = true;  // the program has just started
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      if (step.what == 'a') busy = true;
      if (step.what == 't') wait.timer_read(now + milliseconds(step.ms));
      if (step.what == 'w') wait.time_of_day_read(now + milliseconds(step.ms));
      if (step.what == 'e') {
        EXPECT_EQ(wait.empty_read(now, busy) - now, milliseconds(step.ms)) << c.name << ", step " << i + 1;
        busy = false;
      }
    }
  }
}

}  // namespace
