#include "text_screen.h"

#include <algorithm>
#include <vector>

#include "errors.h"
#include "runtime.h"

const std::array<RGB, 16> text_palette16 = {{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

RGB ega_palette64(int color) {
  // EGA colour number: bits 0-2 are the strong blue, green and red, bits 3-5
  // the weak ones.
  auto level = [color](int strong_bit, int weak_bit) {
    return static_cast<uint8_t>((color >> strong_bit & 1) * 170 + (color >> weak_bit & 1) * 85);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

uint8_t text_attribute(int fg, int bg) {
  int blink = fg >= 16 ? 128 : 0;
  return static_cast<uint8_t>((bg & 7) * 16 + (fg & 15) + blink);
}

namespace {

constexpr int max_page = 63;
constexpr int scroll_bottom = 24;  // rows 1-24 scroll; row 25 never does

// The default EGA palette: the 16 text colours as ega_palette64 entries.
constexpr std::array<uint8_t, 16> default_palette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                     56, 57, 58, 59, 60, 61, 62, 63};

struct TextScreen {
  std::vector<text_page> pages = std::vector<text_page>(1);  // page 0 is shown
  int row = 1, column = 1;
  bool pending_wrap = false;
  bool cursor_visible = false;
  int fg = 7, bg = 0;
  uint8_t attribute = 0x07;
  std::array<uint8_t, 16> palette = default_palette;
  uint64_t version = 0;
  // What the version last counted: a cell or the palette changed since,
  // and the cursor as it is seen (a hidden cursor is seen nowhere).
  bool touched = false;
  int seen_row = 0, seen_column = 0;
};

// The render thread reads page 0 through text_snapshot while the program
// thread writes it.
std::mutex screen_mutex;
TextScreen screen;

text_cell& cell(int row, int column) {
  return screen.pages[0][(row - 1) * text_columns + (column - 1)];
}

bool same(const text_cell& a, const text_cell& b) { return a.byte == b.byte && a.attribute == b.attribute; }

// Writing what a cell already holds changes nothing a device could show.
void set_cell(text_cell& at, text_cell value) {
  if (same(at, value)) return;
  at = value;
  screen.touched = true;
}

void fill_rows(int first, int last) {
  for (int r = first; r <= last; ++r)
    for (int c = 1; c <= text_columns; ++c) set_cell(cell(r, c), {' ', screen.attribute});
}

void scroll_up() {
  auto& page = screen.pages[0];
  auto from = page.begin() + text_columns, to = page.begin() + scroll_bottom * text_columns;
  if (!std::equal(from, to, page.begin(), same)) screen.touched = true;
  std::copy(from, to, page.begin());
  fill_rows(scroll_bottom, scroll_bottom);
}

// Row 25 lies outside the scroll region; a new line there behaves as one on
// row 24 (rows 1-24 scroll, the cursor lands on row 24) and row 25 is kept.
void new_line() {
  screen.pending_wrap = false;
  screen.column = 1;
  if (screen.row < scroll_bottom) {
    ++screen.row;
  } else {
    scroll_up();
    screen.row = scroll_bottom;
  }
}

void resolve_pending_wrap() {
  if (screen.pending_wrap) new_line();
}

void draw(uint8_t byte) {
  resolve_pending_wrap();
  set_cell(cell(screen.row, screen.column), {byte, screen.attribute});
  if (screen.column == text_columns)
    screen.pending_wrap = true;
  else
    ++screen.column;
}

void tab() {
  do draw(' ');
  while (!screen.pending_wrap && (screen.column - 1) % 8 != 0);
}

// Cursor moves stop at the edges (no wrap, no scrolling); row 25 is left
// upwards only.
void move_cursor(int d_row, int d_column) {
  int bottom = screen.row == text_rows ? text_rows : scroll_bottom;
  screen.row = std::clamp(screen.row + d_row, 1, bottom);
  screen.column = std::clamp(screen.column + d_column, 1, text_columns);
}

// While a wrap is pending the cursor counts as standing after the wrap.
int reported_row() {
  if (!screen.pending_wrap) return screen.row;
  return screen.row < scroll_bottom ? screen.row + 1 : scroll_bottom;
}

int reported_column() { return screen.pending_wrap ? 1 : screen.column; }

// A change of page 0 becomes visible to the device and the lock is let go.
// Only what a device could show counts: a reprint of the same cells or a
// move of the hidden cursor leaves the version as it was.
void changed(std::unique_lock<std::mutex>& lock) {
  int seen_row = screen.cursor_visible ? reported_row() : 0;
  int seen_column = screen.cursor_visible ? reported_column() : 0;
  bool visible = screen.touched || seen_row != screen.seen_row || seen_column != screen.seen_column;
  if (visible) {
    ++screen.version;
    screen.touched = false;
    screen.seen_row = seen_row;
    screen.seen_column = seen_column;
  }
  lock.unlock();
  if (visible) platform_device().page_changed();
}

// Every byte is output: a wrap left pending by column 80 comes first, so
// control bytes act from the start of the next row.
void put(uint8_t byte, std::unique_lock<std::mutex>& lock) {
  resolve_pending_wrap();
  switch (byte) {
    case 7:  // bell: a pause without sound, with what came before it shown
      changed(lock);
      platform_wait_ms(250);
      lock.lock();
      break;
    case 9:
      tab();
      break;
    case 10:
    case 13:
      new_line();
      break;
    case 11:
      screen.row = 1;
      screen.column = 1;
      screen.pending_wrap = false;
      break;
    case 12:
      fill_rows(1, text_rows);
      screen.row = 1;
      screen.column = 1;
      break;
    case 28:
      move_cursor(0, 1);
      break;
    case 29:
      move_cursor(0, -1);
      break;
    case 30:
      move_cursor(-1, 0);
      break;
    case 31:
      move_cursor(1, 0);
      break;
    default:
      draw(byte);
  }
}

bool fits_in_line(const std::string& item) {
  return static_cast<long>(item.size()) <= text_columns - screen.column + 1;
}

bool valid_page(int page) { return page >= 0 && page <= max_page; }

}  // namespace

void text_color(int fg, std::source_location loc) { text_color(fg, screen.bg, loc); }

void text_color(int fg, int bg, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15) return error_raise(5);
  std::lock_guard lock(screen_mutex);
  screen.fg = fg;
  screen.bg = bg;
  screen.attribute = text_attribute(fg, bg);
}

void text_locate(std::optional<int> row, std::optional<int> column, std::optional<int> visible,
                 std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  if ((row && (*row < 1 || *row > text_rows)) ||
      (column && (*column < 1 || *column > text_columns)) ||
      (visible && *visible != 0 && *visible != 1))
    return error_raise(5);
  std::unique_lock lock(screen_mutex);
  if (row || column) screen.pending_wrap = false;
  if (row) screen.row = *row;
  if (column) screen.column = *column;
  if (visible) screen.cursor_visible = *visible == 1;
  changed(lock);
}

void text_print(const std::string& item, bool line_end, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed() || (item.empty() && !line_end)) return;
  std::unique_lock lock(screen_mutex);
  if (!item.empty()) {
    if (!screen.pending_wrap && screen.column != 1 && !fits_in_line(item)) new_line();
    for (unsigned char byte : item) put(byte, lock);
  }
  // A pending wrap and the line end together make one new line.
  if (line_end) new_line();
  changed(lock);
}

// A pending wrap survives clearing; only positioning cancels it.
void text_cls(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  std::unique_lock lock(screen_mutex);
  fill_rows(1, text_rows);
  screen.row = 1;
  screen.column = 1;
  changed(lock);
}

int text_cursor_row(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return 0;
  std::lock_guard lock(screen_mutex);
  return reported_row();
}

int text_cursor_column(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return 0;
  std::lock_guard lock(screen_mutex);
  return reported_column();
}

void text_page_copy(int from_page, int to_page, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  if (!valid_page(from_page) || !valid_page(to_page)) return error_raise(5);
  std::unique_lock lock(screen_mutex);
  size_t needed = static_cast<size_t>(std::max(from_page, to_page)) + 1;
  if (screen.pages.size() < needed) screen.pages.resize(needed);
  if (to_page == 0 && !std::equal(screen.pages[0].begin(), screen.pages[0].end(),
                                  screen.pages[from_page].begin(), same))
    screen.touched = true;
  screen.pages[to_page] = screen.pages[from_page];
  if (to_page == 0) changed(lock);
}

void text_palette(int attribute, int color64, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  if (attribute < 0 || attribute > 15 || color64 < 0 || color64 > 63) return error_raise(5);
  std::unique_lock lock(screen_mutex);
  if (screen.palette[attribute] != color64) screen.touched = true;
  screen.palette[attribute] = static_cast<uint8_t>(color64);
  changed(lock);
}

PageImage text_snapshot() {
  std::lock_guard lock(screen_mutex);
  PageImage image;
  image.cells = screen.pages[0];
  image.palette = screen.palette;
  image.cursor_row = reported_row();
  image.cursor_column = reported_column();
  image.cursor_visible = screen.cursor_visible;
  image.version = screen.version;
  return image;
}

void text_reset() {
  std::unique_lock lock(screen_mutex);
  uint64_t version = screen.version;
  screen = TextScreen{};
  screen.version = version;  // a device must still see the change
  screen.touched = true;
  changed(lock);
}
