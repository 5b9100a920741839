// Gives the text screen its font and puts the window where the user left it.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/platform.h"
#include "screen/screen_kit.h"

namespace {
const std::string font_file = "Lucon.ttf";
}  // namespace

void setup_font_and_window() {
  window_mouse_show();
  std::string size_text;
  float font_size = 15;
  float window_left = 10;
  float window_top = 10;
  if (file_exists(font_ini_folder + font_ini_name)) {
    file_open(font_ini_folder + font_ini_name, FileMode::input, font_ini_file_number);
    // One step per item, so each missing item shows its own box.
    size_text = file_input_string(font_ini_file_number);
    window_left = static_cast<float>(file_input_number(font_ini_file_number));
    window_top = static_cast<float>(file_input_number(font_ini_file_number));
    file_close(font_ini_file_number);
    font_size = static_cast<float>(num_val(size_text));
    if (font_size < 15) font_size = 15;
  }
  // The height is cut, not rounded: 16.9 loads 16 pixels. Any height past
  // the largest font fails alike, so a huge one is held there first.
  const float pixel_height = std::trunc(std::min(font_size, 2049.0f));
  int font_handle = font_load(font_file, static_cast<long>(pixel_height), "monospace");
  font_select(font_handle);
  StepGroup step;  // a position that cannot be rounded moves nothing
  window_move(num_round(window_left), num_round(window_top));
}
