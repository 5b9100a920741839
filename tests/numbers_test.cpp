/*
 * Checks the number and text helpers the program uses instead of the standard conversions. The
 * tests cover how single-precision and integer values print, how num_val reads the number at the
 * front of a string, and rounding to the nearest with ties to even. They also cover conversion to
 * 16- and 32-bit integers and the one-based substring functions. error_of runs a call and returns
 * the error number it raised, or 0 when none, so overflow shows as 6 and a bad position as 5. The
 * print and val tables run a second time under a comma-decimal locale to show the results do not
 * depend on the locale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/errors.h"
#include "platform/numbers.h"
#include "tests/support/comma_locale.h"
#include "tests/support/scenario.h"

namespace {

using NumbersTest = DeviceTest;

struct PrintCase {
  float value;
  const char* text;
};
// Non-negative values print with a leading blank where negatives have a minus. A zero before the
// point is dropped, and -0 prints as 0.
const PrintCase print_cases[] = {
    {16.5f, " 16.5"},
    {0.5f, " .5"},
    {-0.5f, "-.5"},
    {0.0f, " 0"},
    {-0.0f, " 0"},
    {-3.0f, "-3"},
    {100.0f, " 100"},
    {0.0123f, " .0123"},
    {1.0f / 3.0f, " .3333333"},
    {2.0f / 3.0f, " .6666667"},
    // Seven digits fit before the point; the eighth needs the exponent.
    {9999999.0f, " 9999999"},
    {1234567.75f, " 1234568"},
    {10000000.0f, " 1E+07"},
    {15000000.0f, " 1.5E+07"},
    {-15000000.0f, "-1.5E+07"},
    {12345678.0f, " 1.234568E+07"},
    {9999999.5f, " 1E+07"},  // rounding carries into an eighth digit
    {1e38f, " 1E+38"},
    // Small values: at most seven digits after the point.
    {1e-7f, " .0000001"},
    {1.2e-6f, " .0000012"},
    {1e-8f, " 1E-08"},
    {1.5e-8f, " 1.5E-08"},
    {1e-9f, " 1E-09"},
    {1.0f / 30.0f, " 3.333334E-02"},  // the float is .033333335...
    {-0.0123456f, "-.0123456"},
    {0.01234567f, " 1.234567E-02"},
    {1e-45f, " 1.401298E-45"},  // the smallest float
};

struct ValCase {
  const char* text;
  double value;
};
// Blanks and tabs are skipped anywhere, even inside the number, and D works as an exponent letter
// like E. Reading stops at the first character that cannot continue the number, so 3,5 gives 3 and
// an exponent without digits is ignored.
const ValCase val_cases[] = {
    {"12", 12},
    {" 1 2", 12},
    {"\t-3.5", -3.5},
    {"- 4", -4},
    {"+7", 7},
    {"1 . 5", 1.5},
    {".5", 0.5},
    {"5.", 5},
    {"1.5E3", 1500},
    {"2D2", 200},
    {"1e-2", 0.01},
    {"1 E 2", 100},
    {"4E+ 1", 40},
    {"1E", 1},
    {"1E+", 1},
    {"1E-", 1},
    {"12abc", 12},
    {"3,5", 3},
    {"1-2", 1},
    {"1.2.3", 1.2},
    {"36\r\n", 36},
    {"abc", 0},
    {"", 0},
    {"   ", 0},
    {".", 0},
    {"-", 0},
    {"--5", 0},
    {"E5", 0},
    {"\n5", 0},  // only blanks and tabs are skipped
    // Beyond the range of a double: infinite, or 0.
    {"1E999", HUGE_VAL},
    {"-1E999", -HUGE_VAL},
    {"1E-999", 0},
    {"-1E-999", 0},
    {"5E-324", 4.9406564584124654e-324},
    {"123456789012345678901234567890", 1.2345678901234568e29},
};

TEST_F(NumbersTest, PrintFormOfSinglePrecisionValues) {
  for (const PrintCase& c : print_cases)
    EXPECT_EQ(num_print_form(c.value), c.text) << "value " << c.value;
}

TEST_F(NumbersTest, StringOfSingleHasTheSignButNoBlank) {
  EXPECT_EQ(num_str_single(16.5f), "16.5");
  EXPECT_EQ(num_str_single(-16.5f), "-16.5");
  EXPECT_EQ(num_str_single(15000000.0f), "1.5E+07");
}

TEST_F(NumbersTest, PrintFormOfIntegers) {
  EXPECT_EQ(num_print_form(0), " 0");
  EXPECT_EQ(num_print_form(42), " 42");
  EXPECT_EQ(num_print_form(-7), "-7");
  EXPECT_EQ(num_print_form(-2147483647L - 1), "-2147483648");
  // A value beyond 32 bits still prints in full.
  EXPECT_EQ(num_print_form(12345678901LL), " 12345678901");
  // Integers never take the exponent form.
  EXPECT_EQ(num_item(15000000), " 15000000 ");
}

TEST_F(NumbersTest, ValReadsTheLeadingNumber) {
  for (const ValCase& c : val_cases) EXPECT_DOUBLE_EQ(num_val(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(NumbersTest, NumbersDoNotFollowTheLocale) {
  CommaDecimalLocale comma;
  // Skip rather than fail when the comma-decimal locale is not installed on the machine.
  if (!comma.active()) GTEST_SKIP() << CommaDecimalLocale::missing;
  for (const PrintCase& c : print_cases)
    EXPECT_EQ(num_print_form(c.value), c.text) << "value " << c.value;
  for (const ValCase& c : val_cases) EXPECT_DOUBLE_EQ(num_val(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(NumbersTest, RoundingGoesToTheNearestAndTiesToEven) {
  struct Case {
    double value;
    long rounded;
  };
  const Case cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},   {-0.5, 0},
      {-1.5, -2}, {-2.5, -2}, {2.4, 2},    {2.6, 3},   {-2.6, -3},
      {36, 36},
      // Single precision first: 3.4999999 is the float 3.5, so it rounds up.
      {3.4999999, 4},
      {2.4999999, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(num_round(c.value), c.rounded) << "value " << c.value;
}

TEST_F(NumbersTest, IntegerConversionsOverflowWithError6) {
  int16_t small = 1;
  EXPECT_EQ(error_of([&] { small = num_to_int16(32767.4); }), 0);
  EXPECT_EQ(small, 32767);
  EXPECT_EQ(error_of([&] { small = num_to_int16(-32768.5); }), 0);  // ties to even: -32768
  EXPECT_EQ(small, -32768);
  EXPECT_EQ(error_of([&] { small = num_to_int16(32767.5); }), 6);
  // After the overflow the target holds 0: 32767.5 rounds to the even 32768, one past the int16
  // range.
  EXPECT_EQ(small, 0);
  EXPECT_EQ(error_of([&] { small = num_to_int16(-40000); }), 6);

  int32_t large = 1;
  EXPECT_EQ(error_of([&] { large = num_to_int32(2e9); }), 0);
  EXPECT_EQ(large, 2000000000);
  EXPECT_EQ(error_of([&] { large = num_to_int32(3e9); }), 6);
  EXPECT_EQ(large, 0);
  // 1E99 is a finite double, but far beyond 32 bits.
  EXPECT_EQ(error_of([&] { large = num_to_int32(num_val("1E99")); }), 6);
  long any = 1;
  // An infinite value cannot round to an integer either, so it also gives error 6.
  EXPECT_EQ(error_of([&] { any = num_round(HUGE_VAL); }), 6);
  EXPECT_EQ(any, 0);
}

TEST_F(NumbersTest, CasingTouchesOnlyAsciiLetters) {
  // 0x82 and 0x90 are e-acute and E-acute in code page 437.
  EXPECT_EQ(text_upper("abc xyz 09 \x82 @[`{"), "ABC XYZ 09 \x82 @[`{");
  EXPECT_EQ(text_lower("ABC XYZ 09 \x90 @[`{"), "abc xyz 09 \x90 @[`{");
}

TEST_F(NumbersTest, SubstringsCountFromOne) {
  const std::string text = "TOON 40";
  // Positions count from 1, so start 5 is the blank before 40. A start past the end gives an empty
  // string, and a length past the end is cut to the rest.
  EXPECT_EQ(text_mid(text, 5), " 40");
  EXPECT_EQ(text_mid(text, 1, 4), "TOON");
  EXPECT_EQ(text_mid(text, 6, 100), "40");
  EXPECT_EQ(text_mid(text, 8), "");
  EXPECT_EQ(text_mid(text, 3, 0), "");
  EXPECT_EQ(text_left(text, 4), "TOON");
  EXPECT_EQ(text_left(text, 99), text);
  EXPECT_EQ(text_left(text, 0), "");
  EXPECT_EQ(text_right(text, 2), "40");
  EXPECT_EQ(text_right(text, 99), text);
  EXPECT_EQ(text_right(text, 0), "");

  // text_instr gives a 1-based position, or 0 when the pattern is not found. An empty pattern
  // matches at the start position, except in an empty text.
  EXPECT_EQ(text_instr("WPM 12 WPM", "WPM"), 1);
  EXPECT_EQ(text_instr("WPM 12 WPM", "WPM", 2), 8);
  EXPECT_EQ(text_instr("WPM 12", "TOON"), 0);
  EXPECT_EQ(text_instr("WPM 12", "WPM", 7), 0);
  EXPECT_EQ(text_instr("WPM", ""), 1);
  EXPECT_EQ(text_instr("WPM", "", 3), 3);
  EXPECT_EQ(text_instr("", ""), 0);
}

TEST_F(NumbersTest, BadPositionsAreError5) {
  std::string result = "x";
  // A start of 0 or a negative length is error 5, and the result after the error is empty.
  EXPECT_EQ(error_of([&] { result = text_mid("abc", 0); }), 5);
  EXPECT_EQ(result, "");
  EXPECT_EQ(error_of([&] { result = text_mid("abc", 1, -1); }), 5);
  EXPECT_EQ(error_of([&] { result = text_left("abc", -1); }), 5);
  EXPECT_EQ(error_of([&] { result = text_right("abc", -1); }), 5);
  long position = 9;
  EXPECT_EQ(error_of([&] { position = text_instr("abc", "b", 0); }), 5);
  // position reads 0 after the error.
  EXPECT_EQ(position, 0);
}

}  // namespace
