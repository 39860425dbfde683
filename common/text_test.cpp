#include "common/text.h"

#include <gtest/gtest.h>

#include "common/sjis.h"

namespace tavi {
namespace {

TEST(Slice, OneBasedAndForgiving) {
  EXPECT_EQ(slice("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(slice("ABCDEF", 5, 9), "EF");
  EXPECT_EQ(slice("ABC", 4, 1), "");
  EXPECT_EQ(slice("", 1, 7), "");
}

TEST(TextComparison, IsBytewiseUnsignedWithPrefixFirst) {
  EXPECT_LT(Text("1"), Text("1 "));
  EXPECT_LT(Text("  "), Text("01"));
  EXPECT_LT(Text("A"), Text("\x81\x40"));  // bytes above 0x7F sort after ASCII
  EXPECT_NE(Text("1 "), Text("1"));
}

TEST(CutToWidth, NeverEndsInHalfACharacter) {
  Text name = sj("アイウ") + "x";  // six bytes of katakana, then x
  EXPECT_EQ(cutToWidth(name, 5), sj("アイ") + " ");
  EXPECT_EQ(cutToWidth(name, 6), sj("アイウ"));
  EXPECT_EQ(cutToWidth(name, 9), sj("アイウ") + "x  ");
  EXPECT_EQ(cutToWidth("\xB1\xB2\xB3", 2), "\xB1\xB2");  // half-width katakana are single bytes
  // Bytes of the lead range are also trail bytes: whether the last byte
  // starts a character depends on how the bytes before it pair up.
  const struct {
    std::string text, cut;
  } cases[] = {
      {"\x81\x81\x81", "\x81\x81 "},             // a pair, then a lead byte alone
      {"\x81\x81\x81\x81", "\x81\x81\x81\x81"},  // two pairs
      {"x\x81\x81\x81", "x\x81\x81 "},           // the pairs start after the x
      {"\x81x\x81", "\x81x "},                   // x is a trail byte
      {"\x81", " "},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cutToWidth(c.text, c.text.size()), c.cut) << c.text;
}

TEST(IsDigits, OneOrMoreAsciiDigitsAndNothingElse) {
  for (const char* text : {"0", "9505075", "0000"}) EXPECT_TRUE(isDigits(text)) << text;
  for (const char* text : {"", " 1", "1 ", "16A0", "-1", "\x82\x4F"})
    EXPECT_FALSE(isDigits(text)) << text;
}

TEST(Sjis, RoundTripsAndReplacesWhatItCannotHold) {
  EXPECT_EQ(sj("競馬"), "\x8B\xA3\x94\x6E");
  EXPECT_EQ(toUtf8("\x8B\xA3\x94\x6E"), "競馬");
  EXPECT_EQ(sj("\\"), "\\");  // code page 932 keeps the backslash
  EXPECT_EQ(sj("a😀b"), "a?b");
  EXPECT_EQ(toUtf8("a\x81"), "a\xEF\xBF\xBD");  // a dangling lead byte
}

}  // namespace
}  // namespace tavi
