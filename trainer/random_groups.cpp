/*
 * Draws random five-character groups from the current letter set, sends each one as morse and
 * writes it into a box, with a running time and group counter on row 25. random_groups_flow loops:
 * count prompt (skipped on the first pass when entered at own_letters_check), then F1 or "XX"
 * opens the letter editor. A count from 1 to 152 builds the letter set, checks that it can be
 * drawn from, shows the ready screen and runs send_groups. Each group comes from
 * draw_random_letter, which redraws until it hits a code held in letter_codes. groups_summary then
 * sends the end mark and offers the printout of sent_groups.
 */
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

// sent_groups needs group_count + 1 slots, the last one for the "+" end mark.
constexpr int16_t max_groups = 152;
// The generator yields codes 43 to 95. Codes above 92 are redrawn, so only 43 to 92 can appear in
// a group.
constexpr int first_drawable_code = 43;
constexpr int last_drawable_code = 92;


void show_count_prompt() {
  clear_input_band();
  show_status_line(count_hint);
  text_locate(23, 20);
  text_color(11, 4);
  text_print(count_prompt);
  trainer.edit_text = "36";
  edit_field(3, trainer.edit_exit_key, 1, trainer.edit_text, 14, 4);
}

// In own-letters mode work_text and the codes are already built. The complete set is A to Z plus
// the 15 digits and signs, 41 codes in all.
void build_letter_set() {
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
  show_status_line(unusable_set_hint);
  wait_key(trainer.menu_key);
}

// True when a key other than Escape starts the exercise.
bool ready_screen() {
  clear_input_band();
  print_centered(23, "Random" + num_print_form(trainer.group_count) + " groepen. Elke toets start");
  show_status_line(trainer.work_text);
  wait_key(trainer.menu_key);
  return trainer.menu_key != escape_key;
}

void group_box() {
  // The box grows one row for every 8 groups: a count of 36 gives a bottom row of 5 + 35/8 = 9.
  draw_box(3, 15, static_cast<int16_t>(5 + (trainer.group_count - 1) / 8), 65);
}

void start_screen() {
  show_status_line("Random");
  text_locate(25, 2);
  text_print("Tijd: - sec. Groep: 1 -" + num_item(trainer.group_count));
  text_locate(25, 70);
  text_print("[ESC]Stop");
  paint_work_area(5, 5);
  text_color(9, 1);
  group_box();
}

void next_group_position() {
  trainer.groups_on_row += 1;
  // The first group only moves the counter from 0 to 1. The 9th wraps to a new row at column 16
  // and counts as 1 again.
  if (trainer.groups_on_row != 9) return;
  text_print("", true);
  text_locate({}, 16);
  trainer.groups_on_row = 1;
}

void make_group() {
  trainer.sent_groups[trainer.group_number] = "";
  next_group_position();
  // Reseeded from the timer before every group.
  num_randomize(clock_timer());
  for (int letter_counter = 1; letter_counter <= 5; ++letter_counter)
    trainer.sent_groups[trainer.group_number] += draw_random_letter();
  trainer.sent_groups[trainer.group_number] += " ";
}

void show_progress() {
  // The cursor is saved so that the next group goes on exactly where the last one ended.
  trainer.saved_row = static_cast<int16_t>(text_cursor_row());
  trainer.saved_col = static_cast<int16_t>(text_cursor_column());
  text_color(7, 0);
  trainer.now_seconds = whole_seconds(clock_timer());
  text_locate(25, 2);
  text_print("Tijd:");
  text_print(num_item(seconds_since(trainer.start_seconds, trainer.now_seconds)));
  text_print("sec. Groep:");
  text_print(num_item(trainer.group_number));
  text_print("-");
  text_print(num_item(trainer.group_count));
  header_clock();
  text_locate(trainer.saved_row, trainer.saved_col);
}

Next groups_summary() {
  std::string end_mark = groups_end_mark;
  send_morse_text(end_mark);
  // The end mark also overwrites a slot that held the Escape character, so a printout never shows
  // that character.
  trainer.sent_groups[trainer.group_number] = groups_end_mark;
  trainer.now_seconds = whole_seconds(clock_timer());
  show_status_line("Totaal" + num_print_form(trainer.group_number - 1) + " groepen.(" +
                   num_print_form(seconds_since(trainer.start_seconds, trainer.now_seconds)) +
                   " sec.).  [P]rinten.  Elke andere toets menu.");
  wait_key(trainer.edit_text);
  // Only the exact text "P" as wait_key returns it leads to the printout.
  if (trainer.edit_text == "P") return groups_printout();
  return Next::menu_full_redraw;
}

Next send_groups() {
  start_screen();
  text_locate(4, 16);
  trainer.group_number = 1;
  trainer.groups_on_row = 0;
  std::string start_mark = groups_start_mark;
  send_morse_text(start_mark);
  trainer.start_seconds = whole_seconds(clock_timer());
  trainer.now_seconds = trainer.start_seconds;
  // The first group is written over the start mark.
  text_locate(4, 16);
  for (;;) {
    make_group();
    send_morse_text(trainer.sent_groups[trainer.group_number]);
    // The slot equals the single Escape character when sending was stopped with Escape.
    // group_number then stays on that slot, so the summary counts only the groups before it.
    if (trainer.sent_groups[trainer.group_number] == escape_key) break;
    if (trainer.group_number == trainer.group_count) {
      // Bumped so that both exits leave group_number one past the last full group, which the
      // summary and the printout expect.
      trainer.group_number += 1;
      break;
    }
    trainer.group_number += 1;
    show_progress();
  }
  return groups_summary();
}

}  // namespace

void rebuild_letter_codes() {
  // letter_codes starts at index 1, and slot 0 is not used. The set from set_own_letters holds at
  // most 80 codes.
  trainer.letter_count = static_cast<int16_t>(trainer.work_text.size());
  for (int position = 1; position <= trainer.letter_count; ++position) {
    trainer.letter_codes[position] = static_cast<unsigned char>(trainer.work_text[position - 1]);
  }
}

bool letter_set_usable() {
  for (int position = 1; position <= trainer.letter_count; ++position) {
    const int code = trainer.letter_codes[position];
    if (code >= first_drawable_code && code <= last_drawable_code) return true;
  }
  return false;
}

std::string draw_random_letter() {
  for (;;) {
    const double r = num_rnd();
    // draw runs from 1 to 101, and both ends have half the chance of the others because of the
    // rounding.
    const int16_t random_draw = static_cast<int16_t>(101 - std::floor(100.0 * r + 0.5));
    // 0.52 x draw never lies halfway between two integers.
    const int16_t char_code = static_cast<int16_t>(std::lround(0.52 * random_draw + 42));
    if (char_code <= 27 || char_code > last_drawable_code) continue;
    // A duplicate letter does not raise its chance, since only membership is tested. A set with no
    // code from 43 to 92 would loop here forever, which is why letter_set_usable is checked first.
    for (int position = 1; position <= trainer.letter_count; ++position) {
      if (trainer.letter_codes[position] == char_code)
        return std::string(1, static_cast<char>(char_code));
    }
  }
}

Next random_groups_flow(GroupsEntry entry) {
  for (;;) {
    if (entry == GroupsEntry::count_prompt) show_count_prompt();
    // The entry point only matters on the first pass: every later pass shows the count prompt.
    entry = GroupsEntry::count_prompt;

    // own_letters_check
    if (trainer.edit_exit_key == scan_f1 || trainer.edit_text == "XX") {
      own_letters_editor();
      continue;
    }
    const double count_value = num_val(trainer.edit_text);
    // Zero, or a nonzero exit key such as Escape, leaves for the menu. F1 was already handled
    // above.
    if (count_value == 0 || num_round(trainer.edit_exit_key) != 0) return Next::menu_full_redraw;
    // Held inside 16 bits: anything above 152 only shows the prompt again.
    trainer.group_count = static_cast<int16_t>(num_round(std::fmax(std::fmin(count_value, 32767), -32768)));
    if (trainer.group_count > max_groups) continue;
    // Counts that round to 0 or below are refused like 0.
    if (trainer.group_count < 1) return Next::menu_full_redraw;

    build_letter_set();
    if (!letter_set_usable()) {
      refuse_letter_set();
      continue;
    }
    // Escape on the ready screen goes back to the count prompt.
    if (!ready_screen()) continue;
    return send_groups();
  }
}

Next random_groups_exercise() { return random_groups_flow(GroupsEntry::count_prompt); }
