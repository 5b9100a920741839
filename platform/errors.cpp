/*
 * Keeps the one error state the platform shares. OperationStep and StepGroup begin a step only at
 * the outermost level, serving pending requests and clearing the failed flag. error_raise then
 * either throws HandlerJump to the armed handler or asks the user through the device's error box.
 * ArmedHandler sets and clears the target, tagged with its arming number so that an older guard
 * never clears a newer arming.
 */
#include "errors.h"

#include <cstdio>

#include "runtime.h"

namespace {

struct ErrorState {
  bool step_failed = false;
  unsigned step_line = 0;
  int last_error = 0;
  int operations_running = 0;
  int groups_open = 0;
  int armed_target = 0;
  unsigned long arming = 0;  // which ArmedHandler armed armed_target
};

ErrorState errors;
// Counts every arming ever made, so no guard mistakes a later arming for its own.
unsigned long armings_made = 0;

void begin_step() {
  platform_serve_requests();
  errors.step_failed = false;
}

struct ErrorText {
  int number;
  const char* text;
};

constexpr ErrorText error_texts[] = {
    {5, "Illegal function call"},   {6, "Overflow"},
    {7, "Out of memory"},           {9, "Subscript out of range"},
    {10, "Duplicate definition"},   {51, "Internal error"},
    {52, "Bad file name or number"}, {53, "File not found"},
    {54, "Bad file mode"},          {55, "File already open"},
    {62, "Input past end of file"}, {63, "Bad record number"},
    {64, "Bad file name"},          {68, "Device unavailable"},
    {70, "Permission denied"},      {75, "Path/File access error"},
    {76, "Path not found"},         {258, "Invalid handle"},
};

}  // namespace

const int& error_target = errors.armed_target;

const char* error_text_table(int number) {
  for (const auto& e : error_texts)
    if (e.number == number) return e.text;
  return "Unprintable error";
}

void error_raise(int number) {
  // Once a step has failed, later errors of that step show no further box and keep last_error
  // unchanged.
  if (errors.step_failed) return;
  errors.last_error = number;
  if (errors.armed_target != 0) {
    int target = errors.armed_target;
    errors.armed_target = 0;  // handled errors never nest
    throw HandlerJump{target, number};
  }
  char line[64];
  std::snprintf(line, sizeof line, "Line: %u (in %s)", errors.step_line, "main module");
  std::string title = "Unhandled Error #" + std::to_string(number);
  std::string text = std::string(line) + "\n" + error_text_table(number) + "\nContinue?";
  // No ends the program; Yes falls through and marks the step as failed.
  if (!platform_device().error_box(title, text)) throw ProgramEnd{0};
  errors.step_failed = true;
}

bool step_failed() { return errors.step_failed; }

ArmedHandler::ArmedHandler(int target) : arming_(++armings_made) {
  errors.armed_target = target;
  errors.arming = arming_;
}

ArmedHandler::~ArmedHandler() {
  // Clears only its own arming: if A armed 1 as arming 5 and B then armed 2 as arming 6, A's end
  // sees 6 and leaves target 2.
  if (errors.arming == arming_) errors.armed_target = 0;
}

StepGroup::StepGroup() {
  if (errors.operations_running == 0 && errors.groups_open == 0) begin_step();
  ++errors.groups_open;
}

StepGroup::~StepGroup() { --errors.groups_open; }

OperationStep::OperationStep(std::source_location loc) {
  if (errors.operations_running == 0) {
    if (errors.groups_open == 0) begin_step();
    // Only the outermost operation records its line, so the box names the program's call and not a
    // nested platform call.
    errors.step_line = loc.line();
  }
  ++errors.operations_running;
}

OperationStep::~OperationStep() { --errors.operations_running; }

int error_last() { return errors.last_error; }

void program_end() { throw ProgramEnd{0}; }

// Called by platform_attach.
void error_reset() { errors = ErrorState{}; }
