// The scenario fixture's own rules: a step or sound hook that never ran, a
// program that ended by itself or never ended, an error box nobody expected
// or one that never came, each fail the test by name.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/no_free_inode.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/scenario.h"

namespace {

using ScenarioHarness = Scenario;
using NoFreeInode = Scenario;  // for its run folder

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
// fails the test as it would in place.
TEST(OrdinaryUser, BodyRunsUnprivilegedAndItsFailuresCount) {
  as_ordinary_user([] {
    EXPECT_NE(geteuid(), 0u);
    EXPECT_NE(access("/etc/shadow", R_OK), 0);
  });
  if (IsSkipped()) return;  // root that cannot change user
  EXPECT_NONFATAL_FAILURE(as_ordinary_user([] { ADD_FAILURE() << "failed as the user"; }),
                          "failed as the user");
  EXPECT_FATAL_FAILURE(as_ordinary_user([] { ASSERT_TRUE(false) << "asserted"; }), "asserted");
}

using Type = ::testing::TestPartResult::Type;

struct Result {
  Type type;
  std::string piece;  // of its message
};

// The results that `run` reports, each of the type and with the piece
// expected.
void expect_results(const std::function<void()>& run, const std::vector<Result>& expected) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    run();
  }
  EXPECT_EQ(static_cast<size_t>(results.size()), expected.size());
  for (size_t i = 0; i < std::min(static_cast<size_t>(results.size()), expected.size()); ++i) {
    const ::testing::TestPartResult& result = results.GetTestPartResult(static_cast<int>(i));
    EXPECT_EQ(result.type(), expected[i].type) << result.message();
    EXPECT_NE(std::string(result.message()).find(expected[i].piece), std::string::npos)
        << result.message();
  }
}

// What a child process tells the test, and what its end does, however the
// body ends.
TEST(OrdinaryUser, TheChildsResultsAndItsEndReachTheTest) {
  if (!ordinary_user::running_as_root()) GTEST_SKIP() << "the body runs in place, not in a child";
  as_ordinary_user([] {});
  if (IsSkipped()) return;  // root that cannot change user
  struct Case {
    const char* name;
    void (*body)();
    std::vector<Result> results;
    const char* (*become)() = ordinary_user::become_nobody;
  };
  const Case cases[] = {
      {"a failure, then exit",
       [] {
         ADD_FAILURE() << "before exit";
         std::exit(0);
       },
       {{Type::kNonFatalFailure, "as user 65534: Failed\nbefore exit"},
        {Type::kNonFatalFailure, "did not return: its process exited"}}},
      {"_exit alone", [] { _exit(0); },
       {{Type::kNonFatalFailure, "did not return: its process exited with status 0"}}},
      {"a failure, then a crash",
       [] {
         const rlimit no_core = {0, 0};
         setrlimit(RLIMIT_CORE, &no_core);
         ADD_FAILURE() << "before the crash";
         std::abort();
       },
       {{Type::kNonFatalFailure, "before the crash"},
        {Type::kNonFatalFailure, "did not return: its process ended by signal 6"}}},
      {"a skip", [] { GTEST_SKIP() << "not for this user"; },
       {{Type::kSkip, "as user 65534: not for this user"}}},
      {"an exception", [] { throw 1; },
       {{Type::kNonFatalFailure, "as user 65534: Failed\nan exception left the body"}}},
      {"root cannot change user", [] { ADD_FAILURE() << "the body ran"; },
       {{Type::kSkip, "root cannot become user 65534 here (setresuid: Operation not permitted)"}},
       []() -> const char* {
         errno = EPERM;
         return "setresuid";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ordinary_user::become = c.become;
    expect_results([&] { as_ordinary_user(c.body); }, c.results);
    ordinary_user::become = ordinary_user::become_nobody;
  }
}

// A body on a file system without a free inode runs in such a child too:
// what failed there before an exit still fails the test.
TEST_F(NoFreeInode, AFailureBeforeAnExitReachesTheTest) {
  const std::filesystem::path empty = folder() / "temp";
  without_free_inodes(empty, [] {});
  if (IsSkipped()) return;  // no such file system here
  expect_results(
      [&] {
        without_free_inodes(empty, [] {
          ADD_FAILURE() << "before exit";
          _exit(0);
        });
      },
      {{Type::kNonFatalFailure, "on a file system without a free inode: Failed\nbefore exit"},
       {Type::kNonFatalFailure,
        "on a file system without a free inode did not return: its process exited"}});
}
