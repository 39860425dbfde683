/*
 * Turns the codes of a uma3 head into the sheet's Shift-JIS texts. The meeting header's functions
 * first parse their code with digitsValue, which demands an exact count of digits, then check its
 * range and return an empty text outside it. meetingHeaderLine joins their results without
 * padding, so each empty text shortens the line.
 */
#include "sheet/sheet_texts.h"

#include <array>

#include "common/sjis.h"
#include "speedindex/uma3_record.h"

namespace tavi {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a text of exactly `width` digits, or -1.
int digitsValue(std::string_view text, std::size_t width) {
  if (text.size() != width) return -1;
  int value = 0;
  for (char c : text) {
    if (!isDigit(c)) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The full-width digit of an ASCII digit (Shift-JIS 0x824F to 0x8258).
Text fullWidthDigit(char digit) {
  // "5" gives 0x82 0x54. The caller must have checked that the character is a digit, or the second
  // byte leaves the digit range.
  return Text{static_cast<char>(0x82), static_cast<char>(0x4F + (digit - '0'))};
}

}  // namespace

Text courseNameText(std::string_view courseCode) {
  static const std::array<Text, 10> names = {
      sj("札幌 "), sj("函館 "), sj("福島 "), sj("新潟 "), sj("東京 "),
      sj("中山 "), sj("中京 "), sj("京都 "), sj("阪神 "), sj("小倉 "),
  };
  int code = digitsValue(courseCode, 2);
  // The -1 of a malformed code fails the lower bound too, so " 1" and "00" end alike.
  if (code < 1 || code > 10) return {};
  return names[static_cast<std::size_t>(code - 1)];
}

Text yearText(std::string_view year) {
  int value = digitsValue(year, 2);
  if (value < 94 || value > 99) return {};
  return fullWidthDigit(year[0]) + fullWidthDigit(year[1]) + sj(" 年 ");
}

Text meetingNumberText(std::string_view meeting) {
  int value = digitsValue(meeting, 1);
  if (value < 1 || value > 9) return {};
  return fullWidthDigit(meeting[0]) + sj(" 回");
}

Text meetingDayText(std::string_view day) {
  int value = digitsValue(day, 1);
  if (value < 1 || value > 8) return {};
  return " " + fullWidthDigit(day[0]) + sj(" 日目");
}

Text monthText(std::string_view month) {
  int value = digitsValue(month, 2);
  if (value < 1 || value > 12) return {};
  // Two spaces stand for the missing tens digit, as a full-width digit takes two bytes: "05" and
  // "12" both give four bytes here and nine in the whole text.
  Text digits = value < 10 ? "  " + fullWidthDigit(month[1])
                           : fullWidthDigit(month[0]) + fullWidthDigit(month[1]);
  return " " + digits + sj(" 月 ");
}

Text dateText(std::string_view day) {
  int value = digitsValue(day, 2);
  if (value < 1 || value > 31) return {};
  Text digits =
      value < 10 ? "  " + fullWidthDigit(day[1]) : fullWidthDigit(day[0]) + fullWidthDigit(day[1]);
  return digits + sj(" 日（　）");
}

Text gradeText(std::string_view gradeCode) {
  if (gradeCode == "A") return sj("Ｇ１");
  if (gradeCode == "B") return sj("Ｇ２");
  if (gradeCode == "C") return sj("Ｇ３");
  return "    ";
}

Text surfaceMark(std::string_view trackCode) {
  static const Text turf = sj("芝");
  static const Text dirt = sj("ダ");
  // This compares bytes as text, not numbers, so a blank code counts as turf because a space sorts
  // before "2".
  return trackCode <= "22" ? turf : dirt;
}

Text meetingHeaderLine(std::string_view head) {
  // With every code matched the parts are 5 + 8 + 5 + 8 + 9 + 13 bytes, and the 28 of the mark
  // bring them to 76.
  return courseNameText(uma3::kCourseCode.in(head)) + yearText(uma3::kYear.in(head)) +
         meetingNumberText(uma3::kMeetingNumber.in(head)) +
         meetingDayText(uma3::kMeetingDay.in(head)) + monthText(uma3::kRaceMonth.in(head)) +
         dateText(uma3::kRaceDay.in(head)) + "[0019] TAVI RUNE ! Ver3.20  ";
}

}  // namespace tavi
