// The message file chooser: the messages folder listed into "Hulp.hlp" by
// the command interpreter, read back, and offered in a scrolling list.
#include <algorithm>
#include <string>

#include "platform/key_codes.h"
#include "platform/platform.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

namespace {

constexpr int messages_screen_page = 1;
constexpr int prepare_file_number = 5;
constexpr int listing_file_number = 3;
constexpr int heading_fields = 4;
constexpr int summary_fields = 2;
constexpr int shown_items = 19;
constexpr int first_item_row = 4;
constexpr int item_width = 50;
constexpr int hint_columns = 80;
constexpr char selection_mark = '\xAF';

// One spelling of each name throughout, so the rule for names that match
// without regard to case finds the same entry in every step, also where
// twins that differ only in case stand side by side.
const std::string listing_file = "Hulp.hlp";
// The run folder's path never enters a command: no byte of a folder's name
// may be taken as a redirection or a quote. Relative paths name it instead;
// the messages folder is spelled as the loader spells it.
const std::string listing_command = "cmd /r Dir Morsetxt /-n > " + listing_file;
const std::string back_to_run_folder_command = "cd .";

const std::string escape_key(1, key_escape);
const std::string enter_key(1, key_enter);
const std::string nothing_listed_hint = "Er is niets aanwezig.";
const std::string listing_running_hint = "[Drive] loopt. Moment geduld";

std::string without_trailing_blanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// True when show_status_line keeps `text` on row 25: its start column (the
// brackets taken as hidden pairs) and the bytes its walk writes.
bool fits_on_hint_line(const std::string& text) {
  const long length = static_cast<long>(text.size());
  const long brackets = std::count(text.begin(), text.end(), '[');
  const long column = num_round(41.0 - (length - 2 * brackets) / 2.0);
  long written = 0;
  for (long i = 1; i <= length; ++i) {
    if (text[i - 1] == '[') ++i;
    if (i <= length && text[i - 1] == ']') ++i;
    if (i <= length) ++written;
  }
  return column >= 1 && column <= hint_columns && column + written - 1 <= hint_columns;
}

// A text too long for the hint line shows its first 80 characters (fewer
// when its brackets would still push it past column 80).
std::string fitted_hint(std::string text) {
  if (text.size() > hint_columns) text.resize(hint_columns);
  while (!fits_on_hint_line(text)) text.pop_back();
  return text;
}

int selected() { return static_cast<int>(trainer.list_selected); }
int listed() { return static_cast<int>(trainer.listing_count); }
int row_of(int item) { return item - trainer.list_top + first_item_row; }
std::string shown_part(int item) { return text_left(trainer.folder_listing[item], item_width); }

// Reads the listing until a read fails: normally error 62 at its end, which
// runs listing_end_handler.
[[noreturn]] void read_listing() {
  file_open(listing_file, FileMode::input, listing_file_number);
  for (int heading = 1; heading <= heading_fields; ++heading)
    trainer.listing_line = file_input_string(listing_file_number);
  trainer.listing_count = 0;
  for (;;) {
    trainer.listing_line = file_input_string(listing_file_number);
    if (trainer.listing_line.empty()) continue;
    trainer.listing_count += 1;
    // A 101st item has no room: error 9 ends the reading.
    std::string& item = trainer.folder_listing[listed()];
    item = trainer.listing_line;
    // Name and extension as one file name, its dot in character 9.
    if ((item.size() < 10 || item[9] != ' ') && item.size() >= 9) item[8] = '.';
  }
}

void draw_file_list_box() {
  text_color(4, 1);
  draw_box(3, 27, trainer.list_box_bottom, 79);
  text_color(15, 4);
  text_locate(3, 44);
  text_print(" Inhoud Map Morsetxt ");
  text_color(4, 1);
  text_locate(trainer.list_box_bottom, 50);
  text_print(" [ESC]Terug ");
}

void show_list_items() {
  if (trainer.list_top <= 0) {
    trainer.list_top = 1;
    trainer.list_selected = 1;
  }
  trainer.list_bottom =
      static_cast<int16_t>(std::min(trainer.list_top + shown_items - 1, listed()));
  for (trainer.list_row = trainer.list_top; trainer.list_row <= trainer.list_bottom;
       ++trainer.list_row) {
    text_color(7, 1);
    text_locate(row_of(trainer.list_row), 29);
    text_print(shown_part(trainer.list_row));
  }
}

void show_selection() {
  text_color(28, 1);
  text_locate(row_of(selected()), 28);
  text_print(std::string(1, selection_mark));
  text_color(0, 7);
  text_locate(row_of(selected()), 29);
  text_print(shown_part(selected()));
  show_status_line(fitted_hint(trainer.folder_listing[selected()]));
  wait_key(trainer.menu_key);
}

void redraw_selected_plainly() {
  text_color(7, 1);
  text_locate(row_of(selected()), 28);
  text_print(" " + shown_part(selected()));
}

Next load_selected_item() {
  const std::string& item = trainer.folder_listing[selected()];
  text_page_copy(messages_screen_page, 0);
  trainer.message_title = without_trailing_blanks(text_left(item, 8));
  trainer.message_file_name = trainer.message_title + without_trailing_blanks(text_mid(item, 9, 4));
  return message_loader();
}

}  // namespace

Next message_chooser() {
  text_page_copy(0, messages_screen_page);
  trainer.morsetxt_folder = trainer.current_dir + "\\morsetxt";
  ArmedHandler preparing(handler_listing_file);
  // No listing file is left from before: the command writes a fresh one.
  // The file is our own: whatever stood at its name, a link too, is
  // replaced, never written through; a plain file that the user may not
  // write stays, and the drive error shows.
  file_open(listing_file, FileMode::scratch, prepare_file_number);
  file_close(prepare_file_number);
  file_kill(listing_file);
  show_status_line(listing_running_hint);
  trainer.listing_count = 0;
  ArmedHandler reading(handler_listing_read);
  shell_run_options(listing_command);
  read_listing();
}

Next listing_end_handler() {
  file_close_all();
  if (file_exists(listing_file)) file_kill(listing_file);
  if (trainer.listing_count == 0) {
    show_status_line(nothing_listed_hint);
    wait_key(trainer.edit_text);
    return Next::menu_full_redraw;
  }
  trainer.listing_count -= summary_fields;
  trainer.list_box_bottom = static_cast<int16_t>(std::min(listed() + 4, 23));
  draw_file_list_box();
  trainer.list_top = 0;
  return Next::message_file_list;
}

Next message_file_list() {
  for (;;) {
    show_list_items();
    for (bool scrolled = false; !scrolled;) {
      show_selection();
      const std::string& key = trainer.menu_key;
      if (key == escape_key) {
        text_page_copy(messages_screen_page, 0);
        shell_run(back_to_run_folder_command);
        return Next::messages_screen;
      }
      if (key == enter_key && text_left(trainer.folder_listing[selected()], 1) != ".")
        return load_selected_item();
      redraw_selected_plainly();
      if (key == scan_key(scan_up)) {
        trainer.list_selected -= 1;
        if (trainer.list_selected < trainer.list_top) {
          trainer.list_top -= 1;
          scrolled = true;
        }
      } else {
        trainer.list_selected += 1;
        if (trainer.list_selected > trainer.list_bottom) {
          trainer.list_top += 1;
          if (trainer.list_top > listed() - (shown_items - 1)) {
            trainer.list_top = static_cast<int16_t>(listed() - (shown_items - 1));
            trainer.list_selected -= 1;
          }
          scrolled = true;
        }
      }
    }
  }
}

Next drive_error_handler() {
  file_close(prepare_file_number);
  show_status_line(fitted_hint(trainer.morsetxt_folder + " drivefout "));
  wait_key(trainer.edit_text);
  return Next::menu_full_redraw;
}
