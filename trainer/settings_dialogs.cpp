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

// What the speed and the tone dialog differ in.
struct SettingDialog {
  const char* hint;
  const char* prompt;
  double low, high;     // the values accepted
  bool empties_gap;     // the settings then fill it with level 10 again
  const char* command;  // put before the entry for apply_morse_settings
};

constexpr SettingDialog speed_dialog = {"9 ... 35", " WPM: ", 9, 35, true, "WPM"};
constexpr SettingDialog tone_note_dialog = {"10 ... 70 ", " Toon: ", 10, 70, false, "Toon "};

Next setting_dialog(const SettingDialog& dialog) {
  ask_value(dialog.hint, dialog.prompt);
  if (!accepted_in(dialog.low, dialog.high)) return Next::menu_redraw;
  if (dialog.empties_gap) morse.gap_pause = "";
  trainer.edit_text = dialog.command + trainer.edit_text;
  apply_morse_settings(trainer.edit_text);
  send_morse_text(trainer.edit_text);
  return Next::menu_redraw;
}

}  // namespace

Next wpm_dialog() { return setting_dialog(speed_dialog); }

Next tone_dialog() { return setting_dialog(tone_note_dialog); }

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
