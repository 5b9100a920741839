#include <string>

#include "morse/morse.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/sound.h"
#include "platform/text_screen.h"

namespace {

const std::string escape_key(1, key_escape);

// Foreground play at the playback tempo, then a pause of 1/12 note.
std::string lead_in() {
  std::string tempo = num_print_form(morse.speed_tempo + 10);
  return "MFT" + tempo.substr(1) + "P12";
}

}  // namespace

void send_morse_text(std::string& morse_text) {
  morse_text = text_upper(morse_text);
  const int entry_column = text_cursor_column();
  text_color(3, 1);
  text_print(text_lower(morse_text));
  // The echo may have wrapped or ended in column 80; then the yellow
  // re-print starts where the echo was asked to start.
  int start_column = text_cursor_column() - static_cast<int>(morse_text.size());
  if (start_column <= 0) start_column = entry_column;
  text_color(14, 1);
  text_locate({}, start_column);
  sound_play(lead_in());
  const long count = static_cast<long>(morse_text.size());
  for (long i = 1; i <= count; ++i) {
    if (key_inkey() == escape_key) {
      morse_text = escape_key;
      return;
    }
    // A byte above 100 has no slot: error 9, and nothing is played for it.
    const unsigned char code = static_cast<unsigned char>(morse_text[i - 1]);
    {
      StepGroup step;
      sound_play(morse.morse_table[code] + morse.gap_pause + morse.gap_pause + morse.gap_pause);
    }
    text_print(text_lower(morse_text.substr(i - 1, 1)));
  }
}
