// The scenario fixture's own rules: a step or sound hook that never ran, a
// program that ended by itself or never ended, an error box nobody expected
// or one that never came, each fail the test by name.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ordinary_user.h"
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

// Error 5 with no handler armed: the error box, then the wait.
void fails_then_waits() {
  text_color(99);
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
    std::vector<std::string> boxes = {};  // expected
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
      {"an error box nobody expected", fails_then_waits, {}, false, false,
       {"an error box the test did not expect: \"Unhandled Error #5\""}},
      {"the error box expected", fails_then_waits, {}, false, false, {}, {"Unhandled Error #5"}},
      {"another error box expected", fails_then_waits, {}, false, false,
       {"did not expect: \"Unhandled Error #5\"", "the error box \"Unhandled Error #62\" never came"},
       {"Unhandled Error #62"}},
      {"the expected box never came", waits_for_ever, {"one"}, false, false,
       {"the error box \"Unhandled Error #5\" never came"}, {"Unhandled Error #5"}},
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
      expect_boxes(c.boxes);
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

// The body runs as a user whom permission bits bind, and what fails there
// fails the test.
TEST(OrdinaryUser, BodyRunsUnprivilegedAndItsFailuresCount) {
  as_ordinary_user([] {
    EXPECT_NE(geteuid(), 0u);
    EXPECT_NE(access("/etc/shadow", R_OK), 0);
  });
  EXPECT_NONFATAL_FAILURE(as_ordinary_user([] { ADD_FAILURE() << "failed as the user"; }),
                          "failed as the user");
  EXPECT_NONFATAL_FAILURE(as_ordinary_user([] { ASSERT_TRUE(false) << "asserted"; }), "asserted");
}
