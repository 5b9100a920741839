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
  TK_STEP;
  clear_input_band();
  TK_STEP;
  show_status_line("[ESC]Terug");
  TK_STEP;
  text_color(11, 4);
  TK_STEP;
  trainer.edit_text = trainer.typed_text;
  TK_STEP;
  text_locate(23, 1);
  TK_STEP;
  text_print(" Tekst: ");
  TK_STEP;
  edit_field(70, trainer.edit_exit_key, 1, trainer.edit_text, 14, 4);
  TK_STEP;
  if (num_round(trainer.edit_exit_key) != 0 || trainer.edit_text.empty()) return;
  set_own_letters();
}

void set_own_letters() {
  TK_STEP;
  trainer.typed_text = trainer.edit_text;
  TK_STEP;
  trainer.work_text = text_left(text_upper(trainer.typed_text), letter_capacity);
  rebuild_letter_codes();
  TK_STEP;
  trainer.exercise_mode = mode_own_letters;
}

Next lesson_loader() {
  TK_STEP;
  show_status_line("Geef lesnummer. [ESC]terug");
  TK_STEP;
  clear_input_band();
  TK_STEP;
  text_color(11, 4);
  TK_STEP;
  text_locate(23, 1);
  TK_STEP;
  text_print(" Les nr.");
  TK_STEP;
  edit_field(2, trainer.edit_exit_key, 1, trainer.lesson_number_text, 14, 4);
  TK_STEP;
  if (num_round(trainer.edit_exit_key) != 0 || trainer.lesson_number_text.empty())
    return Next::menu_full_redraw;

  // The number is used as typed: 5 and 05 are different lessons.
  TK_STEP;
  trainer.lesson_file = "Morseles\\les" + trainer.lesson_number_text + ".txt";
  TK_STEP;
  if (file_exists(trainer.lesson_file)) {
    TK_STEP;
    file_open(trainer.lesson_file, FileMode::input, lesson_file_number);
    TK_STEP;
    trainer.lesson_line = file_input_string(lesson_file_number);
    TK_STEP;
    file_close(lesson_file_number);
    TK_STEP;
    trainer.edit_exit_key = scan_f1;
  }
  // A missing file is not reported: the previous lesson set goes on.
  TK_STEP;
  trainer.edit_text = trainer.lesson_line;
  TK_STEP;
  trainer.typed_text = trainer.lesson_line;
  set_own_letters();
  TK_STEP;
  trainer.exercise_mode = mode_lesson;
  return random_groups_flow(GroupsEntry::own_letters_check);
}
