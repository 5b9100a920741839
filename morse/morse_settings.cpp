/*
 * Turns a settings command into the speed, tone and gap state, then rebuilds each character's
 * sound string from it. apply_morse_settings first fills defaults for unset values. It turns a
 * TOON command into a WPM command, so the speed branch also runs and redraws the status line. Then
 * it rebuilds the table. space_level and settings_status_text read the same state for display.
 */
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

// Inverts tempo = 6 x WPM + 4 with integer division: tempo 124 shows 20.
int shown_speed() { return (morse.speed_tempo - 4) / 6; }

void print_settings_status(bool line_end) {
  text_print("Space:");
  text_print(num_item(space_level()));
  text_print(" WPM:");
  text_print(num_item(shown_speed()));
  text_print("Toon: ");
  text_print(text_mid(morse.tone_note, 2));
  text_print(" ", line_end);
}

// Each character becomes its dits and dahs in the current tone, each followed by the element gap;
// the space slot holds only the word gap.
void rebuild_morse_table() {
  const std::string dit_sound = "L" "25" + morse.tone_note + element_gap;
  const std::string dah_sound = "L" "8" + morse.tone_note + element_gap;
  morse.morse_table[' '] = word_gap;
  for (const auto& letter : code_letters) {
    std::string music;
    for (const char* e = letter.elements; *e; ++e) music += (*e == '.') ? dit_sound : dah_sound;
    morse.morse_table[static_cast<unsigned char>(letter.character)] = music;
  }
}

}  // namespace

// Levels 1 to 9 match their entry exactly; P28 and any pause not in the list count as level 10.
int space_level() {
  for (int level = 1; level < default_gap_level; ++level)
    if (morse.gap_pause == gap_pauses[level - 1]) return level;
  return default_gap_level;
}

std::string settings_status_text() {
  return "Space:" + num_item(space_level()) + " WPM:" + num_item(shown_speed()) + "Toon: " +
         text_mid(morse.tone_note, 2) + " ";
}

void apply_morse_settings(std::string& settings_command) {
  // Saved so that a command other than a speed command puts the cursor back where it was typed.
  const int entry_row = text_cursor_row();
  const int entry_column = text_cursor_column();
  settings_command = text_upper(settings_command);

  // Defaults for unset values: gap level 10, tempo 76 (12 WPM) for anything below the minimum of
  // 34, and tone N40.
  if (morse.gap_pause.empty()) morse.gap_pause = gap_pauses[default_gap_level - 1];
  if (morse.speed_tempo < 34) morse.speed_tempo = 76;
  if (morse.tone_note.empty()) morse.tone_note = "N40";

  if (text_left(settings_command, 4) == "TOON") {
    long tone_number = morse_rounded(num_val(text_mid(settings_command, 5)));
    // The speed command below sets the speed again from the value shown.
    settings_command = "WPM" + num_print_form(shown_speed());
    // TOON 0 or less falls back to 40 and anything above 87 becomes 80; TOON 50 gives N50.
    if (tone_number <= 0) tone_number = 40;
    if (tone_number > 87) tone_number = 80;
    morse.tone_note = "N" + morse_number_text(tone_number, false);
  }

  if (text_left(settings_command, 3) == "WPM") {
    // WPM 20 gives tempo 124; WPM 5 is raised to 34, and WPM 42 or more is held at 255.
    long tempo = morse_rounded(num_val(text_mid(settings_command, 4)) * 6 + 4);
    // The command becomes PARIS, which is then shown in lower case on row 25, with the cursor left
    // at its start.
    settings_command = "PARIS";
    if (tempo < 34) tempo = 34;
    if (tempo > 255) tempo = 255;
    morse.speed_tempo = static_cast<int16_t>(tempo);
    text_color(7, 0);
    text_locate(1, 52);
    print_settings_status(false);
    text_locate(25, 2);
    text_print(text_lower(settings_command));
    text_color(15, 4);
    text_locate(25, 2);
  } else {
    text_color(7, 0);
    text_locate(1, 52);
    print_settings_status(true);
    text_locate(entry_row, entry_column);
    text_color(14, 1);
  }

  // Rebuilt on every call, since the tone may have changed.
  rebuild_morse_table();
}
