// The single-line field editor behind every prompt.
#include <string>

#include "platform/key_codes.h"
#include "platform/platform.h"
#include "screen/screen_kit.h"

namespace {

// Glyphs on the field, code page 437.
constexpr char empty_cell_glyph = '\xFA';
constexpr char end_mark_glyph = '\x11';
constexpr char blank_cursor_glyph = '\x16';

// Finds the last non-blank byte; a text of only blanks, or an empty one, gives an empty string,
// and "ab  " gives "ab".
std::string without_trailing_blanks(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// State of one call.
struct Field {
  // Never below 1: edit_field raises a rounded length of 0 or less to 1, so buffer indexing and
  // the end mark stay in range.
  int max_len = 1;
  bool upper = false;
  int fg = 14, bg = 4;
  int origin_row = 1, origin_col = 1;
  std::string buffer;  // exactly max_len cells, a blank is an empty cell
  // Cells left of the cursor, kept equal to field_text.size() by every key that moves it; max_len
  // puts the cursor on the end mark.
  int cursor_offset = 0;
  // 0 is overwrite and 1 is insert; the Insert key toggles it as 1 minus itself.
  int insert_mode = 0;
};

// A foreground of 17 or more passes 16 to text_attribute, which sets the blink bit and keeps the
// low four bits: fg 14 gives 31, a blinking 15 on 4.
void cursor_colors(const Field& f) {
  if (f.insert_mode)
    text_color(17, 7);
  else
    text_color(f.fg + 17, 4);
}

// Past the last cell the cursor sits on the end mark; a blank cell shows the blank cursor glyph
// instead.
std::string cursor_glyph(const Field& f) {
  if (f.cursor_offset >= f.max_len) return std::string(1, end_mark_glyph);
  char under = f.buffer[f.cursor_offset];
  return std::string(1, under == ' ' ? blank_cursor_glyph : under);
}

// Three layers, each one step: after a colour or place that fails, nothing
// of that layer is drawn.
void first_draw(const Field& f, const std::string& initial) {
  {
    StepGroup step;
    text_color(f.fg, f.bg);
    text_locate(f.origin_row, f.origin_col);
    text_print(std::string(f.max_len, empty_cell_glyph));
    text_print(std::string(1, end_mark_glyph));
  }
  {
    StepGroup step;
    text_locate(f.origin_row, f.origin_col);
    text_color(f.fg, f.bg);
    text_print(text_left(initial, f.max_len));
  }
  StepGroup step;
  text_locate(f.origin_row, f.origin_col);
  cursor_colors(f);
  text_print(std::string(1, initial.empty() || initial[0] == ' ' ? blank_cursor_glyph : initial[0]));
}

// Puts the colours and place back at the field's origin after each key, so redraw always starts
// printing at the first cell.
std::string read_key(const Field& f) {
  std::string key = key_with_header_clock();
  StepGroup step;
  text_color(f.fg, f.bg);
  text_locate(f.origin_row, f.origin_col);
  return key;
}

// Rewrites every cell of the field and the end mark; the cursor stands on
// the origin in the field colours.
void redraw(const Field& f, const std::string& field_text) {
  StepGroup step;
  text_print(field_text);
  cursor_colors(f);
  text_print(cursor_glyph(f));
  text_color(f.fg, f.bg);
  if (f.cursor_offset < f.max_len) {
    const int filled = static_cast<int>(without_trailing_blanks(f.buffer).size());
    if (filled > f.cursor_offset + 1)
      text_print(f.buffer.substr(f.cursor_offset + 1, filled - f.cursor_offset - 1));
    text_color(15);
    // Dots fill from the last typed character, or from after the cursor when the cursor lies
    // beyond it: with max_len 5 and buffer "ab   ", offset 1 gives 3 dots and offset 3 gives 1,
    // six cells either way with the end mark.
    const int dots = filled > f.cursor_offset ? f.max_len - filled : f.max_len - f.cursor_offset - 1;
    text_print(std::string(dots, empty_cell_glyph));
    text_print(std::string(1, end_mark_glyph));
  }
}

void finish_draw(const Field& f, const std::string& field_text) {
  StepGroup step;
  text_color(15, 4);
  text_locate(f.origin_row, f.origin_col);
  // Blanks go over the unused cells and the end mark, max_len - size + 1 of them, since the text
  // never exceeds max_len.
  text_print(field_text + std::string(f.max_len - field_text.size() + 1, ' '));
}

// A typed character; false when it does not fit.
bool type_character(Field& f, std::string& field_text, char typed) {
  // In insert mode a non-blank last cell would be pushed out by the shift, so that counts as a
  // full field too.
  if (f.cursor_offset >= f.max_len || (f.insert_mode && f.buffer[f.max_len - 1] != ' ')) {
    full_field_beep();
    return false;
  }
  if (f.insert_mode)
    f.buffer = f.buffer.substr(0, f.cursor_offset) + " " +
               f.buffer.substr(f.cursor_offset, f.max_len - f.cursor_offset - 1);
  if (f.upper) typed = ascii_upper(typed);
  f.buffer[f.cursor_offset] = typed;
  field_text += typed;
  f.cursor_offset = static_cast<int>(field_text.size());
  return true;
}

enum class KeyResult { finish, redraw, ignore };

KeyResult handle_key(Field& f, std::string& field_text, float& exit_key, const std::string& key) {
  if (key.size() == 1) {
    const char c = key[0];
    if (c == key_escape) {
      exit_key = 1;
      return KeyResult::finish;
    }
    if (c == key_enter) return KeyResult::finish;
    if (c == key_backspace) {
      if (f.cursor_offset == 0) return KeyResult::ignore;
      field_text.pop_back();
      // Cuts the cell left of the cursor and adds a blank at the end, so the buffer keeps max_len
      // cells.
      f.buffer = f.buffer.substr(0, f.cursor_offset - 1) + f.buffer.substr(f.cursor_offset) + " ";
      --f.cursor_offset;
      return KeyResult::redraw;
    }
    if (static_cast<unsigned char>(c) < 32) return KeyResult::ignore;
    return type_character(f, field_text, c) ? KeyResult::redraw : KeyResult::ignore;
  }
  // Other keys come as two bytes, a zero and then the scan code; anything else is ignored.
  if (key.size() != 2 || key[0] != '\0') return KeyResult::ignore;
  const int scan = static_cast<unsigned char>(key[1]);
  if (scan == scan_up) {
    exit_key = 1;
    return KeyResult::finish;
  }
  // F1 to F10 and Alt+1 to Alt+0 end the edit with their scan code as the exit code.
  if ((scan >= scan_f1 && scan <= scan_function(10)) || (scan >= scan_alt_1 && scan <= scan_alt_0)) {
    exit_key = static_cast<float>(scan);
    return KeyResult::finish;
  }
  switch (scan) {
    case scan_right:
      if (f.cursor_offset >= f.max_len) return KeyResult::ignore;
      field_text += f.buffer[f.cursor_offset];
      ++f.cursor_offset;
      return KeyResult::redraw;
    case scan_left:
      if (f.cursor_offset == 0) return KeyResult::ignore;
      field_text.pop_back();
      --f.cursor_offset;
      return KeyResult::redraw;
    case scan_delete:
      if (f.cursor_offset >= f.max_len) return KeyResult::ignore;
      f.buffer = f.buffer.substr(0, f.cursor_offset) + f.buffer.substr(f.cursor_offset + 1) + " ";
      return KeyResult::redraw;
    case scan_insert:
      f.insert_mode = 1 - f.insert_mode;
      return KeyResult::redraw;
    case scan_end:
      // Blanks every cell from the cursor on and keeps what lies left of it.
      f.buffer = field_text + std::string(f.max_len - field_text.size(), ' ');
      return KeyResult::redraw;
    default:
      return KeyResult::ignore;
  }
}

}  // namespace

void full_field_beep() {
  sound_tone(600, 1);
  sound_tone(1000, 2);
}

void edit_field(float max_len, float& exit_key, float upper_flag, std::string& field_text,
                float field_fg, float field_bg) {
  Field f;
  {
    // One step: after a rounding that fails the rest reads 0, the origin too.
    StepGroup step;
    f.max_len = static_cast<int>(num_round(max_len));
    if (f.max_len < 1) f.max_len = 1;
    f.upper = upper_flag != 0;
    f.fg = static_cast<int>(num_round(field_fg));
    f.bg = static_cast<int>(num_round(field_bg));
    f.origin_row = text_cursor_row();
    f.origin_col = text_cursor_column();
  }
  exit_key = 0;
  first_draw(f, field_text);
  f.buffer = text_left(field_text, f.max_len);
  f.buffer.resize(f.max_len, ' ');

  // The first key: Enter or Escape keep the initial text; any other key
  // starts editing with the cursor on the first cell, in overwrite mode.
  std::string key = read_key(f);
  // Escape as the first key still sets exit code 1, although the text is kept.
  if (key == std::string(1, key_escape)) exit_key = 1;
  if (key.size() != 1 || (key[0] != key_escape && key[0] != key_enter)) {
    field_text.clear();
    for (;;) {
      KeyResult result = handle_key(f, field_text, exit_key, key);
      if (result == KeyResult::finish) break;
      if (result == KeyResult::redraw) redraw(f, field_text);
      key = read_key(f);
    }
  }
  // The result is the whole buffer, not only what lies left of the cursor, with its trailing
  // blanks cut.
  field_text = without_trailing_blanks(f.buffer);
  finish_draw(f, field_text);
}
