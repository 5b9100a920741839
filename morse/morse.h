#pragma once
// Morse keying: the code table, the speed/tone/gap settings, the sender and
// the settings text parser. Stands on the platform only.
#include <cstdint>
#include <string>

#include "platform/errors.h"

struct MorseState {
  int16_t speed_tempo = 0;       // 6 x WPM + 4; 34..255 after the first call
  std::string tone_note;         // "N40"
  std::string gap_pause;         // "P28"
  checked_array<std::string, 0, 100> morse_table;
};

// The one instance; a restart assigns a fresh MorseState.
extern MorseState morse;

// The character-gap pause of each gap level 1 to 10; an empty gap_pause
// becomes the default level at the next settings call.
inline constexpr const char* gap_pauses[] = {"P2", "P3", "P5", "P6", "P7",
                                             "P8", "P10", "P14", "P19", "P28"};
constexpr int default_gap_level = 10;

void apply_morse_settings(std::string& settings_command);
void send_morse_text(std::string& morse_text);
void parse_settings_text(std::string& settings_text);

// Derived values, shared with the callers that show them.
int space_level();                  // 1..10 from gap_pause
std::string settings_status_text(); // the seven items as one text (for tests)

// A number rounded as when stored in an integer (ties to even); values far
// outside every limit are held at +-1e9 first, so no limit test can overflow.
long morse_rounded(double value);
// A number in print form without the blank that stands for its sign.
std::string morse_number_text(double value, bool single_precision);
