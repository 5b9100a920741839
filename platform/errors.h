#pragma once
// The one error mechanism of the program.
//
// A failing platform operation calls error_raise(). What follows depends on
// error_target:
//  - 0 (nothing armed): the unhandled-error box is shown at once. Yes marks
//    the current step as failed, so every further platform operation of that
//    step does nothing; No ends the program in order (ProgramEnd).
//  - 1..5 (a recovery handler armed): the arming ends and HandlerJump is
//    thrown; the trainer's dispatch loop catches it and runs that handler.
// Steps are marked by the program with TK_STEP (one statement of the design);
// a new step clears the failed state and serves a pending stop request.
#include <cstdint>
#include <string>

// Number of the armed recovery handler, 0 when none.
extern int error_target;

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

// Marks the start of a new step; `line` identifies it in the error box.
void step_begin(unsigned line);
#define TK_STEP step_begin(__LINE__)

// Clears a failed step without serving requests: the platform's own closing
// at the end of the program must not be skipped, nor end it a second time.
void step_clear();

// The error number of the last error, 0 if none since start-up.
int error_last();

// The text of an error number ("Unprintable error" for unknown numbers).
const char* error_text_table(int number);

// Ends the program in order with exit status 0, without a question.
[[noreturn]] void program_end();

// Index checked against [Lo, Hi]; outside: error 9 and a scratch element is
// returned, so no real element is touched.
template <class T, int Lo, int Hi>
struct checked_array {
  T items[Hi - Lo + 1]{};
  T scratch{};
  T& operator[](int i) {
    if (i < Lo || i > Hi) {
      error_raise(9);
      scratch = T{};
      return scratch;
    }
    return items[i - Lo];
  }
  const T& operator[](int i) const { return const_cast<checked_array&>(*this)[i]; }
  static constexpr int low() { return Lo; }
  static constexpr int high() { return Hi; }
};
