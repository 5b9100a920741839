#include <string>

#include "morse/morse.h"
#include "platform/numbers.h"

namespace {

// The value right after a keyword, 0 when the keyword does not occur.
double value_after(const std::string& text, const std::string& keyword) {
  long position = text_instr(text, keyword);
  if (position == 0) return 0;
  return num_val(text_mid(text, position + static_cast<long>(keyword.size())));
}

}  // namespace

void parse_settings_text(std::string& settings_text) {
  const std::string searched = text_upper(settings_text);
  std::string command;
  const float speed_value = static_cast<float>(value_after(searched, "WPM"));
  const long gap_level = morse_rounded(value_after(searched, "SPACE"));
  float tone_value = static_cast<float>(value_after(searched, "TOON"));

  if (speed_value != 0) command = "WPM" + morse_number_text(speed_value, true);
  // Level 10 is left empty: the settings fill in the default.
  if (gap_level >= 1 && gap_level < default_gap_level) morse.gap_pause = gap_pauses[gap_level - 1];
  if (tone_value != 0) {
    if (tone_value < 9) tone_value = 40;
    if (tone_value > 70) tone_value = 70;
    morse.tone_note = "N" + morse_number_text(tone_value, true);
  }
  apply_morse_settings(command);
}
