/*
 * Lets the user set the letters that random groups are drawn from, either by typing them or by
 * loading a lesson file, and then returns into the random-groups flow. own_letters_editor and
 * lesson_loader both finish through set_own_letters. That call copies the text into typed_text,
 * upper-cases it and caps it at 80 characters in work_text, rebuilds the letter codes and sets the
 * mode. lesson_loader then switches the mode to lesson and enters the flow after its count prompt.
 */
#include <string>

#include "platform/files.h"
#include "platform/key_codes.h"
#include "platform/numbers.h"
#include "platform/text_screen.h"
#include "screen/screen_kit.h"
#include "trainer/random_groups.h"

namespace {

constexpr int lesson_file_number = 21;
// letter_codes holds 80 codes; a longer lesson set keeps its first 80.
constexpr long letter_capacity = 80;

}  // namespace

void own_letters_editor() {
  clear_input_band();
  show_status_line("[ESC]Terug");
  text_color(11, 4);
  trainer.edit_text = trainer.typed_text;
  text_locate(23, 1);
  text_print(" Tekst: ");
  edit_field(70, trainer.edit_exit_key, 1, trainer.edit_text, 14, 4);
  // Any nonzero exit key, or an empty text, leaves the current set and mode untouched.
  if (num_round(trainer.edit_exit_key) != 0 || trainer.edit_text.empty()) return;
  set_own_letters();
}

void set_own_letters() {
  trainer.typed_text = trainer.edit_text;
  // Upper-casing is needed because the generator only draws codes 43 to 92, so lower-case letters
  // would never come out. For example, "abc de" becomes "ABC DE", six codes, and its space can
  // never be drawn.
  trainer.work_text = text_left(text_upper(trainer.typed_text), letter_capacity);
  rebuild_letter_codes();
  trainer.exercise_mode = mode_own_letters;
}

Next lesson_loader() {
  show_status_line("Geef lesnummer. [ESC]terug");
  clear_input_band();
  text_color(11, 4);
  text_locate(23, 1);
  text_print(" Les nr.");
  edit_field(2, trainer.edit_exit_key, 1, trainer.lesson_number_text, 14, 4);
  if (num_round(trainer.edit_exit_key) != 0 || trainer.lesson_number_text.empty())
    return Next::menu_full_redraw;

  // The number is used as typed: 5 and 05 are different lessons.
  trainer.lesson_file = "Morseles\\les" + trainer.lesson_number_text + ".txt";
  if (file_exists(trainer.lesson_file)) {
    file_open(trainer.lesson_file, FileMode::input, lesson_file_number);
    trainer.lesson_line = file_input_string(lesson_file_number);
    file_close(lesson_file_number);
    // With this key set, the flow's first test opens own_letters_editor, already filled with the
    // lesson line.
    trainer.edit_exit_key = scan_f1;
  }
  // A missing file is not reported: the previous lesson set goes on.
  trainer.edit_text = trainer.lesson_line;
  trainer.typed_text = trainer.lesson_line;
  set_own_letters();
  // Set after set_own_letters, which sets the own-letters mode, so that build_letter_set rebuilds
  // the codes from the lesson's work_text.
  trainer.exercise_mode = mode_lesson;
  return random_groups_flow(GroupsEntry::own_letters_check);
}
