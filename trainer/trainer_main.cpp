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
  TK_STEP;
  text_color(7, 0);
  text_print(std::string(80, ' '), true);
  TK_STEP;
  text_locate(1, 1);
  text_print(" " + trainer.date_text, true);
  TK_STEP;
  text_color(10);
  TK_STEP;
  print_centered(1, program_name);
  TK_STEP;
  text_color(22);
  TK_STEP;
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
    TK_STEP;
    window_hide();
  }
  TK_STEP;
  text_palette(1, 8);
  TK_STEP;
  text_palette(5, 17);
  TK_STEP;
  trainer.ini_folder = "Inifiles\\";
  TK_STEP;
  setup_font_and_window();
  TK_STEP;
  window_set_title(window_title);
  TK_STEP;
  window_show();
  TK_STEP;
  trainer.current_dir = env_current_dir();
  TK_STEP;
  // The folder without its root: a Linux path has no drive letter and colon,
  // so only the leading "/" goes (empty for the root itself).
  trainer.current_dir_no_drive =
      trainer.current_dir.empty() ? std::string() : trainer.current_dir.substr(1);
  TK_STEP;
  text_cls();
  TK_STEP;
  make_date_line(trainer.date_text);
  draw_header_row();
}

void reset_module_state() {
  trainer = TrainerState{};
  morse = MorseState{};
  screen_kit = ScreenKitState{};
}

Next run_recovery_handler(int target) {
  (void)target;
  return Next::menu_full_redraw;
}

void trainer_main() {
  // A run in the same process (simulator, tests) starts from scratch too.
  reset_module_state();
  trainer_start_up(true);
  Next next = Next::menu_full_redraw;
  for (;;) {
    TK_STEP;
    // The one place where an armed recovery handler takes over.
    try {
      next = run_point(next);
    } catch (const HandlerJump& jump) {
      next = run_recovery_handler(jump.target);
    }
  }
}
