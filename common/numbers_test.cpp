/*
 * Checks the number rules with tables of input and expected result, one test for each rule.
 * Display text must match byte for byte and values exactly, so a change in rounding or spacing
 * shows up at once. Reading is lenient and the entry check strict; several texts stand in both
 * tables to show the difference.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include "common/run_error.h"

namespace tavi {
namespace {

TEST(DisplayForm, SignDigitsAndTrailingSpace) {
  struct Case {
    real value;
    const char* text;
  } cases[] = {
      {80, " 80 "},
      {80.5f, " 80.5 "},
      {-3, "-3 "},
      {0.25f, " .25 "},
      {0, " 0 "},
      {0.5f, " .5 "},
      {-0.5f, "-.5 "},
      {1234567, " 1234567 "},
      {12345678, " 1.234568E+07 "},
      {75.5f, " 75.5 "},
      {945, " 945 "},
      {1.0f / 3, " .3333333 "},
      {100, " 100 "},
      {-100, "-100 "},
      {1e-9f, " 1.000000E-09 "},
  };
  // Seven digits are the limit of plain notation: 1234567 prints whole, while 12345678 has eight
  // and becomes 1.234568E+07.
  for (const Case& c : cases) EXPECT_EQ(displayForm(c.value), c.text) << c.value;
  EXPECT_EQ(numberText(-15), "-15");
  EXPECT_EQ(numberText(5), " 5");
}

TEST(TextValue, ReadsUpToTheFirstByteThatCannotContinue) {
  struct Case {
    const char* text;
    real value;
  } cases[] = {
      {" 12", 12},
      {"1 2", 12},
      {"12ab", 12},
      {"ab", 0},
      {"", 0},
      {" 1,2", 1},
      {"-012", -12},
      {"+1", 1},
      {"1.0", 1},
      {".5", 0.5f},
      {"1e2", 100},
      {"1E", 1},
      {"0585", 585},
      {" 585", 585},
      {"\t-\n3", -3},
      {"-", 0},
      {"1e99", 3.4028235e38f},
      {"-000", 0},
      {" -12", -12},
      {"- 12", -12},
      {"5 ", 5},
      {"9999999", 9999999},
      {"99999999", 1e8f},
      {"\x81\x40", 0},
  };
  // Blanks go before reading, so "- 12" is -12, and an exponent without digits is dropped, so "1E"
  // is 1. 99999999 equals 1e8f because a float of that size moves in steps of 8.
  for (const Case& c : cases) EXPECT_EQ(textValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberEntry, AcceptsOnlyWholeNumbers) {
  for (const char* ok : {"1", "01", "1.0", "+1", "", " 1 ", "-2.5", "1e3", ".5"})
    EXPECT_TRUE(isNumberEntry(ok)) << ok;
  // textValue would still give "1a" and "1,2" the value 1; as entries they are refused, and so is
  // 1e99, which is beyond the range of real.
  for (const char* bad : {"abc", "1a", "1,2", "+", ".", "1e99", "--1"})
    EXPECT_FALSE(isNumberEntry(bad)) << bad;
}

TEST(ToInteger, RoundsHalvesToEvenAndOverflowsAsError6) {
  EXPECT_EQ(toInteger(2.5), 2);
  EXPECT_EQ(toInteger(3.5), 4);
  EXPECT_EQ(toInteger(-2.5), -2);
  EXPECT_EQ(toInteger(75.5), 76);
  EXPECT_EQ(toInteger(78.5), 78);
  EXPECT_EQ(toInteger(32767.4), 32767);
  EXPECT_EQ(toInteger(-32768), -32768);
  // 32767.5 lies halfway and goes to the even 32768, one past the limit, whereas 32767.4 above
  // still rounds down into range.
  for (double bad : {32767.5, -32769.0, 1e10}) {
    try {
      toInteger(bad);
      ADD_FAILURE() << bad;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), kErrOverflow);
    }
  }
  try {
    divide(1, 0);
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), kErrDivisionByZero);
  }
}

}  // namespace
}  // namespace tavi
