/*
 * Tests the marks file from text to drive: which lines parseMarks rejects and why, how it treats a
 * missing header and an empty file, and whether written marks read back the same. The last test
 * also runs checkMarksFile on a file outside the marks directory and compares its whole report.
 */
#include "marks/marks_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "marks/marks_check.h"

namespace tavi {
namespace {

TEST(MarksFile, BadLinesAreNamedAndLeftOutTheRestRead) {
  // Race 01 has horses 1 to 8 only, so horse 9 passes the range check and fails as a non-runner,
  // while 19 already fails the range check.
  const std::vector<RaceField> fields = {
      {"01", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, {}}};
  struct Case {
    const char* line;
    const char* reason;  // empty: a good row
  } cases[] = {
      {"01,07,◎", ""},
      {"1,3, ○ ", ""},  // one digit and blanks around the field are read
      {"12,18,×", ""},  // a race the results lack is not checked
      {"01,07,▲", "a second mark of race 01 horse 7"},
      {"01,09,△", "horse 9 is not in race 01"},
      {"01,00,△", "horse number \"00\" is not one from 1 to 18"},
      {"01,19,△", "horse number \"19\" is not one from 1 to 18"},
      {"xx,03,△", "race \"xx\" is not a race number"},
      {"01,04,◯", "mark \"◯\" is none of ◎ ○ ▲ △ ☆ ×"},
      {"01,04", "2 fields, not the 3 of race,horse_number,mark"},
      {"01,\"04,◎", "a quote not closed on its line"},
      {"# a comment", ""},
      {"", ""},
  };
  std::string text = "race,horse_number,mark\n";
  // The cases form one text and share the duplicate check, so their order counts: the ▲ for horse
  // 7 is bad only because the ◎ line precedes it.
  for (const Case& c : cases) text += std::string(c.line) + "\n";
  const DayMarks day = parseMarks(text, &fields);
  std::vector<std::pair<int, std::string>> bad, expected;
  for (const BadLine& b : day.bad) bad.push_back({b.line, b.reason});
  for (std::size_t i = 0; i < std::size(cases); ++i)
    if (*cases[i].reason) expected.push_back({static_cast<int>(i) + 2, cases[i].reason});
  EXPECT_EQ(bad, expected);
  ASSERT_EQ(day.rows.size(), 3u);
  EXPECT_EQ(day.markOf("01", 7), "◎");
  EXPECT_EQ(day.markOf("01", 3), "○");
  EXPECT_EQ(day.markOf("12", 18), "×");
  // Horse 4 appears only on rejected lines, so it has no mark.
  EXPECT_EQ(day.markOf("01", 4), "");
}

TEST(MarksFile, HeaderAndEmptyFile) {
  DayMarks noHeader = parseMarks("01,07,◎\n", nullptr);
  ASSERT_EQ(noHeader.bad.size(), 1u);
  EXPECT_EQ(noHeader.bad[0].reason, "the first line is not the header race,horse_number,mark");
  EXPECT_EQ(noHeader.rows.size(), 1u);  // the line is read as a row all the same
  DayMarks empty = parseMarks("", nullptr);
  ASSERT_EQ(empty.bad.size(), 1u);
  EXPECT_EQ(empty.bad[0].line, 1);
  // A byte order mark and CR LF line ends.
  EXPECT_TRUE(parseMarks("\xEF\xBB\xBFrace,horse_number,mark\r\n03,05,☆\r\n", nullptr).bad.empty());
}

TEST(MarksFile, WrittenAndReadBackOnTheDrive) {
  testing::TestSystem sys;
  const std::vector<MarkRow> rows = {{"01", 7, "◎", 0}, {"11", 12, "▲", 0}};
  writeDayMarks(sys.drive, "9505075", rows);
  EXPECT_EQ(sys.readFile(marksPath("9505075")), "race,horse_number,mark\n01,07,◎\n11,12,▲\n");
  const DayMarks day =
      readDayMarks(DayFileDirectory(sys.drive, kMarksDirectory), "9505075", nullptr);
  EXPECT_TRUE(day.found);
  EXPECT_TRUE(day.bad.empty());
  EXPECT_EQ(day.rows.size(), 2u);
  // The file written above belongs to another day code, so this day is not found.
  EXPECT_FALSE(
      readDayMarks(DayFileDirectory(sys.drive, kMarksDirectory), "9505076", nullptr).found);

  const std::string host = sys.root() + "/9505075.csv";
  std::ofstream(host) << "race,horse_number,mark\n01,07,◎\n01,07,○\n";
  const DayFileCheck check = checkMarksFile(sys.drive, host);
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.report,
            "line 3: a second mark of race 01 horse 7: 01,07,○\n"
            "9505075.csv: 1 good row(s), 1 bad line(s); horses not checked: no results of the "
            "day in \\JRA-VAN\\9505075.LZH\n");
}

}  // namespace
}  // namespace tavi
