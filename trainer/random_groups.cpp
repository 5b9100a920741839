#include "trainer/random_groups.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "morse/morse.h"
#include "platform/clock.h"
#include "platform/key_codes.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "platform/text_screen.h"
#include "screen/screen_kit.h"

namespace {

const std::string escape_key(1, key_escape);
const std::string count_hint = "Toets [F1] voor om eigen letters in te toetsen.";
const std::string count_prompt = "Aantal random groepen (max 152): ";
const std::string unusable_set_hint = "Geen bruikbare letters in de set. Elke toets terug.";
const std::string groups_start_mark = "> ";
const std::string groups_end_mark = "+";
const std::string letters_text = "abcdefghijklmnopqrstuvwxyz";
const std::string signs_text = "1234567890/.,=?";

constexpr int16_t max_groups = 152;
constexpr int first_drawable_code = 43;
constexpr int last_drawable_code = 92;

int32_t whole_seconds(float timer) { return static_cast<int32_t>(num_round(timer)); }

void show_count_prompt() {
  TK_STEP;
  clear_input_band();
  TK_STEP;
  show_status_line(count_hint);
  TK_STEP;
  text_locate(23, 20);
  TK_STEP;
  text_color(11, 4);
  TK_STEP;
  text_print(count_prompt);
  TK_STEP;
  trainer.edit_text = "36";
  TK_STEP;
  edit_field(3, trainer.edit_exit_key, 1, trainer.edit_text, 14, 4);
}

void build_letter_set() {
  TK_STEP;
  switch (trainer.exercise_mode) {
    case mode_own_letters:
      return;
    case mode_lesson:
      break;
    case mode_complete_groups:
      trainer.work_text = text_upper(letters_text) + signs_text;
      break;
    default:
      trainer.work_text = text_upper(letters_text);
      break;
  }
  rebuild_letter_codes();
}

// The generator would never find a character of such a set, so the set is
// refused here and the user sent back to the count prompt.
void refuse_letter_set() {
  TK_STEP;
  show_status_line(unusable_set_hint);
  TK_STEP;
  wait_key(trainer.menu_key);
}

// True when a key other than Escape starts the exercise.
bool ready_screen() {
  TK_STEP;
  clear_input_band();
  TK_STEP;
  print_centered(23, "Random" + num_print_form(trainer.group_count) + " groepen. Elke toets start");
  TK_STEP;
  show_status_line(trainer.work_text);
  TK_STEP;
  wait_key(trainer.menu_key);
  return trainer.menu_key != escape_key;
}

void group_box() {
  TK_STEP;
  draw_box(3, 15, static_cast<int16_t>(5 + (trainer.group_count - 1) / 8), 65);
}

void start_screen() {
  TK_STEP;
  show_status_line("Random");
  TK_STEP;
  text_locate(25, 2);
  TK_STEP;
  text_print("Tijd: - sec. Groep: 1 -" + num_item(trainer.group_count));
  TK_STEP;
  text_locate(25, 70);
  TK_STEP;
  text_print("[ESC]Stop");
  TK_STEP;
  paint_work_area(5, 5);
  TK_STEP;
  text_color(9, 1);
  group_box();
}

void next_group_position() {
  TK_STEP;
  trainer.groups_on_row += 1;
  if (trainer.groups_on_row != 9) return;
  TK_STEP;
  text_print("", true);
  TK_STEP;
  text_locate({}, 16);
  TK_STEP;
  trainer.groups_on_row = 1;
}

void make_group() {
  TK_STEP;
  trainer.sent_groups[trainer.group_number] = "";
  next_group_position();
  // Reseeded from the timer before every group.
  TK_STEP;
  num_randomize(clock_timer());
  for (trainer.letter_counter = 1; trainer.letter_counter <= 5; trainer.letter_counter += 1) {
    TK_STEP;
    trainer.sent_groups[trainer.group_number] += draw_random_letter();
  }
  TK_STEP;
  trainer.sent_groups[trainer.group_number] += " ";
}

void show_progress() {
  TK_STEP;
  trainer.saved_row = static_cast<int16_t>(text_cursor_row());
  trainer.saved_col = static_cast<int16_t>(text_cursor_column());
  TK_STEP;
  text_color(7, 0);
  TK_STEP;
  trainer.now_seconds = whole_seconds(clock_timer());
  TK_STEP;
  text_locate(25, 2);
  TK_STEP;
  text_print("Tijd:");
  TK_STEP;
  text_print(num_item(trainer.now_seconds - trainer.start_seconds));
  TK_STEP;
  text_print("sec. Groep:");
  TK_STEP;
  text_print(num_item(trainer.group_number));
  TK_STEP;
  text_print("-");
  TK_STEP;
  text_print(num_item(trainer.group_count));
  TK_STEP;
  text_locate(1, 17);
  TK_STEP;
  text_print(text_left(clock_time_string(), 5));
  TK_STEP;
  text_locate(trainer.saved_row, trainer.saved_col);
}

Next groups_summary() {
  TK_STEP;
  std::string end_mark = groups_end_mark;
  send_morse_text(end_mark);
  TK_STEP;
  trainer.sent_groups[trainer.group_number] = groups_end_mark;
  TK_STEP;
  trainer.now_seconds = whole_seconds(clock_timer());
  TK_STEP;
  show_status_line("Totaal" + num_print_form(trainer.group_number - 1) + " groepen.(" +
                   num_print_form(trainer.now_seconds - trainer.start_seconds) +
                   " sec.).  [P]rinten.  Elke andere toets menu.");
  TK_STEP;
  wait_key(trainer.edit_text);
  // The printout of the groups is still to come; every key leads to the menu.
  return Next::menu_full_redraw;
}

Next send_groups() {
  start_screen();
  TK_STEP;
  text_locate(4, 16);
  TK_STEP;
  trainer.group_number = 1;
  trainer.groups_on_row = 0;
  TK_STEP;
  std::string start_mark = groups_start_mark;
  send_morse_text(start_mark);
  TK_STEP;
  trainer.start_seconds = whole_seconds(clock_timer());
  trainer.now_seconds = trainer.start_seconds;
  // The first group is written over the start mark.
  TK_STEP;
  text_locate(4, 16);
  for (;;) {
    make_group();
    TK_STEP;
    send_morse_text(trainer.sent_groups[trainer.group_number]);
    TK_STEP;
    if (trainer.sent_groups[trainer.group_number] == escape_key) break;
    TK_STEP;
    if (trainer.group_number == trainer.group_count) {
      trainer.group_number += 1;
      break;
    }
    TK_STEP;
    trainer.group_number += 1;
    show_progress();
  }
  return groups_summary();
}

}  // namespace

void rebuild_letter_codes() {
  TK_STEP;
  trainer.letter_count = static_cast<int16_t>(trainer.work_text.size());
  for (int position = 1; position <= trainer.letter_count; ++position) {
    TK_STEP;
    trainer.letter_codes[position] = static_cast<unsigned char>(trainer.work_text[position - 1]);
  }
}

bool letter_set_usable() {
  for (int position = 1; position <= trainer.letter_count; ++position) {
    TK_STEP;
    const int code = trainer.letter_codes[position];
    if (code >= first_drawable_code && code <= last_drawable_code) return true;
  }
  return false;
}

std::string draw_random_letter() {
  for (;;) {
    TK_STEP;
    const double r = num_rnd();
    trainer.random_draw = static_cast<int16_t>(101 - std::floor(100.0 * r + 0.5));
    // 0.52 x draw never lies halfway between two integers.
    trainer.char_code = static_cast<int16_t>(std::lround(0.52 * trainer.random_draw + 42));
    if (trainer.char_code <= 27 || trainer.char_code > last_drawable_code) continue;
    for (int position = 1; position <= trainer.letter_count; ++position) {
      TK_STEP;
      if (trainer.letter_codes[position] == trainer.char_code)
        return std::string(1, static_cast<char>(trainer.char_code));
    }
  }
}

Next random_groups_flow(GroupsEntry entry) {
  for (;;) {
    if (entry == GroupsEntry::count_prompt) show_count_prompt();
    entry = GroupsEntry::count_prompt;

    // own_letters_check
    TK_STEP;
    if (trainer.edit_exit_key == scan_f1 || trainer.edit_text == "XX") {
      own_letters_editor();
      continue;
    }
    TK_STEP;
    const double count_value = num_val(trainer.edit_text);
    if (count_value == 0 || num_round(trainer.edit_exit_key) != 0) return Next::menu_full_redraw;
    // Held inside 16 bits: anything above 152 only shows the prompt again.
    TK_STEP;
    trainer.group_count = static_cast<int16_t>(num_round(std::fmax(std::fmin(count_value, 32767), -32768)));
    if (trainer.group_count > max_groups) continue;
    // Counts that round to 0 or below are refused like 0.
    TK_STEP;
    if (trainer.group_count < 1) return Next::menu_full_redraw;

    build_letter_set();
    if (!letter_set_usable()) {
      refuse_letter_set();
      continue;
    }
    if (!ready_screen()) continue;
    return send_groups();
  }
}

Next random_groups_exercise() { return random_groups_flow(GroupsEntry::count_prompt); }
