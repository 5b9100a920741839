#pragma once
// The messages feature on the whole trainer: message files in the run
// folder's "Morsetxt", loaded through the chooser's list.
#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scenario.h"

class MessagesScenario : public Scenario {
 protected:
  // One step per key: every key wait drops the keys typed before it.
  void keys_each(const std::string& names) {
    std::istringstream in(names);
    for (std::string name; in >> name;) keys(name);
  }
  // F5, A, down to item `item` of the list, Enter.
  void load_item(int item) {
    keys("F5");
    keys("A");
    for (int i = 1; i < item; ++i) keys("Down");
    keys("Enter");
  }
  void speed_35() {
    keys("F6");
    type("35\r");
  }

  bool at_messages_screen() const { return row_bytes(10, 36, 11) == " Berichten "; }
  bool at_list() const { return row_bytes(3, 44, 21) == " Inhoud Map Morsetxt "; }
  bool at_full_menu() const {
    return row_bytes(5, 30, 23) == "Tekst groepen .....  F1" &&
           attribute(23, 1) == text_attribute(5, 5) && attribute(12, 13) == text_attribute(5, 5);
  }

  // The column print_centered gives a text (ties to even).
  static int column_of(const std::string& text) {
    return static_cast<int>(std::lrint(41 - text.size() / 2.0));
  }
  // A row holding `text` as print_centered places it.
  static std::string centred(const std::string& text) {
    std::string row(80, ' ');
    row.replace(static_cast<size_t>(column_of(text) - 1), text.size(), text);
    return row;
  }
  void expect_centred(int row, const std::string& text) const {
    EXPECT_EQ(row_bytes(row, column_of(text), static_cast<int>(text.size())), text)
        << "row " << row;
  }
  // Row 25 of a hint with paired brackets: its visible characters centred.
  void expect_hint(const std::string& visible) const { EXPECT_EQ(row_bytes(25), centred(visible)); }

  static std::string in_memory(long length, int words) {
    return "In memory " + std::to_string(length) + " tekens. Woorden " + std::to_string(words);
  }
  static std::string loaded_hint(const std::string& file_name, int words) {
    return file_name + ".  " + std::to_string(words) + " woorden.  Printen  ESCMenu";
  }

  // The top line of a page painted with paint_work_area.
  static std::string frame_top() { return "\xDA" + std::string(78, '\xC4') + "\xBF"; }
  static std::string frame_bottom() { return "\xC0" + std::string(78, '\xC4') + "\xD9"; }

  // Every entry of "Morsetxt" and the folder itself changed on 5 March 2024
  // 14:07 local time, so the listing's lines can be written out.
  void fix_listing_times() {
    struct tm t {};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_isdst = -1;
    const time_t when = mktime(&t);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    const auto morsetxt = folder() / "Morsetxt";
    for (const auto& entry : std::filesystem::directory_iterator(morsetxt))
      utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
    utimensat(AT_FDCWD, morsetxt.c_str(), times, 0);
  }
  // A line of the listing as the list holds it: the short name with its dot
  // in character 9 (a blank without extension), size or "<MAP>", the time
  // fix_listing_times sets, the long name.
  static std::string item(const std::string& base, const std::string& extension,
                          const std::string& size, const std::string& long_name) {
    auto padded = [](std::string s, size_t w) {
      return s.size() < w ? s + std::string(w - s.size(), ' ') : s;
    };
    const std::string size_field =
        size == "<MAP>" ? padded(size, 11) : std::string(11 - size.size(), ' ') + size;
    return padded(base, 8) + (extension.empty() ? " " : ".") + padded(extension, 3) + " " +
           size_field + " 05-03-24 14:07 " + long_name;
  }

  static std::string working_folder() { return std::filesystem::current_path().string(); }
  std::string listing_command() const {
    return "cmd /r Dir \"" + working_folder() + "\\morsetxt\" /-n > hulp.hlp";
  }

  void expect_no_error_box() const {
    for (const auto& box : error_boxes()) ADD_FAILURE() << "error box: " << box.lines.at(0);
  }
};
