// The key wait of every screen: keeps the header clock running.
#include <string>

#include "platform/platform.h"
#include "screen/screen_kit.h"

void header_clock() {
  text_locate(1, 17);
  text_color(7, 0);
  text_print(text_left(clock_time_string(), 5));
}

std::string key_with_header_clock() {
  std::string key;
  do {
    key = key_inkey();
    header_clock();
  } while (key.empty());
  return key;
}

void wait_key(std::string& pressed_key) {
  const int16_t saved_row = static_cast<int16_t>(text_cursor_row());
  const int16_t saved_col = static_cast<int16_t>(text_cursor_column());
  // Keys typed before the wait are not meant for it.
  std::string key;
  do {
    key = key_inkey();
  } while (!key.empty());
  key = key_with_header_clock();
  text_locate(saved_row, saved_col, 0);
  // Byte by byte, the scan code of a two-byte key included.
  pressed_key = text_upper(key);
}
