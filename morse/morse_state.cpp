/*
 * Holds the single MorseState, and the number helpers the settings code uses: rounding clamped
 * before limit tests, and print form without its sign blank.
 */
#include "morse/morse.h"

#include "platform/numbers.h"

MorseState morse;

long morse_rounded(double value) {
  if (value > 1e9) value = 1e9;
  if (value < -1e9) value = -1e9;
  return num_round(value);
}

std::string morse_number_text(double value, bool single_precision) {
  std::string text = single_precision ? num_print_form(static_cast<float>(value))
                                      : num_print_form(static_cast<long>(value));
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}
