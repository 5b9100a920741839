// Boxes, centred text, the work area, the hint line, the input band and
// the header date line.
#include <cmath>
#include <string>

#include "platform/platform.h"
#include "screen/screen_kit.h"

namespace {

// Box pieces, code page 437.
constexpr char box_top_left = '\xDA';
constexpr char box_horizontal = '\xC4';
constexpr char box_top_right = '\xBF';
constexpr char box_vertical = '\xB3';
constexpr char box_bottom_left = '\xC0';
constexpr char box_bottom_right = '\xD9';

const std::string weekday_names = "MaDiWoDoVrZaZo";

// A run of n copies of a byte; a negative count gives nothing.
std::string repeat(int n, char c) { return n > 0 ? std::string(n, c) : std::string(); }

int rounded(double value) { return static_cast<int>(num_round(value)); }

// One row of a box, one step: a row whose place fails is not drawn at all.
void box_line(int16_t row, int16_t left_col, int16_t width, char left, char middle, char right) {
  StepGroup step;
  text_locate(row, left_col);
  text_print(std::string(1, left));
  text_print(repeat(width - 2, middle));
  text_print(std::string(1, right));
}

}  // namespace

void draw_box(int16_t top_row, int16_t left_col, int16_t bottom_row, int16_t right_col) {
  const int16_t box_width = static_cast<int16_t>(right_col - left_col + 1);
  box_line(top_row, left_col, box_width, box_top_left, box_horizontal, box_top_right);
  for (int16_t box_row = static_cast<int16_t>(top_row + 1); box_row <= bottom_row - 1; ++box_row)
    box_line(box_row, left_col, box_width, box_vertical, ' ', box_vertical);
  box_line(bottom_row, left_col, box_width, box_bottom_left, box_horizontal, box_bottom_right);
}

void print_centered(float centered_row, const std::string& centered_text) {
  StepGroup step;  // a text that does not fit is not printed at all
  text_locate(rounded(centered_row), rounded(41.0 - centered_text.size() / 2.0));
  text_print(centered_text);
}

void paint_work_area(float area_fg, float area_bg) {
  {
    StepGroup step;
    text_color(rounded(area_fg), rounded(area_bg));
  }
  draw_box(2, 1, 24, 80);
}

void show_status_line(const std::string& status_text) {
  text_color(3, 0);
  text_locate(25, 1);
  text_print(std::string(80, ' '));
  const int16_t text_length = static_cast<int16_t>(status_text.size());
  int16_t bracket_count = 0;
  for (char c : status_text)
    if (c == '[') ++bracket_count;
  // Every "[" is taken to pair with a "]", both hidden.
  text_locate(25, rounded(41.0 - (text_length - 2 * bracket_count) / 2.0));
  for (int16_t i = 1; i <= text_length; ++i) {
    if (i <= text_length && status_text[i - 1] == '[') {
      text_color(14);
      ++i;
    }
    if (i <= text_length && status_text[i - 1] == ']') {
      text_color(3);
      ++i;
    }
    if (i <= text_length) text_print(std::string(1, status_text[i - 1]));
  }
}

void clear_input_band() {
  text_color(12, 4);
  for (int row = 22; row <= 24; ++row) {
    text_locate(row, 1);
    text_print(std::string(80, ' '));
  }
}

void make_date_line(std::string& date_line) {
  const std::string date = clock_date_string();  // mm-dd-yyyy
  const std::string year_text = text_right(date, 4);
  const std::string day_text = text_mid(date, 4, 2);
  const std::string month_text = text_mid(date, 1, 2);
  float year = static_cast<float>(num_val(year_text));
  float day = static_cast<float>(num_val(day_text));
  float month = static_cast<float>(num_val(month_text));
  // January and February count as months 13 and 14 of the year before.
  if (month < 3) {
    year -= 1;
    month += 12;
  }
  // Days since Monday 31 December 1979.
  const float days = static_cast<float>(
      std::floor((year - 1980.0) * 365.25) - std::floor(static_cast<float>(year / 100.0f)) +
      std::floor(static_cast<float>(year / 400.0f)) - 16 + day + 30 * month +
      std::floor(0.6 * month - 0.3));
  const float weekday = static_cast<float>(
      std::floor(days - 7 * std::floor(static_cast<float>(days / 7.0f)) + 0.5));
  date_line = text_mid(weekday_names, 2 * static_cast<long>(weekday) + 1, 2) + " " + day_text + "." +
              month_text + "." + year_text;
}
