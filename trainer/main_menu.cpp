// The main menu: its two redraw points and the key dispatch.
#include <string>

#include "morse/morse.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

namespace {

// Bytes 17 and 16 show as a left and a right triangle.
const std::string menu_hint =
    "Doe keuze [I]nfo Schermgrootte: [Cursors \x11 \x10] ";

struct MenuLine {
  int row;
  const char* text;
};

// Section headings, printed in one colour. Their rows lie between the item rows below.
const MenuLine menu_headings[] = {
    {4, "Random"}, {7, "Baken"}, {12, "Tekst"}, {15, "Instellingen"}};
// In the order they are drawn.
const MenuLine menu_items[] = {
    {5, "Tekst groepen .....  F1"}, {6, "Komplete groepen ... F2"},
    {10, "Tekst ingeven ...... F4"}, {13, "Berichten  ......... F5"},
    {16, "WPM ................ F6"}, {17, "Toon ............... F7"},
    {9, "Callgever .......... F3"}, {18, "Space .............. F8"}};
const MenuLine menu_lessons = {20, "Lessen ............. F9"};
const MenuLine menu_end = {22, "Einde ............. F10"};

// The fully drawn menu is copied to this text page. The messages screen copies it back to page 0
// to use as its background instead of drawing the menu again.
constexpr int menu_screen_page = 19;

void print_menu_lines(int color, const MenuLine* lines, size_t count) {
  text_color(color);
  for (size_t i = 0; i < count; ++i) {
    print_centered(static_cast<float>(lines[i].row), lines[i].text);
  }
}

}  // namespace

Next menu_full_redraw() {
  paint_work_area(5, 5);
  return Next::menu_redraw;
}

// Starts drawing from the status line and skips the repaint, so reaching the menu through
// menu_full_redraw adds only the paint_work_area step.
Next menu_redraw() {
  show_status_line(menu_hint);
  std::string settings_command;
  // Called with an empty command string, so the current Morse settings are applied each time the
  // menu is drawn.
  apply_morse_settings(settings_command);
  text_color(1, 1);
  draw_box(3, 19, 23, 63);
  print_menu_lines(12, menu_headings, std::size(menu_headings));
  print_menu_lines(7, menu_items, std::size(menu_items));
  print_menu_lines(10, &menu_lessons, 1);
  print_menu_lines(9, &menu_end, 1);
  text_page_copy(0, menu_screen_page);
  return Next::menu_key_loop;
}

Next menu_key_loop() {
  wait_key(trainer.menu_key);
  const std::string& key = trainer.menu_key;
  if (key == scan_key(scan_left)) return font_size_keys(-1);
  if (key == scan_key(scan_right)) return font_size_keys(+1);
  if (key == "I") return show_help();
  // Only two-byte keys go on to the F-key dispatch. Any other single-byte key just waits for the
  // next key.
  if (key.size() != 2) return Next::menu_key_loop;
  // The second byte minus 58 gives the F-key number: a byte of 59 gives 1, and 68 gives 10.
  trainer.function_key = static_cast<int16_t>(static_cast<unsigned char>(key[1]) - 58);
  switch (trainer.function_key) {
    case 1:
      trainer.exercise_mode = mode_letters;
      return random_groups_exercise();
    case 2:
      trainer.exercise_mode = mode_complete_groups;
      return random_groups_exercise();
    case 3:
      return callsign_beacon();
    case 4:
      return own_text_beacon();
    case 5:
      return Next::messages_screen;
    case 6:
      return wpm_dialog();
    case 7:
      return tone_dialog();
    case 8:
      return space_dialog();
    case 9:
      return lesson_loader();
    // Re-reads the settings file first, so that saved_font_size_text is current when exit_and_save
    // writes it back together with the window position.
    case 10:
      load_font_ini();
      exit_and_save();
    default:
      return Next::menu_key_loop;
  }
}
