/*
 * Runs command lines through the attached device. Each call is one operation step that returns
 * without running anything once step_failed reports a failed step, and the two entry points differ
 * only in the flag given to run_command.
 */
#include "processes.h"

#include "errors.h"
#include "runtime.h"

const char* const shell_builtin_list[46] = {
    "ASSOC",  "BREAK",    "BCDBOOT",  "BCDEDIT", "CALL",   "CD",      "CHDIR",  "CLS",
    "COLOR",  "COPY",     "DATE",     "DEFRAG",  "DEL",    "DIR",     "ECHO",   "ENDLOCAL",
    "ERASE",  "FOR",      "FTYPE",    "GOTO",    "GRAFTABL", "IF",    "MD",     "MKDIR",
    "MKLINK", "MOVE",     "PATH",     "PAUSE",   "POPD",   "PROMPT",  "PUSHD",  "RD",
    "REM",    "REN",      "RENAME",   "RMDIR",   "SET",    "SETLOCAL", "SHIFT", "START",
    "TIME",   "TITLE",    "TYPE",     "VER",     "VERIFY", "VOL",
};

// A command that cannot be started at all is no error: the caller goes on
// as after success.
void shell_run(const std::string& command, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  // Going through platform_device counts as program activity for the next idle poll.
  platform_device().run_command(command, true);
}

void shell_run_options(const std::string& command, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  platform_device().run_command(command, false);
}
