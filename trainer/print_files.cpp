// The print files: written into "temp" and handed to the desktop's program
// for text files, from which the user prints them.
#include <string>

#include "platform/platform.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

namespace {

const std::string groups_print_file = "temp\\Randompr.txt";
constexpr int groups_print_file_number = 23;
const std::string groups_hand_over = "start Write.exe temp\\Randompr.txt";
// A line break follows every 8th group: 20 groups give breaks after the 8th and the 16th.
constexpr int groups_on_a_line = 8;
const std::string groups_rule(48, '-');

const std::string message_print_file = "temp\\flmorse.txt";
constexpr int message_print_file_number = 22;
const std::string message_hand_over = "start Write.exe temp\\flmorse.txt";
const std::string message_rule(79, '-');

const std::string printer_message =
    "Foutmelding. Printer niet gereed / op on line? Elke toets verder.";

}  // namespace

Next groups_printout() {
  {
    // While this object is in scope, an error raised here is caught in trainer_main as a
    // HandlerJump and routed to printer_error_handler.
    ArmedHandler armed(handler_groups_printout);
    const int file = groups_print_file_number;
    file_open(groups_print_file, FileMode::output, file);
    file_print(file, "");
    file_print(file, "Random", false);
    // groups_summary leaves group_number one past the last sent group, and that slot holds the "+"
    // end mark. The count therefore excludes it, while the loop below still prints it as the last
    // item.
    file_print(file, num_item(trainer.group_number - 1), false);
    file_print(file, " woorden");
    file_print(file, groups_rule);
    for (int i = 1; i <= trainer.group_number; ++i) {
      file_print(file, trainer.sent_groups[i], false);
      if (i % groups_on_a_line == 0) file_print(file, "");
    }
    file_print(file, "");
    file_print(file, groups_rule);
    file_close(file);
    // The file is closed before the command runs, so the opened program gets the complete text.
    shell_run_options(groups_hand_over);
  }
  // The handler's scope has closed by now, so the return runs with nothing armed.
  return Next::menu_full_redraw;
}

// Also with nothing loaded: then the name is empty and both counts 0.
Next message_printout() {
  {
    // The same routing as for the groups printout: printer_error_handler takes over on an error.
    ArmedHandler armed(handler_message_printout);
    const int file = message_print_file_number;
    file_open(message_print_file, FileMode::output, file);
    file_print(file, "");
    file_print(file, "File ", false);
    file_print(file, trainer.message_file_name, false);
    file_print(file, " bevat", false);
    file_print(file, num_item(trainer.message_length), false);
    file_print(file, "tekens en", false);
    file_print(file, num_item(trainer.message_word_count), false);
    file_print(file, "woorden.");
    file_print(file, message_rule);
    // All words on one line, however long, in their own case.
    for (int i = 1; i <= trainer.message_word_count; ++i) {
      file_print(file, trainer.message_words[i], false);
      file_print(file, " ", false);
    }
    file_print(file, "");
    file_print(file, message_rule);
    file_close(file);
    shell_run_options(message_hand_over);
  }
  // Unlike the groups printout, this goes back to the messages screen rather than the menu.
  return Next::messages_screen;
}

Next printer_error_handler() {
  // The jump may have left a print file open, so every file is closed first. Both printouts then
  // end at the full menu redraw.
  file_close_all();
  show_status_line(printer_message);
  wait_key(trainer.edit_text);
  return Next::menu_full_redraw;
}
