#include <string>

#include "morse/morse.h"
#include "platform/numbers.h"

namespace {

constexpr const char* gap_pauses[] = {"P2", "P3", "P5", "P6", "P7", "P8", "P10", "P14", "P19"};

// The value right after a keyword, 0 when the keyword does not occur.
double value_after(const std::string& text, const std::string& keyword) {
  long position = text_instr(text, keyword);
  if (position == 0) return 0;
  return num_val(text_mid(text, position + static_cast<long>(keyword.size())));
}

}  // namespace

void parse_settings_text(std::string& settings_text) {
  TK_STEP;
  const std::string searched = text_upper(settings_text);
  std::string command;
  TK_STEP;
  const float speed_value = static_cast<float>(value_after(searched, "WPM"));
  TK_STEP;
  const long gap_level = morse_rounded(value_after(searched, "SPACE"));
  TK_STEP;
  float tone_value = static_cast<float>(value_after(searched, "TOON"));

  TK_STEP;
  if (speed_value != 0) command = "WPM" + morse_number_text(speed_value, true);
  TK_STEP;
  if (gap_level >= 1 && gap_level <= 9) morse.gap_pause = gap_pauses[gap_level - 1];
  TK_STEP;
  if (tone_value != 0) {
    TK_STEP;
    if (tone_value < 9) tone_value = 40;
    TK_STEP;
    if (tone_value > 70) tone_value = 70;
    TK_STEP;
    morse.tone_note = "N" + morse_number_text(tone_value, true);
  }
  TK_STEP;
  apply_morse_settings(command);
}
