/*
 * Converts numbers to and from text and slices strings by 1-based positions. Most public functions
 * open an OperationStep at the caller's location and return "" or 0 at once when step_failed(). A
 * bad position or length raises error 5, and a rounding that does not fit raises error 6.
 * num_str_single keeps seven significant digits and then picks fixed or exponent form. num_val
 * reads text leniently into a from_chars-ready string and falls back to decimal_power when the
 * value overflows or underflows.
 */
#include "numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "ascii_case.h"
#include "errors.h"

namespace {

// A value as its significant digits (trailing zeros dropped) and the decimal
// exponent of the first digit: 16.5 is "165" and 1.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Number texts never follow the C library's locale (its decimal comma would
// break every dialog): to_chars and from_chars work as the "C" locale does.
Decimal seven_digits(float magnitude) {
  char buffer[32];
  // As printf's "%.6e": "1.650000e+01".
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(magnitude),
                                     std::chars_format::scientific, 6);
  const std::string text(buffer, written.ptr);
  // Scientific output always holds an 'e' followed by a signed exponent; the sign is skipped here
  // and applied afterward.
  const size_t e = text.find('e');
  Decimal d;
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.') d.digits += text[i];
  const char* exponent = text.c_str() + e + 1;
  const bool negative = *exponent == '-';
  std::from_chars(exponent + 1, text.c_str() + text.size(), d.exponent);
  if (negative) d.exponent = -d.exponent;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string exponent_form(const Decimal& d) {
  // One digit goes before the point and the exponent has at least two digits: "165" with 12 gives
  // "1.65E+12", and "2" with -5 gives "2E-05".
  std::string out = d.digits.substr(0, 1);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  const int magnitude = std::abs(d.exponent);
  return out + "E" + (d.exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") +
         std::to_string(magnitude);
}

std::string fixed_form(const Decimal& d) {
  int n = static_cast<int>(d.digits.size());
  // No zero is written before the point: "12" with exponent -3 gives ".0012".
  if (d.exponent < 0) return "." + std::string(-d.exponent - 1, '0') + d.digits;
  int whole = d.exponent + 1;
  // "165" with exponent 4 pads to "16500"; with exponent 1 the point goes inside, giving "16.5".
  if (n <= whole) return d.digits + std::string(whole - n, '0');
  return d.digits.substr(0, whole) + "." + d.digits.substr(whole);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Reads the text byte by byte, passing over blanks and tabs wherever they are.
struct NumberReader {
  const std::string& text;
  size_t pos = 0;

  // Blanks are skipped before every byte, so " 1 2.5" reads as 12.5. The unsigned cast keeps bytes
  // above 127 apart from the -1 that marks the end.
  int peek() {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1;
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++pos;
    return true;
  }
  // Only a minus is kept; a plus is consumed and dropped.
  void take_sign(std::string& out) {
    if (take('-'))
      out += '-';
    else
      take('+');
  }
  std::string take_digits() {
    std::string digits;
    for (int c = peek(); c >= '0' && c <= '9'; c = peek()) {
      digits += static_cast<char>(c);
      ++pos;
    }
    return digits;
  }
};

bool is_exponent_letter(int c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The power of ten of a number's first significant digit (1234.5 gives 3,
// .0012 gives -3), the exponent counted in. An exponent longer than any text
// is held there, which keeps the sign of the sum.
long decimal_power(const std::string& whole, const std::string& fraction,
                   const std::string& exponent) {
  // Caps the exponent digits so that a long run of them cannot overflow shift.
  constexpr long beyond_any_text = 1000000000000000;
  long power = 0;
  const size_t first_whole = whole.find_first_not_of('0');
  const size_t first_fraction = fraction.find_first_not_of('0');
  // A whole part of "01234" gives 3, a fraction of "0012" gives -3, and all zeros leave 0.
  if (first_whole != std::string::npos)
    power = static_cast<long>(whole.size() - first_whole) - 1;
  else if (first_fraction != std::string::npos)
    power = -static_cast<long>(first_fraction) - 1;
  long shift = 0;
  for (char c : exponent)
    if (c >= '0' && c <= '9') shift = std::min(shift * 10 + (c - '0'), beyond_any_text);
  // "1" with exponent "400" gives 400, which is positive, so beyond_double makes it infinite;
  // "-400" gives zero.
  return power + (!exponent.empty() && exponent[0] == '-' ? -shift : shift);
}

// A number beyond the range of a double: infinite when it is too large, 0
// when it is too small, with its sign, as the C library reads it.
double beyond_double(bool negative, long power) {
  return std::copysign(power > 0 ? HUGE_VAL : 0.0, negative ? -1.0 : 1.0);
}

// False, after error 5, for an argument out of its range.
bool argument_valid(bool valid) {
  // Passes valid back so that callers can test it in one expression.
  if (!valid) error_raise(5);
  return valid;
}

}  // namespace

std::string num_str_single(float value, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return "";
  if (std::isnan(value)) return "NAN";
  // Negative zero prints without a minus, because the sign needs a nonzero value.
  std::string sign = std::signbit(value) && value != 0 ? "-" : "";
  if (std::isinf(value)) return sign + "INF";
  if (value == 0) return "0";
  Decimal d = seven_digits(std::fabs(value));
  int n = static_cast<int>(d.digits.size());
  // 12345678 rounds to "1234568" with exponent 7 and prints as "1.234568E+07". The second test
  // looks at the last digit's place: 1E-07 stays ".0000001", but 1.5E-07 has two digits and
  // switches to exponent form.
  bool exponent = d.exponent >= 7 || d.exponent - n < -8;
  return sign + (exponent ? exponent_form(d) : fixed_form(d));
}

std::string num_print_form(float value, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return "";
  std::string text = num_str_single(value);
  // A nonnegative number gets a leading space where a minus would stand.
  return text[0] == '-' ? text : " " + text;
}

std::string num_print_form(long long value, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return "";
  return (value < 0 ? "" : " ") + std::to_string(value);
}

std::string num_print_form(int value, std::source_location loc) {
  return num_print_form(static_cast<long long>(value), loc);
}
std::string num_print_form(long value, std::source_location loc) {
  return num_print_form(static_cast<long long>(value), loc);
}

double num_val(const std::string& text, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return 0;
  NumberReader in{text};
  std::string sign;
  in.take_sign(sign);
  const std::string whole = in.take_digits();
  std::string fraction;
  if (in.take('.')) fraction = in.take_digits();
  // A sign or point with no digit at all reads as 0; anything after the number is ignored.
  if (whole.empty() && fraction.empty()) return 0;
  std::string exponent;
  if (is_exponent_letter(in.peek())) {
    ++in.pos;
    in.take_sign(exponent);
    exponent += in.take_digits();
    // An exponent letter with no digits after it adds nothing, and a lone minus is dropped for the
    // same reason.
    if (exponent == "-") exponent.clear();
  }
  // For example " -1 2.5D3x" becomes "-12.5e3", and ".5" gains a leading "0".
  const std::string number = sign + (whole.empty() ? "0" : whole) + "." + fraction +
                             (exponent.empty() ? "" : "e" + exponent);
  double value = 0;
  // from_chars leaves value unchanged on a range error, so the limit is built from the decimal
  // power; text it cannot read at all leaves 0.
  if (std::from_chars(number.data(), number.data() + number.size(), value).ec ==
      std::errc::result_out_of_range)
    value = beyond_double(!sign.empty(), decimal_power(whole, fraction, exponent));
  return value;
}

long num_round(double value, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return 0;
  // Rounding to float precision first makes 1.4999999999 become 1.5 and then 2.
  double single = static_cast<float>(value);
  double rounded = std::nearbyint(single);  // the default mode: ties to even
  // The negated test also catches NaN, which fails every comparison.
  if (!(std::fabs(rounded) < 0x1p63)) {
    error_raise(6);
    return 0;
  }
  return static_cast<long>(rounded);
}

namespace {

template <class Int>
Int rounded_into(double value) {
  // num_round opens its own step, so failure is checked both before and after it. 40000 into
  // int16_t raises error 6.
  if (step_failed()) return 0;
  long rounded = num_round(value);
  if (step_failed()) return 0;
  if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max()) {
    error_raise(6);
    return 0;
  }
  return static_cast<Int>(rounded);
}

}  // namespace

int16_t num_to_int16(double value, std::source_location loc) {
  OperationStep step(loc);
  return rounded_into<int16_t>(value);
}
int32_t num_to_int32(double value, std::source_location loc) {
  OperationStep step(loc);
  return rounded_into<int32_t>(value);
}

std::string text_upper(std::string text, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return "";
  return ascii_upper(std::move(text));
}

std::string text_lower(std::string text, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return "";
  return ascii_lower(std::move(text));
}

std::string text_mid(const std::string& text, long start, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed() || !argument_valid(start >= 1)) return "";
  // A start past the end gives "" rather than an error; the length version also cuts a length that
  // runs past the end.
  if (start > static_cast<long>(text.size())) return "";
  return text.substr(start - 1);
}

std::string text_mid(const std::string& text, long start, long length,
                     std::source_location loc) {
  OperationStep step(loc);
  if (step_failed() || !argument_valid(start >= 1 && length >= 0)) return "";
  if (start > static_cast<long>(text.size())) return "";
  return text.substr(start - 1, length);
}

std::string text_left(const std::string& text, long length, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed() || !argument_valid(length >= 0)) return "";
  // A length beyond the text yields the whole text.
  return text.substr(0, length);
}

std::string text_right(const std::string& text, long length, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed() || !argument_valid(length >= 0)) return "";
  if (length >= static_cast<long>(text.size())) return text;
  return text.substr(text.size() - length);
}

long text_instr(const std::string& text, const std::string& needle, long start,
                std::source_location loc) {
  OperationStep step(loc);
  if (step_failed() || !argument_valid(start >= 1)) return 0;
  // An empty needle is found at start, except in empty text or past its end: ("abc", "", 2) gives
  // 2, but ("", "", 1) gives 0.
  if (text.empty() || start > static_cast<long>(text.size())) return 0;
  if (needle.empty()) return start;
  size_t found = text.find(needle, start - 1);
  return found == std::string::npos ? 0 : static_cast<long>(found) + 1;
}
