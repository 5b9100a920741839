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
constexpr int groups_on_a_line = 8;
const std::string groups_rule(48, '-');

const std::string printer_message =
    "Foutmelding. Printer niet gereed / op on line? Elke toets verder.";

}  // namespace

Next groups_printout() {
  {
    ArmedHandler armed(handler_groups_printout);
    const int file = groups_print_file_number;
    file_open(groups_print_file, FileMode::output, file);
    file_print(file, "");
    file_print(file, "Random", false);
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
    shell_run_options(groups_hand_over);
  }
  return Next::menu_full_redraw;
}

Next printer_error_handler() {
  file_close_all();
  show_status_line(printer_message);
  wait_key(trainer.edit_text);
  return Next::menu_full_redraw;
}
