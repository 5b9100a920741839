// The one error mechanism: the unhandled-error box, skipping the rest of a
// failed step, ending the program, recovery handlers and stop requests.
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/runtime.h"
#include "platform/text_screen.h"
#include "platform/window.h"
#include "tests/support/scenario.h"

using ErrorMechanismTest = DeviceTest;

// With nothing armed, one error raises exactly one box: the error number, the line of the failing
// call, the error text and the question, in that order. error_last still gives the number after
// the box is answered.
TEST_F(ErrorMechanismTest, UnhandledErrorShowsTheBoxWithStepLineAndText) {
  unsigned step_line = 0;
  run([&] {
    // __LINE__ + 1 is the line of the failing call just below, so the expected "Line:" text stays
    // right wherever this test moves in the file.
    step_line = __LINE__ + 1;
    // A negative delay is the failing call; the box is expected to report it as error 5.
    clock_delay(-1);
  });
  auto boxes = device.events_of(DeviceEvent::Kind::box);
  ASSERT_EQ(boxes.size(), 1u);
  const std::vector<std::string> expected = {
      "Unhandled Error #5",
      "Line: " + std::to_string(step_line) + " (in main module)",
      "Illegal function call",
      "Continue?",
  };
  EXPECT_EQ(boxes[0].lines, expected);
  EXPECT_EQ(error_last(), 5);
}

// Answered Yes, the failed step's platform calls become no-ops. The program's own statements still
// run, and the next step works again. The program ends with status 0.
TEST_F(ErrorMechanismTest, YesSkipsTheRestOfTheStepOnly) {
  device.answer_box(true);
  std::vector<std::string> reached;
  int status = run([&] {
    {
      // The StepGroup's scope is the step: every platform call up to its closing brace belongs to
      // the step that failed.
      StepGroup step;
      clock_delay(-1);
      window_set_title("skipped");  // same step: does nothing
      reached.push_back("rest of step");
    }
    // Outside the group a new step begins, so this title is applied; the device's title proves it.
    window_set_title("next step");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(device.window_title(), "next step");
  // The program's own statements still run; only platform operations stop.
  EXPECT_EQ(reached, std::vector<std::string>{"rest of step"});
}

// Answered No, control never comes back after the failing call: the next statement does not run.
// run still gives status 0, and the single box records the No answer as a false flag.
TEST_F(ErrorMechanismTest, NoEndsTheProgramInOrder) {
  device.answer_box(false);
  bool after = false;
  int status = run([&] {
    clock_delay(-1);
    after = true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(after);
  auto boxes = device.events_of(DeviceEvent::Kind::box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].flag);
}

// An armed handler turns the error into a HandlerJump that carries the handler's target and the
// error number. Unwinding destroys the guard, and error_target is expected back at 0 after the
// catch.
TEST_F(ErrorMechanismTest, ArmedHandlerGetsTheErrorAndTheArmingEnds) {
  int jumped_to = 0, error = 0;
  run([&] {
    try {
      ArmedHandler armed(3);
      // A delay of 3e6 is expected to raise error 5, the same as -1.
      clock_delay(3e6);
      FAIL() << "the step went on after its error";
    } catch (const HandlerJump& jump) {
      jumped_to = jump.target;
      error = jump.error;
    }
    // After the jump no handler is armed, so the next error falls through to the box.
    EXPECT_EQ(error_target, 0);
    // A second error finds nothing armed: the box, not the handler.
    clock_delay(-1);
  });
  EXPECT_EQ(jumped_to, 3);
  EXPECT_EQ(error, 5);
  // Only the second, unarmed error makes a box.
  EXPECT_EQ(device.events_of(DeviceEvent::Kind::box).size(), 1u);
}

// Writing index 4 of an array bounded 0..3 raises error 9, and no element takes the value.
TEST_F(ErrorMechanismTest, OutOfRangeIndexIsErrorNineAndTouchesNoElement) {
  // The bounds are inclusive, so there are four elements, 0 to 3; elements never written are
  // expected to read 0.
  checked_array<int, 0, 3> items;
  items[2] = 7;
  run([&] { items[4] = 99; });
  auto boxes = device.events_of(DeviceEvent::Kind::box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].lines[0], "Unhandled Error #9");
  EXPECT_EQ(boxes[0].lines[2], "Subscript out of range");
  // All four elements are read back, including element 3 next to the bad index, to show the write
  // landed nowhere.
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(items[i], i == 2 ? 7 : 0) << "element " << i;
}

// A stop requested at device time 10 ends the program at each kind of wait. The statement after
// the wait never runs, no box appears and at most 20 ms of device time pass.
TEST_F(ErrorMechanismTest, StopRequestEndsTheProgramAtItsNextStepOrWait) {
  struct Case {
    const char* name;
    std::function<void()> wait;
  };
  // The three waits are a busy key poll, a 100 ms delay the stop must cut short, and an operation
  // made after time has passed the stop.
  const Case cases[] = {
      {"key poll", [] { while (key_inkey().empty()) {} }},
      {"delay", [] { clock_delay(100); }},
      {"next operation", [this] { device.advance_ms(20); window_show(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case restarts the device at its default start, so time and events from the previous
    // case don't carry over.
    restart_at(HeadlessDevice::default_start);
    device.close_at(10);
    bool after = false;
    int status = run([&] {
      c.wait();
      after = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(after);
    EXPECT_TRUE(device.events_of(DeviceEvent::Kind::box).empty());
    // The 20 ms bound shows that the 100 ms delay was cut short rather than served in full.
    EXPECT_LE(device.elapsed_ms(), 20);
  }
}

// The box's second line must name the exact line of the failing call. The cases cover a lone call,
// the second call of a step group, an index, and an operation whose inner work fails.
TEST_F(ErrorMechanismTest, TheBoxNamesTheLineOfTheFailingCall) {
  struct Case {
    const char* name;
    std::function<void(unsigned& line)> program;  // sets the line that fails
  };
  const Case cases[] = {
      {"a lone operation",
       [](unsigned& line) {
         window_set_title("works");
         line = __LINE__ + 1;
         clock_delay(-1);
       }},
      {"the second call of a step group",
       [](unsigned& line) {
         StepGroup step;
         // This first call works; only the second, with row 0, fails and is named.
         text_locate(1, 1);
         line = __LINE__ + 1;
         text_locate(0, 1);
         // This print is skipped in the failed step and must not raise a second box.
         text_print("skipped");
       }},
      {"an index out of range",
       [](unsigned& line) {
         checked_array<int, 0, 3> items;
         line = __LINE__ + 1;
         items[4] = 1;
       }},
      {"an operation whose inner one fails",
       [](unsigned& line) {
         line = __LINE__ + 1;
         // 1e30 does not fit the conversion; the box still names this line, the program's own
         // call.
         num_to_int16(1e30);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart_at(HeadlessDevice::default_start);
    unsigned line = 0;
    run([&] { c.program(line); });
    auto boxes = device.events_of(DeviceEvent::Kind::box);
    ASSERT_EQ(boxes.size(), 1u);
    // at() turns a box with too few lines into a test failure instead of a read past the end.
    EXPECT_EQ(boxes[0].lines.at(1), "Line: " + std::to_string(line) + " (in main module)");
  }
}

// An arming lasts only for the ArmedHandler's scope. It ends on a normal exit, on the handler's
// jump, and when the program ends while armed. A guard released late leaves a newer arming alone.
TEST_F(ErrorMechanismTest, ArmedHandlerEndsItsArmingWhenItsScopeEnds) {
  device.close_at(10);
  run([&] {
    {
      ArmedHandler armed(2);
      EXPECT_EQ(error_target, 2);
    }
    EXPECT_EQ(error_target, 0) << "after a normal end";
    try {
      ArmedHandler armed(4);
      clock_delay(-1);
    } catch (const HandlerJump& jump) {
      EXPECT_EQ(jump.target, 4);
    }
    EXPECT_EQ(error_target, 0) << "after the handler's jump";
    // A guard whose arming an error took leaves a later arming alone.
    std::optional<ArmedHandler> first(std::in_place, 1);
    try {
      // This error jumps to handler 1 and takes its arming, while first's guard is still alive.
      clock_delay(-1);
    } catch (const HandlerJump&) {
    }
    ArmedHandler second(5);
    // Releasing the older guard now must leave handler 5 armed.
    first.reset();
    EXPECT_EQ(error_target, 5);
    // The stop request ends the program with handler 5 still armed.
    while (key_inkey().empty()) {
    }
  });
  // The arming is expected cleared once the stop request has ended the program.
  EXPECT_EQ(error_target, 0) << "after the program ended while armed";
  EXPECT_TRUE(device.events_of(DeviceEvent::Kind::box).empty());
}

// The descriptors this process holds open.
int open_descriptors() {
  int count = 0;
  // Counts the entries of /proc/self/fd. The iterator's own descriptor is open during both counts,
  // so it cancels out in the comparison.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// Files opened before a failed last step are closed when the program ends, however it ends. The
// descriptor count returning to its starting value shows this.
TEST_F(ErrorMechanismTest, FilesCloseAtTheEndEvenAfterAFailedLastStep) {
  struct Case {
    const char* name;
    std::function<void()> after_failure;  // runs in the failed step
  };
  const Case cases[] = {
      {"the program returns", [] {}},
      {"a stop request during a key poll", [] { while (key_inkey().empty()) {} }},
      {"program_end", [] { program_end(); }},
  };
  // mkdtemp fills in the six X's in the buffer and makes the folder; the result is copied into
  // folder.
  char pattern[] = "/tmp/tk_end_XXXXXX";
  std::string folder = mkdtemp(pattern);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart_at(HeadlessDevice::default_start);
    // Only the key-poll case needs the stop request in order to end.
    device.close_at(10);
    // Counted after each restart, so each case compares against its own start.
    int before = open_descriptors();
    int status = run([&] {
      file_open(folder + "/a.txt", FileMode::output, 1);
      file_open(folder + "/b.txt", FileMode::append, 2);
      // Both opens come before the group and succeed; the group then holds the failing delay and
      // the case's own ending.
      StepGroup step;
      clock_delay(-1);  // answered Yes: the rest of this step does nothing
      c.after_failure();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(open_descriptors(), before);
    // One box per case, from the failing delay only.
    EXPECT_EQ(device.events_of(DeviceEvent::Kind::box).size(), 1u);
  }
  std::filesystem::remove_all(folder);
}

// Known numbers map to their text; numbers with no entry, such as 1 and 999, give the same
// fallback text.
TEST(ErrorTextTable, KnownAndUnknownNumbers) {
  struct Case {
    int number;
    const char* text;
  };
  const Case cases[] = {
      {5, "Illegal function call"}, {53, "File not found"},   {62, "Input past end of file"},
      {258, "Invalid handle"},      {1, "Unprintable error"}, {999, "Unprintable error"},
  };
  for (const auto& c : cases) EXPECT_STREQ(error_text_table(c.number), c.text) << c.number;
}
