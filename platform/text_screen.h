#pragma once
// The 80 x 25 text screen: pages of cells, the cursor, colours and the print
// rules. Pure model; a device only reads the shown page (PageImage).
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>

constexpr int text_columns = 80;
constexpr int text_rows = 25;

struct text_cell {
  uint8_t byte = ' ';
  uint8_t attribute = 0x07;  // text_attribute: (bg & 7) * 16 + (fg & 15) + 128 if blinking
};

using text_page = std::array<text_cell, text_columns * text_rows>;

struct RGB {
  uint8_t r, g, b;
};

// What a device needs to show the screen: a snapshot of page 0 and palette.
struct PageImage {
  text_page cells{};
  std::array<uint8_t, 16> palette{};  // attribute colour -> ega_palette64 index
  int cursor_row = 1, cursor_column = 1;
  bool cursor_visible = false;
  uint64_t version = 0;  // bumped when a cell, the palette or the visible cursor changed
};

extern const std::array<RGB, 16> text_palette16;
RGB ega_palette64(int color);  // 0..63

uint8_t text_attribute(int fg, int bg);

// Operations the program uses.
// Foreground only, the background kept.
void text_color(int fg, std::source_location loc = std::source_location::current());
void text_color(int fg, int bg, std::source_location loc = std::source_location::current());
// Any argument may be left out: text_locate({}, 5) sets the column only.
void text_locate(std::optional<int> row, std::optional<int> column = {},
                 std::optional<int> visible = {},
                 std::source_location loc = std::source_location::current());
// Prints one item (the fit rule applies to it as a whole); line_end adds a
// new line after it. text_print("", true) is a line end alone.
void text_print(const std::string& item, bool line_end = false,
                std::source_location loc = std::source_location::current());
void text_cls(std::source_location loc = std::source_location::current());
int text_cursor_row(std::source_location loc = std::source_location::current());
int text_cursor_column(std::source_location loc = std::source_location::current());
void text_page_copy(int from_page, int to_page,
                    std::source_location loc = std::source_location::current());
void text_palette(int attribute, int color64,
                  std::source_location loc = std::source_location::current());

// Reading the shown page (devices, tests).
PageImage text_snapshot();
// Resets the screen to its start state (blank, 7 on 0, cursor 1,1 hidden).
void text_reset();
