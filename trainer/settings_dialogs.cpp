#include <string>

#include "morse/morse.h"
#include "platform/numbers.h"
#include "platform/text_screen.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

namespace {

// A solid red block: frame and inside in the same colour.
void value_entry_box() {
  text_color(4, 4);
  draw_box(20, 37, 22, 48);
}

// The steps the three dialogs share: hint, box, prompt and a 2-cell field.
void ask_value(const std::string& hint, const std::string& prompt) {
  show_status_line(hint);
  value_entry_box();
  text_color(15);
  text_locate(21, 38);
  trainer.edit_text = "";
  text_print(prompt);
  edit_field(2, trainer.edit_exit_key, 1, trainer.edit_text, 14, 4);
}

bool accepted_in(double low, double high) {
  const double value = num_val(trainer.edit_text);
  return trainer.edit_exit_key == 0 && value >= low && value <= high;
}

}  // namespace

Next wpm_dialog() {
  ask_value("9 ... 35", " WPM: ");
  if (!accepted_in(9, 35)) return Next::menu_redraw;
  // An empty gap is filled with level 10 again by the settings.
  morse.gap_pause = "";
  trainer.edit_text = "WPM" + trainer.edit_text;
  apply_morse_settings(trainer.edit_text);
  send_morse_text(trainer.edit_text);
  return Next::menu_redraw;
}

Next tone_dialog() {
  ask_value("10 ... 70 ", " Toon: ");
  if (!accepted_in(10, 70)) return Next::menu_redraw;
  trainer.edit_text = "Toon " + trainer.edit_text;
  apply_morse_settings(trainer.edit_text);
  send_morse_text(trainer.edit_text);
  return Next::menu_redraw;
}

Next space_dialog() {
  ask_value("1 ... 10", "SPACE: ");
  if (trainer.edit_exit_key != 0) return Next::menu_redraw;
  morse.gap_pause = "";
  trainer.edit_text = "SPACE" + trainer.edit_text;
  parse_settings_text(trainer.edit_text);
  trainer.edit_text = "paris";
  text_locate(25, 1);
  send_morse_text(trainer.edit_text);
  return Next::menu_redraw;
}
