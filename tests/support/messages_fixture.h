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
    const auto morsetxt = folder() / "Morsetxt";
    for (const auto& entry : std::filesystem::directory_iterator(morsetxt)) set_listing_time(entry.path());
    set_listing_time(morsetxt);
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
  // The run folder's name stays out of the command: a relative path names
  // the folder, spelled as the loader spells it.
  static std::string listing_command() { return "cmd /r Dir Morsetxt /-n > Hulp.hlp"; }

  void expect_no_error_box() const {
    for (const auto& box : error_boxes()) ADD_FAILURE() << "error box: " << box.lines.at(0);
  }
};
