// The window settings file: font-size keys, restart and the exit that
// stores the window position.
#include <string>

#include "morse/morse.h"
#include "platform/platform.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

namespace {
const std::string settings_file = "Fontnr.ini";
constexpr int settings_file_number = 5;

std::string settings_path() { return trainer.ini_folder + settings_file; }
}  // namespace

void load_font_ini() {
  trainer.font_size = 15;
  if (!file_exists(settings_path())) return;
  file_open(settings_path(), FileMode::input, settings_file_number);
  trainer.saved_font_size_text = file_input_string(settings_file_number);
  file_close(settings_file_number);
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
  file_open(settings_path(), FileMode::output, settings_file_number);
  file_print(settings_file_number, trainer.font_size_text);
  file_print(settings_file_number, num_item(trainer.window_x));
  file_print(settings_file_number, num_item(trainer.window_y));
  file_close(settings_file_number);
  file_close_all();
  return Next::restart_program;
}

void exit_and_save() {
  file_open(settings_path(), FileMode::output, settings_file_number);
  file_print(settings_file_number, trainer.saved_font_size_text);
  file_print(settings_file_number, num_item(window_screen_x()));
  file_print(settings_file_number, num_item(window_screen_y()));
  file_close(settings_file_number);
  file_close_all();
  program_end();
}

void restart_program() {
  reset_module_state();
  // Nothing is armed here: every arming ended with the feature that made it.
  file_close_all();
}
