/*
 * Checks each code's text at and just beyond the ends of its range, then the meeting header joined
 * from them. expectTexts runs one table of cases through one function, and head builds a record
 * that holds little more than the header's codes.
 */
#include "sheet/sheet_texts.h"

#include <gtest/gtest.h>

#include "common/sjis.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::rep;

struct Case {
  const char* code;
  const char* text;  // UTF-8
};

void expectTexts(Text (*f)(std::string_view), std::initializer_list<Case> cases,
                 std::size_t width) {
  // The expected text is UTF-8, where a kanji takes three bytes, so the width is measured on the
  // Shift-JIS result instead. An empty expected text has no width to check.
  for (const Case& c : cases) {
    Text text = f(c.code);
    EXPECT_EQ(toUtf8(text), c.text) << "[" << c.code << "]";
    if (*c.text != '\0') {
      EXPECT_EQ(text.size(), width) << "[" << c.code << "]";
    }
  }
}

TEST(SheetTexts, HeaderTextsAndTheirEmptyCases) {
  expectTexts(courseNameText,
              {{"01", "札幌 "},
               {"05", "東京 "},
               {"08", "京都 "},
               {"10", "小倉 "},
               {"00", ""},
               {"11", ""},
               {"1", ""},
               {" 1", ""}},
              5);
  expectTexts(yearText,
              {{"94", "９４ 年 "},
               {"95", "９５ 年 "},
               {"99", "９９ 年 "},
               {"93", ""},
               {"00", ""},
               {"9A", ""}},
              8);
  expectTexts(meetingNumberText, {{"1", "１ 回"}, {"9", "９ 回"}, {"0", ""}, {" ", ""}}, 5);
  expectTexts(meetingDayText, {{"1", " １ 日目"}, {"8", " ８ 日目"}, {"9", ""}, {"0", ""}}, 8);
  // "09" and "10" stand on either side of the change from padding to a second digit; both must be
  // 9 bytes.
  expectTexts(monthText,
              {{"01", "   １ 月 "},
               {"09", "   ９ 月 "},
               {"10", " １０ 月 "},
               {"12", " １２ 月 "},
               {"00", ""},
               {"13", ""},
               {" 5", ""}},
              9);
  expectTexts(dateText,
              {{"01", "  １ 日（　）"},
               {"03", "  ３ 日（　）"},
               {"10", "１０ 日（　）"},
               {"31", "３１ 日（　）"},
               {"00", ""},
               {"32", ""},
               {"1A", ""}},
              13);
  // An unmatched grade is four spaces rather than empty, so its width is checked as well.
  expectTexts(gradeText,
              {{"A", "Ｇ１"}, {"B", "Ｇ２"}, {"C", "Ｇ３"}, {"D", "    "}, {" ", "    "}}, 4);
  // "22" and "23" are the two sides of the turf limit.
  expectTexts(surfaceMark,
              {{"10", "芝"}, {"22", "芝"}, {"  ", "芝"}, {"23", "ダ"}, {"28", "ダ"}, {"51", "ダ"}},
              2);
}

// A head of a UMA3.DAT record with the codes of the meeting header.
std::string head(std::string_view course, std::string_view year, std::string_view meeting,
                 std::string_view day, std::string_view date) {
  std::string h = std::string(course) + std::string(year) + std::string(meeting) +
                  std::string(day) + "01" + std::string(date);
  // The codes take 12 bytes, so 149 spaces fill the head up to its 161.
  return h + rep(' ', 161 - h.size());
}

TEST(SheetTexts, MeetingHeaderLine) {
  Text full = meetingHeaderLine(head("10", "95", "3", "2", "1203"));
  EXPECT_EQ(toUtf8(full),
            "小倉 ９５ 年 ３ 回 ２ 日目 １２ 月   ３ 日（　）[0019] TAVI RUNE ! Ver3.20  ");
  EXPECT_EQ(full.size(), 76u);
  // Year "00" is out of range and drops its 8 bytes: 76 - 8 = 68. Meeting day "9" in the next case
  // drops 8 as well.
  EXPECT_EQ(meetingHeaderLine(head("10", "00", "3", "2", "1203")).size(), 68u);
  EXPECT_EQ(meetingHeaderLine(head("10", "95", "3", "9", "1203")).size(), 68u);
  // Zero lies below every range, so only the program's mark is left.
  EXPECT_EQ(meetingHeaderLine(head("00", "00", "0", "0", "0000")), "[0019] TAVI RUNE ! Ver3.20  ");
}

}  // namespace
}  // namespace tavi
