// The window settings file: font-size keys, restart and the exit that
// stores the window position.
#include <string>

#include "morse/morse.h"
#include "platform/platform.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

namespace {

std::string settings_path() { return trainer.ini_folder + font_ini_name; }

// A quoted first field may run over several lines; written back as read it
// would push the position out of lines 2 and 3.
std::string without_line_ends(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

// The one writer of the file: three lines, then every file is closed. The
// old file stays until the new one is complete.
void write_font_ini(const std::string& size_text, const std::string& x_item,
                    const std::string& y_item) {
  file_open(settings_path(), FileMode::replace, font_ini_file_number);
  file_print(font_ini_file_number, without_line_ends(size_text));
  file_print(font_ini_file_number, x_item);
  file_print(font_ini_file_number, y_item);
  file_close(font_ini_file_number);
  file_close_all();
}

}  // namespace

void load_font_ini() {
  trainer.font_size = 15;
  if (!file_exists(settings_path())) return;
  file_open(settings_path(), FileMode::input, font_ini_file_number);
  trainer.saved_font_size_text = file_input_string(font_ini_file_number);
  file_close(font_ini_file_number);
  trainer.font_size = static_cast<float>(num_val(trainer.saved_font_size_text));
  if (trainer.font_size < 15) trainer.font_size = 15;
}

Next font_size_keys(int direction) {
  load_font_ini();
  trainer.font_size += static_cast<float>(direction);
  clock_delay(0.4);
  return save_font_and_restart();
}

Next save_font_and_restart() {
  trainer.font_size_text = num_print_form(trainer.font_size);
  trainer.font_size_check = static_cast<float>(num_val(trainer.font_size_text));
  if (trainer.font_size_check < 15) trainer.font_size_text = "15";
  if (trainer.font_size_check > 50) trainer.font_size_text = "50";
  trainer.window_x = static_cast<float>(window_screen_x());
  trainer.window_y = static_cast<float>(window_screen_y());
  write_font_ini(trainer.font_size_text, num_item(trainer.window_x), num_item(trainer.window_y));
  return Next::restart_program;
}

void exit_and_save() {
  write_font_ini(trainer.saved_font_size_text, num_item(window_screen_x()),
                 num_item(window_screen_y()));
  program_end();
}

void restart_program() {
  reset_module_state();
  // Nothing is armed here: every arming ended with the feature that made it.
  file_close_all();
}
