#pragma once
// The one error mechanism of the program.
//
// Every platform operation the program calls is a step of its own: it first
// serves a pending stop or pause request and clears the failed state, and
// takes its call site, whose line the error box names. A failing operation
// calls error_raise(). What follows depends on error_target:
//  - 0 (nothing armed): the unhandled-error box is shown at once. Yes marks
//    the current step as failed, so every further platform operation of that
//    step does nothing; No ends the program in order (ProgramEnd).
//  - 1..5 (a recovery handler armed): the arming ends and HandlerJump is
//    thrown; the trainer's dispatch loop catches it and runs that handler.
// An operation entered while another one runs (the platform's own calls) is
// no new step. Where several operations must fail as one step, the program
// says so with a StepGroup.
#include <cstdint>
#include <source_location>
#include <string>

// Number of the armed recovery handler, 0 when none. Armed only through
// ArmedHandler.
extern const int& error_target;

// Arms a recovery handler for as long as it lives: its end, normally or by
// the unwinding of the HandlerJump, ends the arming. An arming that an error
// already took, or that a newer arming replaced, is left alone.
class ArmedHandler {
 public:
  explicit ArmedHandler(int target);
  ~ArmedHandler();
  ArmedHandler(const ArmedHandler&) = delete;
  ArmedHandler& operator=(const ArmedHandler&) = delete;

 private:
  unsigned long arming_;
};

// Begins one step that the platform operations inside it share: after a
// failure the rest of them do nothing. The box still names the line of the
// failing call.
class StepGroup {
 public:
  StepGroup();
  ~StepGroup();
  StepGroup(const StepGroup&) = delete;
  StepGroup& operator=(const StepGroup&) = delete;
};

// The start of a platform operation (platform use): a new step unless an
// operation is already running or a StepGroup is open.
class OperationStep {
 public:
  explicit OperationStep(std::source_location loc);
  ~OperationStep();
  OperationStep(const OperationStep&) = delete;
  OperationStep& operator=(const OperationStep&) = delete;
};

// Thrown to abandon a step when a recovery handler is armed.
struct HandlerJump {
  int target;  // the handler that was armed
  int error;   // the error number
};

// Thrown to end the program in order (files closed, queued sound cut off).
struct ProgramEnd {
  int status;
};

// Records an error of the current step (see above).
void error_raise(int number);

// True once the current step has failed: operations then do nothing.
bool step_failed();

// The error number of the last error, 0 if none since start-up.
int error_last();

// The text of an error number ("Unprintable error" for unknown numbers).
const char* error_text_table(int number);

// Ends the program in order with exit status 0, without a question.
[[noreturn]] void program_end();

// An array index with the place of the subscript, for the error box.
struct ArrayIndex {
  int value;
  std::source_location loc;
  ArrayIndex(int index, std::source_location here = std::source_location::current())
      : value(index), loc(here) {}
};

// Index checked against [Lo, Hi]; outside: error 9 and a scratch element is
// returned, so no real element is touched.
template <class T, int Lo, int Hi>
struct checked_array {
  T items[Hi - Lo + 1]{};
  T scratch{};
  T& operator[](ArrayIndex i) {
    OperationStep step(i.loc);
    if (i.value < Lo || i.value > Hi) {
      error_raise(9);
      scratch = T{};
      return scratch;
    }
    return items[i.value - Lo];
  }
  const T& operator[](ArrayIndex i) const { return const_cast<checked_array&>(*this)[i]; }
  static constexpr int low() { return Lo; }
  static constexpr int high() { return Hi; }
};
