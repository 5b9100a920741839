#pragma once
// A whole screen as the program must show it, built up from what it draws,
// and the check of the shown page against it row by row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/headless/headless_device.h"

struct ExpectedScreen {
  std::string rows[26];
  std::string attrs[26];
  ExpectedScreen() {
    for (int r = 1; r <= 25; ++r) {
      rows[r] = std::string(80, ' ');
      attrs[r] = std::string(80, '\0');
    }
  }
  void put(int row, int col, const std::string& text, uint8_t attr) {
    rows[row].replace(col - 1, text.size(), text);
    attrs[row].replace(col - 1, text.size(), std::string(text.size(), static_cast<char>(attr)));
  }
  // A box as draw_box draws it: frame lines and a blank inside.
  void frame(int top, int left, int bottom, int right, uint8_t attr) {
    int w = right - left + 1;
    put(top, left, "\xDA" + std::string(w - 2, '\xC4') + "\xBF", attr);
    for (int r = top + 1; r < bottom; ++r) put(r, left, "\xB3" + std::string(w - 2, ' ') + "\xB3", attr);
    put(bottom, left, "\xC0" + std::string(w - 2, '\xC4') + "\xD9", attr);
  }
};

inline std::string shown_attrs(const HeadlessDevice& d, int row) {
  std::string out;
  for (uint8_t a : d.row_attributes(row)) out += static_cast<char>(a);
  return out;
}

// Rows `first` to `last` of the shown page against the expected screen.
inline void expect_screen(const HeadlessDevice& d, const ExpectedScreen& s, int first = 1,
                          int last = 25) {
  for (int r = first; r <= last; ++r) {
    EXPECT_EQ(d.screen_row_bytes(r), s.rows[r]) << "row " << r;
    EXPECT_EQ(shown_attrs(d, r), s.attrs[r]) << "attributes of row " << r;
  }
}
