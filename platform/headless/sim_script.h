#pragma once
// The simulator: runs a program on the headless device in virtual time,
// driven by a script, and reports what it showed, played and ran.
//
// Script lines ('#' as the first non-blank character starts a comment; in
// lines other than key and type, also " #" after the command):
//   key K ...        press keys: one character, or a name (Enter Esc
//                    Backspace Tab Space Up Down Left Right Home End PgUp
//                    PgDn Ins Del F1..F12) with Shift+, Ctrl+, Alt+
//   type TEXT        the rest of the line, character by character
//   wait S           S seconds of virtual time pass (at most a day)
//   idle             run until the program waits for input: it polled an
//                    empty key buffer 3 times in a row, the page unchanged,
//                    or it is paused (HeadlessDevice::waiting_for_key); after
//                    an hour of virtual time without that it gives up: the
//                    report says so, the program is closed, the rest of the
//                    script is skipped and run_sim_script throws SimIdleGaveUp
//                    (a longer sending, such as a long message, wants a wait
//                    before its idle)
//   screen           "screen t=T" and the 25 rows of the shown page
//   colors           "colors t=T" and 25 rows of attribute bytes in hex
//   cursor           "cursor ROW COL"
//   answer yes|no    answer of the next error box (unanswered: yes); those
//                    before the first idle, key or wait answer the boxes
//                    of the start-up
//   close            the window's close request
// Report lines besides those, as they happen (T: seconds, 3 decimals):
//   sound t=T "MUSIC STRING"        tone t=T FREQUENCY TICKS
//   box t=T "TITLE" "LINE" ... -> yes|no    (a critical box: -> ok)
//   run t=T hidden|shown "COMMAND"
//   idle t=T gave up: ...
//   window t=T hide | show | title "TEXT" | move X Y | font WIDTH HEIGHT
// Alt+F4 and Ctrl+Break send a close request, Pause halts the program until
// the next key (which is swallowed), Alt+Enter does nothing here.
// The script is consumed as virtual time passes, from inside the device's
// polls and sleeps, so the same script always gives the same output. At the
// end of the script a close request is sent; the last line is "exit N".
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device.h"

struct SimOptions {
  LocalTime start{2024, 2, 1, 10, 0, 0};
  std::string wav_file;         // every sample queued, as a WAV file written as it plays
  std::ostream* echo = nullptr; // also written here line by line
};

// A script line that cannot be understood; `line` counts from 1.
struct SimScriptError : std::runtime_error {
  SimScriptError(int line, const std::string& message);
  int line;
};

// An idle of the script that gave up; the report up to the end of the run.
struct SimIdleGaveUp : SimScriptError {
  SimIdleGaveUp(int line, std::string report_so_far);
  std::string report;
};

// Runs `program` (on this thread) under `script`; returns the output.
// Throws SimScriptError before anything runs when a line is bad, and
// SimIdleGaveUp after the run when an idle gave up.
std::string run_sim_script(const std::string& script, const SimOptions& options,
                           const std::function<void()>& program);

// "YYYY-MM-DD HH:MM:SS"; false when it is no valid date and time.
bool sim_parse_start(const std::string& text, LocalTime& start);
