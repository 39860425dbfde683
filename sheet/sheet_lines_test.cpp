/*
 * Checks the composed lines byte by byte against one sample record. sampleHead and sampleTail
 * supply the record; the tests convert the Shift-JIS results to UTF-8 to compare their text, and
 * check widths on the unconverted bytes. Some columns are also read back through the layout's
 * fields, which ties the written lines to the offsets that readers use.
 */
#include "sheet/sheet_lines.h"

#include <gtest/gtest.h>

#include "common/sjis.h"
#include "common/testing/record_fixtures.h"
#include "common/testing/test_system.h"
#include "sheet/sheet_layout.h"
#include "speedindex/uma3_record.h"

namespace tavi {
namespace {

using testing::putExact;
using testing::rep;

std::string sampleHead() {
  // Bytes that no field below sets stay "~", so a line built from a wrong offset shows them
  // instead of harmless spaces.
  std::string h(uma3::kHeadWidth, '~');
  putExact(h, Field{0, 16}, "0595140105071525");
  // The single-byte "1" moves the double-byte characters to odd offsets, so the 20-byte cut falls
  // inside one: 1 + 9 * 2 = 19 bytes fit, and the last becomes a space. The "X" of the horse name
  // does the same for its 18-byte column.
  putExact(h, uma3::kRaceName, "1" + sj("東京優駿（日本ダービー）") + rep(' ', 35));
  putExact(h, uma3::kDistance, "2400");
  putExact(h, uma3::kTrackCode, "11");
  putExact(h, uma3::kClassCode, "A4");
  putExact(h, uma3::kGradeCode, "A");
  putExact(h, uma3::kBracketNumber, "3");
  putExact(h, uma3::kHorseNumber, "05");
  putExact(h, uma3::kHorseName, "X" + sj("タヴィルーンスター") + rep(' ', 17));
  putExact(h, uma3::kWeightCarried, "570");
  putExact(h, uma3::kJockeyName, sj("武田　太郎　　　文彦") + rep(' ', 12));
  return h;
}

std::string sampleTail() {
  // Each block is 32 bytes: tag 2, index 5, figure 3, variant 4 and summary 18. The third has a
  // blank figure and no time, which must still keep their columns.
  return "T1S  80123   50507 05S 1600 1350"
         "T2D  66045 -110423 06D 1200 1122" +
         sj("T3休   ") + "      01101 08SO2000     ";
}

TEST(SheetLines, raceHeaderLayout) {
  Text line = raceHeaderLine(sampleHead());
  // The name is cut at 20 bytes, in the middle of "ビ": its lead byte goes.
  EXPECT_EQ(toUtf8(line),
            "RCNO    01R 芝2400 A4 1東京優駿（日本ダー  Ｇ１" + rep(' ', 16) + "発走時刻  15:25");
  EXPECT_EQ(line.size(), 78u);
  EXPECT_EQ(raceHeaderLayout::kRaceNumberText.in(line), "01R");
}

TEST(SheetLines, RunnerLines) {
  std::array<Text, 4> lines = runnerLines(sampleHead(), sampleTail());
  EXPECT_EQ(toUtf8(lines[0]),
            "@3-05 Xタヴィルーンスタ  武田文 [T1] S  80(123) <   5> [0507 05S 1600 1350] ");
  EXPECT_EQ(toUtf8(lines[1]),
            "D [A4]" + rep(' ', 26) + "[T2] D  66(045) < -11> [0423 06D 1200 1122] ");
  EXPECT_EQ(toUtf8(lines[2]), "D" + rep(' ', 31) + "[T3] 休   (   ) <   0> [1101 08SO2000     ] ");
  EXPECT_EQ(lines[3], "D" + rep(' ', 31) + rep('-', 42));
  // The closing line is left out of this loop because it is 74 bytes wide, not 76.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].size(), 76u) << i;
  EXPECT_EQ(runnerLineLayout::kHorseNumber.in(lines[0]), "05");
  EXPECT_EQ(runnerLineLayout::kSpeedIndexNumber.in(lines[0]), "  80");
  EXPECT_EQ(runnerLineLayout::kPastFigure.in(lines[0]), "123");
}

TEST(SheetLines, JockeyColumn) {
  struct Case {
    std::string name;  // 32 bytes of Shift-JIS
    const char* column;
  };
  const Case cases[] = {
      // Two kanji and a full-width space: bytes 17-18 take the space's place.
      {sj("武田　太郎　　　文彦") + rep(' ', 12), "武田文"},
      {sj("武田　") + rep(' ', 26), "武田  "},
      {sj("岡部幸雄") + rep(' ', 24), "岡部幸"},
      {"ABCDEFG" + rep(' ', 25), "ABCDEF"},
      // The sixth byte starts a character: it becomes a space.
      {"ABCDE" + sj("岡部") + rep(' ', 23), "ABCDE "},
      // Bytes 17-18 would split characters: both halves become spaces.
      {sj("武田　") + "ABCDEFGHI" + sj("岡部") + rep(' ', 13), "武田  "},
  };
  for (const Case& c : cases) {
    // A case of another length would move bytes 17-18, which the full-width space cases depend on.
    ASSERT_EQ(c.name.size(), 32u) << c.column;
    Text column = jockeyColumn(c.name);
    EXPECT_EQ(toUtf8(column), c.column);
    EXPECT_EQ(column.size(), 6u);
  }
}

TEST(SheetLines, SheetNameAndFixedLines) {
  std::string h = sampleHead();
  EXPECT_EQ(predictionSheetName(h), "H9505075");
  // Course "10" gives the name its last digit, 0, and the date at offset 8 gives 1203.
  h.replace(0, 2, "10");
  h.replace(8, 4, "1203");
  EXPECT_EQ(predictionSheetName(h), "H9512030");
  EXPECT_EQ(ruleLine(), rep('=', 76));
  EXPECT_EQ(raceSeparatorLine(), rep('-', 76));
}

}  // namespace
}  // namespace tavi
