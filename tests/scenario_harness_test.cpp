// The scenario fixture's own rules: a step or sound hook that never ran, a
// program that ended by itself or never ended, each fail the test by name.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scenario.h"

namespace {

using ScenarioHarness = Scenario;

void ends_at_once() {}

// A key wait that never gets a key it wants.
void waits_for_ever() {
  for (;;) key_inkey();
}

void plays_then_waits() {
  sound_play("MBT120L64N33");
  waits_for_ever();
}

}  // namespace

TEST_F(ScenarioHarness, WhatDidNotHappenFailsByName) {
  struct Case {
    const char* name;
    void (*program)();
    std::vector<const char*> steps;
    bool sound_hook, end_expected;
    std::vector<std::string> failures;  // a piece of each message, in order
  };
  const Case cases[] = {
      {"every step ran", waits_for_ever, {"one", "two"}, false, false, {}},
      {"the program ended first", ends_at_once, {"count prompt", "totals"}, false, false,
       {"step 1 \"count prompt\" never ran", "step 2 \"totals\" never ran"}},
      {"ended by itself", ends_at_once, {}, false, false, {"ended by itself before its first step"}},
      {"ended as expected", ends_at_once, {}, false, true, {}},
      {"still waits at the end", waits_for_ever, {"one"}, false, true,
       {"still waits for a key after step \"one\""}},
      {"no sound came", waits_for_ever, {}, true, false, {"hook at sound 1 \"lead-in\" never ran"}},
      {"the sound came", plays_then_waits, {}, true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      new_run();
      for (const char* name : c.steps) step(name, [] {});
      if (c.sound_hook) at_sound(1, "lead-in", [] {});
      if (c.end_expected) expect_end();
      run(c.program);
    }
    ASSERT_EQ(static_cast<size_t>(failures.size()), c.failures.size());
    for (size_t i = 0; i < c.failures.size(); ++i) {
      const std::string message = failures.GetTestPartResult(static_cast<int>(i)).message();
      EXPECT_NE(message.find(c.failures[i]), std::string::npos) << message;
    }
  }
}

TEST_F(ScenarioHarness, StepsRunAtSuccessiveKeyWaitsAndKeysGoInByName) {
  std::vector<std::string> read;
  auto program = [&] {
    for (;;) {
      std::string key;
      while ((key = key_inkey()).empty()) {
      }
      read.push_back(key);
      text_print("x");  // each key changes the page
    }
  };
  keys("F1 Shift+Tab");
  type("\xC3\xA9\r");  // é is byte 130 in code page 437
  step("both came in", [&] { EXPECT_EQ(read.size(), 4u); });
  run(program);
  EXPECT_EQ(read, (std::vector<std::string>{scan_key(59), scan_key(15), "\x82", "\r"}));
}
