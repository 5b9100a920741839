#pragma once
// Numbers turned into text and back, rounding and casing, as the program
// sees them. Texts are byte strings.
#include <cstdint>
#include <source_location>
#include <string>

// Digits of a single-precision value: at most 7 significant digits, no zero
// before the point, exponent form (1.5E+07) for large or tiny values; a minus
// sign before a negative value, no blank before a positive one.
std::string num_str_single(float value, std::source_location loc = std::source_location::current());
// A blank before a non-negative number, a minus before a negative one.
std::string num_print_form(float value, std::source_location loc = std::source_location::current());
std::string num_print_form(int value, std::source_location loc = std::source_location::current());
std::string num_print_form(long value, std::source_location loc = std::source_location::current());
std::string num_print_form(long long value,
                           std::source_location loc = std::source_location::current());
std::string num_print_form(double, std::source_location = std::source_location::current()) =
    delete;  // say which precision is meant
// The number as printed on screen or to a file: print form plus one blank.
template <class N>
std::string num_item(N value, std::source_location loc = std::source_location::current()) {
  return num_print_form(value, loc) + " ";
}

// The leading number of a text; blanks and tabs skipped anywhere; 0 if none.
double num_val(const std::string& text, std::source_location loc = std::source_location::current());

// Nearest integer, ties to even (the value taken to single precision first).
// A value beyond the range of long (or not finite) is error 6 and gives 0.
long num_round(double value, std::source_location loc = std::source_location::current());
// Rounded into a 16-bit integer; outside its range: error 6 and 0.
int16_t num_to_int16(double value, std::source_location loc = std::source_location::current());
int32_t num_to_int32(double value, std::source_location loc = std::source_location::current());

// ASCII-only casing: only a-z / A-Z change.
std::string text_upper(std::string text,
                       std::source_location loc = std::source_location::current());
std::string text_lower(std::string text,
                       std::source_location loc = std::source_location::current());
// BASIC-style substring helpers (positions from 1). A start below 1 or a
// negative length is error 5 and gives "". Without a length: to the end.
std::string text_mid(const std::string& text, long start,
                     std::source_location loc = std::source_location::current());
std::string text_mid(const std::string& text, long start, long length,
                     std::source_location loc = std::source_location::current());
std::string text_left(const std::string& text, long length,
                      std::source_location loc = std::source_location::current());
std::string text_right(const std::string& text, long length,
                       std::source_location loc = std::source_location::current());
// Position (from 1) of `needle` in `text` from `start` on, 0 when absent.
long text_instr(const std::string& text, const std::string& needle, long start = 1,
                std::source_location loc = std::source_location::current());
