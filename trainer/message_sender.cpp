// The loaded message sent in Morse page by page (C), or only shown (B).
#include <string>

#include "morse/morse.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

namespace {

const std::string escape_key(1, key_escape);
const std::string message_start_mark = ">> ";
const std::string message_end_mark = "+*";
const std::string viewer_page_marker = " >>";
const std::string viewer_end_hint = " Elke toets retour ";

constexpr int last_layout_row = 22;
constexpr int full_page_row = 23;

int word_count() { return trainer.message_word_count; }

void remember_cursor() {
  trainer.saved_row = static_cast<int16_t>(text_cursor_row());
  trainer.saved_col = static_cast<int16_t>(text_cursor_column());
}

void back_to_saved_cursor() { text_locate(trainer.saved_row, trainer.saved_col); }

// The words that start on rows 2 to 22, so the page is seen before it sounds.
void lay_out_page(int first_word) {
  for (int loop_index = first_word; loop_index <= word_count(); ++loop_index) {
    trainer.work_text = trainer.message_words[loop_index] + " ";
    remember_cursor();
    if (trainer.saved_row > last_layout_row) return;
    text_print(text_lower(trainer.work_text));
  }
}

void show_progress(int loop_index) {
  text_color(7, 0);
  trainer.now_seconds = whole_seconds(clock_timer());
  text_locate(25, 2);
  text_print("Tijd:");
  text_print(num_item(seconds_since(trainer.start_seconds, trainer.now_seconds)));
  text_print("sec. Woord:");
  text_print(num_item(loop_index));
  text_print("-");
  text_print(num_item(word_count()));
  header_clock();
  text_print("", true);
}

// How a page's sending pass ended.
struct PageEnd {
  int loop_index;  // the word that stopped it, or N + 1 after the last
  bool page_full;  // the next page begins with first_page_flag
};

PageEnd send_page(int first_word) {
  int loop_index = first_word;
  for (; loop_index <= word_count(); ++loop_index) {
    trainer.work_text = trainer.message_words[loop_index] + " ";
    remember_cursor();
    show_progress(loop_index);
    text_color(3, 1);
    back_to_saved_cursor();
    text_print(text_lower(trainer.work_text));
    trainer.row_after_word = static_cast<int16_t>(text_cursor_row());
    // A word printed from the top left that still ends on row 23 would begin
    // every page again; it is sent here, and the next word gets a new page.
    const bool alone_on_page = trainer.saved_row == 2 && trainer.saved_col == 1;
    if (trainer.row_after_word == full_page_row && !alone_on_page) {
      trainer.first_page_flag = static_cast<int16_t>(loop_index);
      return {loop_index, true};
    }
    back_to_saved_cursor();
    send_morse_text(trainer.work_text);
    if (trainer.work_text == escape_key) return {loop_index, false};
    if (trainer.row_after_word == full_page_row && loop_index < word_count()) {
      trainer.first_page_flag = static_cast<int16_t>(loop_index + 1);
      return {loop_index + 1, true};
    }
  }
  return {loop_index, false};
}

void start_page(bool first_page) {
  trainer.start_seconds = whole_seconds(clock_timer());
  paint_work_area(1, 1);
  text_locate(2, 1);
  text_color(3, 1);
  if (first_page) text_print(message_start_mark);
}

}  // namespace

Next message_sender() {
  show_status_line("");
  text_locate(25, 70);
  text_print("[ESC]Stop");
  trainer.first_page_flag = 2;
  bool first_page = true;
  PageEnd end{};
  for (;;) {
    start_page(first_page);
    const int first_word = first_page ? 1 : trainer.first_page_flag;
    lay_out_page(first_word);
    text_locate(2, 1);
    std::string settings_command;
    apply_morse_settings(settings_command);
    if (first_page) {
      // An Escape here only cuts the mark short.
      std::string start_mark = message_start_mark;
      send_morse_text(start_mark);
    }
    end = send_page(first_word);
    if (!end.page_full) break;
    first_page = false;
  }
  std::string end_mark = message_end_mark;
  send_morse_text(end_mark);
  trainer.now_seconds = whole_seconds(clock_timer());
  show_status_line("Totaal" + num_print_form(end.loop_index - 1) + " woorden geseind. (" +
                   num_print_form(seconds_since(trainer.start_seconds, trainer.now_seconds)) +
                   " sec.). Elke toets menu");
  wait_key(trainer.edit_text);
  return Next::menu_full_redraw;
}

Next message_viewer() {
  paint_work_area(1, 1);
  text_locate(2, 1);
  text_color(14, 1);
  for (int loop_index = 1; loop_index <= word_count(); ++loop_index) {
    text_print(trainer.message_words[loop_index]);
    text_print(" ");
    if (text_cursor_row() != full_page_row) continue;
    text_color(27);
    text_locate(24, 77);
    text_print(viewer_page_marker);
    wait_key(trainer.edit_text);
    paint_work_area(1, 1);
    text_locate(2, 1);
    text_color(14, 1);
  }
  show_status_line(viewer_end_hint);
  wait_key(trainer.edit_text);
  return Next::messages_screen;
}
