/*
 * Runs writePredictionSheet on hand-built UMA3.DAT records and checks the sheet it leaves and
 * which work files are gone. uma3Line makes the records, writeWorkFiles puts them beside filler
 * files, and linesOf splits a finished sheet for checks by line number. Runs meant to fail go
 * through runStage, which hands back the error number, so the drive can still be examined
 * afterwards.
 */
#include "sheet/write_prediction_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/test_system.h"
#include "sheet/sheet_lines.h"
#include "sheet/sheet_texts.h"
#include "speedindex/uma3_record.h"

namespace tavi {
namespace {

using testing::rep;
using testing::TestSystem;

const char kWork[] = "\\TAVI\\WORK\\";

// A UMA3.DAT record of race `race` with horse number `horse`.
std::string uma3Line(std::string_view race, int horse, std::string_view meeting = "10951203") {
  // Fields not set below stay blank. Each piece must be as long as the field it replaces, or the
  // fields after it would shift.
  std::string h(uma3::kHeadWidth, ' ');
  h.replace(0, 4, meeting.substr(0, 4));  // course, year
  h.replace(4, 2, "32");
  h.replace(uma3::kRaceNumber.offset, 2, race);
  h.replace(uma3::kRaceDate.offset, 4, meeting.substr(4, 4));
  h.replace(uma3::kPostTime.offset, 4, "1525");
  h.replace(uma3::kDistance.offset, 4, "1600");
  h.replace(uma3::kTrackCode.offset, 2, "24");
  h.replace(uma3::kClassCode.offset, 2, "A4");
  h.replace(uma3::kBracketNumber.offset, 1, "3");
  std::string number = (horse < 10 ? "0" : "") + std::to_string(horse);
  h.replace(uma3::kHorseNumber.offset, 2, number);
  std::string tail;
  // One piece is 14 characters plus 18 of filler, so three make the 96-byte tail. With the
  // 161-byte head and CR LF a record has 259 bytes.
  for (int k = 1; k <= 3; ++k) tail += "T" + std::to_string(k) + "S  80123   5" + rep('s', 18);
  return h + tail + "\r\n";
}

std::vector<std::string> linesOf(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "line without CR LF";
    // Without this break, npos + 2 would wrap round to 1 and the loop would start over near the
    // front of the file.
    if (end == std::string::npos) break;
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The writer deletes UMA.DAT, UMA1.DAT and UMA2.DAT without reading them, so one byte will do.
// KISYU.DAT is not on its deletion list and has to survive.
void writeWorkFiles(TestSystem& sys, const std::string& uma3) {
  for (const char* name : {"UMA.DAT", "UMA1.DAT", "UMA2.DAT", "KISYU.DAT"}) {
    sys.writeFile(std::string(kWork) + name, "x");
  }
  sys.writeFile("\\TAVI\\WORK\\UMA3.DAT", uma3);
}

TEST(WritePredictionSheet, TwoRacesGiveNinetyFiveLines) {
  std::string uma3;
  for (int i = 1; i <= 12; ++i) uma3 += uma3Line("01", i);
  for (int i = 1; i <= 10; ++i) uma3 += uma3Line("02", i);
  TestSystem sys;
  writeWorkFiles(sys, uma3);
  writePredictionSheet(sys.runtime());

  EXPECT_EQ(sys.screen.rowUtf8(10), rep(' ', 9) + "予想紙を作成しています。");
  // Year 95, date 1203 and course 10, cut to its last digit 0, make the name.
  std::vector<std::string> lines = linesOf(sys.readFile("\\TAVI\\DATA\\H9512030.DAT"));
  // 2 opening lines, 2 + 12 * 4 for race 01, 2 + 10 * 4 for race 02 and the closing separator make
  // 95. Race 02 therefore starts at index 2 + 50 = 52.
  ASSERT_EQ(lines.size(), 95u);
  EXPECT_EQ(lines[0], rep('=', 76));
  EXPECT_EQ(lines[1].substr(0, 13), sj("小倉 ９５ 年 "));
  EXPECT_EQ(lines[1], meetingHeaderLine(uma3.substr(0, 161)));
  EXPECT_EQ(lines[2], rep('-', 76));
  EXPECT_EQ(lines[3].substr(0, 11), "RCNO    01R");
  EXPECT_EQ(lines[4].substr(0, 6), "@3-01 ");
  EXPECT_EQ(lines[51].substr(0, 6), "D     ");
  EXPECT_EQ(lines[52], rep('-', 76));
  EXPECT_EQ(lines[53].substr(0, 11), "RCNO    02R");
  EXPECT_EQ(lines[54].substr(0, 6), "@3-01 ");
  EXPECT_EQ(lines[94], rep('-', 76));

  for (const char* gone : {"UMA.DAT", "UMA1.DAT", "UMA2.DAT", "UMA3.DAT"}) {
    EXPECT_FALSE(sys.exists(std::string(kWork) + gone)) << gone;
  }
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\KISYU.DAT"));
}

// Runners of race 01 that are not adjacent give two blocks of race 01; the
// header comes from the first record only.
TEST(WritePredictionSheet, RaceBlocksFollowChangesOfTheRaceNumber) {
  // The second record names another meeting but the same race number, so it joins the first block,
  // and no sheet is made under its own meeting's name.
  std::vector<std::string> records = {uma3Line("01", 1), uma3Line("01", 2, "05950507"),
                                      uma3Line("02", 1), uma3Line("01", 3)};
  std::string uma3;
  for (const std::string& r : records) uma3 += r;
  TestSystem sys;
  writeWorkFiles(sys, uma3);
  sys.writeFile("\\TAVI\\DATA\\H9512030.DAT", rep('?', 5000));  // replaced, not appended to
  writePredictionSheet(sys.runtime());

  auto crlf = [](const std::string& line) { return line + "\r\n"; };
  auto runner = [&](const std::string& r) {
    std::string out;
    for (const Text& line : runnerLines(r.substr(0, 161), r.substr(161, 96))) out += crlf(line);
    return out;
  };
  std::string separator = crlf(rep('-', 76));
  std::string expected = crlf(rep('=', 76)) + crlf(meetingHeaderLine(records[0].substr(0, 161))) +
                         separator + crlf(raceHeaderLine(records[0])) + runner(records[0]) +
                         runner(records[1]) + separator + crlf(raceHeaderLine(records[2])) +
                         runner(records[2]) + separator + crlf(raceHeaderLine(records[3])) +
                         runner(records[3]) + separator;
  EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\H9512030.DAT"), expected);
  EXPECT_FALSE(sys.exists("\\TAVI\\DATA\\H9505075.DAT"));
}

TEST(WritePredictionSheet, NoWholeRecordMeansNoSheetAndNoDeletion) {
  // 200 bytes hold the whole head but only 39 of the tail's 96, so the first read fails before the
  // sheet's name is even worked out.
  for (const std::string& uma3 : {std::string(), uma3Line("01", 1).substr(0, 200)}) {
    TestSystem sys;
    writeWorkFiles(sys, uma3);
    EXPECT_EQ(sys.runStage(writePredictionSheet), kErrInputPastEnd);
    EXPECT_FALSE(sys.exists("\\TAVI\\DATA\\H9512030.DAT"));
    for (const char* kept : {"UMA.DAT", "UMA1.DAT", "UMA2.DAT", "UMA3.DAT"}) {
      EXPECT_TRUE(sys.exists(std::string(kWork) + kept)) << kept;
    }
  }
  TestSystem sys;
  EXPECT_EQ(sys.runStage(writePredictionSheet), kErrFileNotFound);
}

TEST(WritePredictionSheet, RecordCutShortLeavesTheSheetAsFarAsItGot) {
  std::string first = uma3Line("01", 1);
  TestSystem sys;
  // 258 of 259 bytes: only the final LF is missing, yet the record counts as cut short and none of
  // its lines are written. The first runner's four lines remain, without a closing separator.
  writeWorkFiles(sys, first + uma3Line("01", 2).substr(0, 258));
  EXPECT_EQ(sys.runStage(writePredictionSheet), kErrInputPastEnd);
  std::vector<std::string> lines = linesOf(sys.readFile("\\TAVI\\DATA\\H9512030.DAT"));
  ASSERT_EQ(lines.size(), 2u + 2u + 4u);
  EXPECT_EQ(lines[7], "D" + rep(' ', 31) + rep('-', 42));
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
}

TEST(WritePredictionSheet, DeletionStopsAtTheFirstMissingWorkFile) {
  TestSystem sys;
  writeWorkFiles(sys, uma3Line("01", 1));
  // The files go in the order UMA, UMA1, UMA2, UMA3, so the gap at the second leaves the last two
  // in place. The sheet was closed before the deletions began.
  sys.remove("\\TAVI\\WORK\\UMA1.DAT");
  EXPECT_EQ(sys.runStage(writePredictionSheet), kErrFileNotFound);
  EXPECT_TRUE(sys.exists("\\TAVI\\DATA\\H9512030.DAT"));
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\UMA2.DAT"));
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\UMA3.DAT"));
}

}  // namespace
}  // namespace tavi
