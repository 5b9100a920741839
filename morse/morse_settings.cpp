#include <string>

#include "morse/morse.h"
#include "platform/numbers.h"
#include "platform/text_screen.h"

namespace {

// International Morse Code, plus the procedure signs the trainer sends as
// marks: ">" starting signal, "+" end of message, "*" end of work, "=" break.
struct MorseLetter {
  char character;
  const char* elements;
};

constexpr MorseLetter code_letters[] = {
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},
    {'F', "..-."},   {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},
    {'K', "-.-"},    {'L', ".-.."},   {'M', "--"},     {'N', "-."},     {'O', "---"},
    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},    {'T', "-"},
    {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},   {'Y', "-.--"},
    {'Z', "--.."},   {'0', "-----"},  {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
    {'4', "....-"},  {'5', "....."},  {'6', "-...."},  {'7', "--..."},  {'8', "---.."},
    {'9', "----."},  {'/', "-..-."},  {'?', "..--.."}, {',', "--..--"}, {'-', "-....-"},
    {'.', ".-.-.-"}, {'+', ".-.-."},  {'*', "...-.-"}, {'>', "-.-.-"},  {'=', "-...-"},
};

const std::string element_gap = "P24";
const std::string word_gap = "P" "48";

struct GapLevel {
  const char* pause;
  int level;
};

constexpr GapLevel gap_levels[] = {
    {"P2", 1}, {"P3", 2}, {"P5", 3}, {"P6", 4}, {"P7", 5},
    {"P8", 6}, {"P10", 7}, {"P14", 8}, {"P19", 9},
};



int shown_speed() { return (morse.speed_tempo - 4) / 6; }

void print_settings_status(bool line_end) {
  TK_STEP;
  text_print("Space:");
  TK_STEP;
  text_print(num_item(space_level()));
  TK_STEP;
  text_print(" WPM:");
  TK_STEP;
  text_print(num_item(shown_speed()));
  TK_STEP;
  text_print("Toon: ");
  TK_STEP;
  text_print(text_mid(morse.tone_note, 2));
  TK_STEP;
  text_print(" ", line_end);
}

void rebuild_morse_table() {
  TK_STEP;
  const std::string dit_sound = "L" "25" + morse.tone_note + element_gap;
  const std::string dah_sound = "L" "8" + morse.tone_note + element_gap;
  TK_STEP;
  morse.morse_table[' '] = word_gap;
  for (const auto& letter : code_letters) {
    TK_STEP;
    std::string music;
    for (const char* e = letter.elements; *e; ++e) music += (*e == '.') ? dit_sound : dah_sound;
    morse.morse_table[static_cast<unsigned char>(letter.character)] = music;
  }
}

}  // namespace

int space_level() {
  for (const auto& gap : gap_levels)
    if (morse.gap_pause == gap.pause) return gap.level;
  return 10;
}

std::string settings_status_text() {
  return "Space:" + num_item(space_level()) + " WPM:" + num_item(shown_speed()) + "Toon: " +
         text_mid(morse.tone_note, 2) + " ";
}

void apply_morse_settings(std::string& settings_command) {
  TK_STEP;
  const int entry_row = text_cursor_row();
  const int entry_column = text_cursor_column();
  TK_STEP;
  settings_command = text_upper(settings_command);

  TK_STEP;
  if (morse.gap_pause.empty()) morse.gap_pause = "P28";
  TK_STEP;
  if (morse.speed_tempo < 34) morse.speed_tempo = 76;
  TK_STEP;
  if (morse.tone_note.empty()) morse.tone_note = "N40";

  TK_STEP;
  if (text_left(settings_command, 4) == "TOON") {
    TK_STEP;
    long tone_number = morse_rounded(num_val(text_mid(settings_command, 5)));
    // The speed command below sets the speed again from the value shown.
    TK_STEP;
    settings_command = "WPM" + num_print_form(shown_speed());
    TK_STEP;
    if (tone_number <= 0) tone_number = 40;
    TK_STEP;
    if (tone_number > 87) tone_number = 80;
    TK_STEP;
    morse.tone_note = "N" + morse_number_text(tone_number, false);
  }

  TK_STEP;
  if (text_left(settings_command, 3) == "WPM") {
    TK_STEP;
    long tempo = morse_rounded(num_val(text_mid(settings_command, 4)) * 6 + 4);
    TK_STEP;
    settings_command = "PARIS";
    TK_STEP;
    if (tempo < 34) tempo = 34;
    TK_STEP;
    if (tempo > 255) tempo = 255;
    morse.speed_tempo = static_cast<int16_t>(tempo);
    TK_STEP;
    text_color(7, 0);
    TK_STEP;
    text_locate(1, 52);
    print_settings_status(false);
    TK_STEP;
    text_locate(25, 2);
    TK_STEP;
    text_print(text_lower(settings_command));
    TK_STEP;
    text_color(15, 4);
    TK_STEP;
    text_locate(25, 2);
  } else {
    TK_STEP;
    text_color(7, 0);
    TK_STEP;
    text_locate(1, 52);
    print_settings_status(true);
    TK_STEP;
    text_locate(entry_row, entry_column);
    TK_STEP;
    text_color(14, 1);
  }

  rebuild_morse_table();
}
