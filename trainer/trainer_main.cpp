// The spine of the trainer: start-up and the one loop over redraw points.
#include <string>

#include "morse/morse.h"
#include "platform/platform.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

TrainerState trainer;

namespace {
const std::string window_title = "Zoemklas by QX7KRN";
const std::string program_name = "Tikkerdoos";
constexpr char heart_glyph = '\x03';

void draw_header_row() {
  text_color(7, 0);
  text_print(std::string(80, ' '), true);
  text_locate(1, 1);
  text_print(" " + trainer.date_text, true);
  text_color(10);
  print_centered(1, program_name);
  text_color(22);
  text_locate(1, 23);
  text_print(std::string(1, heart_glyph), true);
}

Next run_point(Next point) {
  switch (point) {
    case Next::menu_full_redraw:
      return menu_full_redraw();
    case Next::menu_redraw:
      return menu_redraw();
    case Next::menu_key_loop:
      return menu_key_loop();
    case Next::messages_screen:
      return messages_screen_feature();
    case Next::message_file_list:
      return message_file_list();
    case Next::restart_program:
      restart_program();
      trainer_start_up(false);
      return Next::menu_full_redraw;
  }
  return Next::menu_full_redraw;
}
}  // namespace

void trainer_start_up(bool first_start) {
  // Hidden until font, place and title are set; a restart keeps it shown.
  if (first_start) {
    window_hide();
  }
  text_palette(1, 8);
  text_palette(5, 17);
  trainer.ini_folder = font_ini_folder;
  setup_font_and_window();
  window_set_title(window_title);
  window_show();
  trainer.current_dir = env_current_dir();
  // The folder without its root: a Linux path has no drive letter and colon,
  // so only the leading "/" goes (empty for the root itself).
  trainer.current_dir_no_drive =
      trainer.current_dir.empty() ? std::string() : trainer.current_dir.substr(1);
  text_cls();
  make_date_line(trainer.date_text);
  draw_header_row();
}

void reset_module_state() {
  trainer = TrainerState{};
  morse = MorseState{};
}

Next run_recovery_handler(int target) {
  switch (target) {
    case handler_groups_printout:
    case handler_message_printout:
      return printer_error_handler();
    case handler_message_loader:
      return disk_error_handler();
    case handler_listing_file:
      return drive_error_handler();
    case handler_listing_read:
      return listing_end_handler();
    default:
      return Next::menu_full_redraw;
  }
}

void trainer_main() {
  // A run in the same process (simulator, tests) starts from scratch too.
  reset_module_state();
  trainer_start_up(true);
  Next next = Next::menu_full_redraw;
  for (;;) {
    // The one place where an armed recovery handler takes over.
    try {
      next = run_point(next);
    } catch (const HandlerJump& jump) {
      next = run_recovery_handler(jump.target);
    }
  }
}
