// The messages screen (F5), the hub of the messages feature, and the loader
// that splits a message file into words.
#include <algorithm>
#include <memory>
#include <string>

#include "morse/morse.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

namespace {

constexpr int menu_screen_page = 19;
constexpr int message_file_number = 1;
constexpr int32_t message_byte_limit = 10000;
constexpr char blank_byte = ' ';
constexpr char carriage_return_byte = '\r';

const std::string escape_key(1, key_escape);
const std::string messages_folder = "Morsetxt\\";
const std::string nothing_loaded_hint = "Geen data aanwezig. [ESC]Menu";
const std::string loading_hint = "Moment data wordt ingebracht.";
const std::string truncated_hint = "File ingekort tot 10.000 bytes.";
const std::string disk_error_hint = " Er is een foutmelding. [Schijf niet in orde]?";

void draw_messages_screen() {
  text_page_copy(menu_screen_page, 0);
  text_color(1, 1);
  draw_box(9, 13, 21, 68);
  text_color(4, 1);
  draw_box(9, 13, 11, 68);
  text_color(15, 1);
  print_centered(17, " " + trainer.message_title + " ");
  text_color(10);
  print_centered(10, " Berichten ");
  text_color(11);
  print_centered(13, " A ... Van schijf laden.");
  print_centered(14, " B ............... Zien.");
  print_centered(15, " C .......... Uitzenden.");
  print_centered(19, "In memory" + num_print_form(trainer.message_length) + " tekens. Woorden" +
                         num_print_form(trainer.message_word_count));
  if (trainer.message_length != 0) {
    show_status_line(trainer.message_file_name + ". " + num_print_form(trainer.message_word_count) +
                     " woorden.  [P]rinten  [ESC]Menu");
    std::string lead_in_only;
    send_morse_text(lead_in_only);
  } else {
    show_status_line(nothing_loaded_hint);
  }
}

// Bytes that enter a word: + , - . / the digits = ? and the letters.
bool kept_byte(unsigned char byte) {
  return (byte >= 43 && byte <= 57) || byte == 61 || byte == 63 || (byte >= 65 && byte <= 90) ||
         (byte >= 97 && byte <= 122);
}

// A load fills this first and the loaded message takes it over only once the
// whole file was read: a failed load leaves the previous message whole.
struct MessageLoad {
  int32_t message_length = 0;
  int16_t message_word_count = 0;
  checked_array<std::string, 0, 3000> message_words;
};

void split_into_words(MessageLoad& load) {
  trainer.separator_flag = 0;
  for (trainer.byte_index = 1; trainer.byte_index <= load.message_length; ++trainer.byte_index) {
    file_get(message_file_number, trainer.message_byte);
    const char byte = trainer.message_byte[0];
    if (byte == blank_byte && trainer.separator_flag != 0) continue;
    if (byte == blank_byte || byte == carriage_return_byte) {
      load.message_word_count += 1;
      trainer.separator_flag = 1;
      // The 3001st word has no room: error 9 ends the load.
      load.message_words[load.message_word_count] = "";
    } else if (kept_byte(static_cast<unsigned char>(byte))) {
      trainer.separator_flag = 0;
      load.message_words[load.message_word_count] += byte;
    }
  }
}

}  // namespace

Next messages_screen_feature() {
  draw_messages_screen();
  wait_key(trainer.menu_key);
  const std::string& key = trainer.menu_key;
  if (key == escape_key) return Next::menu_full_redraw;
  if (key == "A") return message_chooser();
  if (key == "B") return message_viewer();
  if (key == "C") return message_sender();
  if (key == "P") return message_printout();
  return Next::messages_screen;
}

Next message_loader() {
  show_status_line(loading_hint);
  auto load = std::make_unique<MessageLoad>();
  {
    ArmedHandler armed(handler_message_loader);
    const std::string path = messages_folder + trainer.message_file_name;
    // Byte access creates a missing file; the messages folder is the user's,
    // so a file that is gone must fail here instead.
    file_open(path, FileMode::input, message_file_number);
    file_close(message_file_number);
    file_open(path, FileMode::binary, message_file_number);
    // Capped in the file's own width: a file of 4 GiB and 100 bytes is no
    // file of 100 bytes.
    const long file_bytes = file_length(message_file_number);
    load->message_length = static_cast<int32_t>(std::min<long>(file_bytes, message_byte_limit));
    load->message_word_count = 1;
    load->message_words[1] = "";
    if (file_bytes > message_byte_limit) show_status_line(truncated_hint);
    split_into_words(*load);
    file_close_all();
  }
  trainer.message_length = load->message_length;
  trainer.message_word_count = load->message_word_count;
  trainer.message_words = std::move(load->message_words);
  return Next::messages_screen;
}

Next disk_error_handler() {
  file_close_all();
  show_status_line(disk_error_hint);
  wait_key(trainer.edit_text);
  return Next::menu_full_redraw;
}
