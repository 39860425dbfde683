/*
 * Checks the betting job end to end: sheets are assembled from small line builders, a name is
 * typed at the prompt, and the betting file is compared byte for byte with the expected text. The
 * builders nest, with runner lines going into a race block that a separator closes, and race
 * blocks following the three opening lines. A test puts its files on the drive and queues its keys
 * before calculateBets runs, because the job takes the name from the scripted keyboard. Failing
 * runs go through errorOf, which turns the thrown RunError into its code.
 */
#include "betting/calculate_bets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::rep;
using testing::sp;
using testing::TestSystem;

const char kSheet[] = "\\TAVI\\DATA\\H9505075.DAT";
// K plus bytes 2 to 8 of the sheet name: H9505075 gives 9505075 and so K9505075.DAT.
const char kBets[] = "\\TAVI\\DATA\\K9505075.DAT";

std::string crlf(std::string_view line) { return std::string(line) + "\r\n"; }

const std::string& separator() {
  static const std::string line = rep('-', 76);
  return line;
}

const std::string& meetingHeader() {
  static const std::string line =
      sj("東京 ９５ 年 １ 回 ４ 日目    ５ 月   ７ 日（　）[0019] TAVI RUNE ! Ver3.20  ");
  return line;
}

// The race number sits in bytes 9 and 10, behind the eight bytes of the RCNO label.
std::string raceHeader(std::string_view raceNumber) {
  return "RCNO    " + std::string(raceNumber) + "R " + sj("芝") + "1600 A4 " + rep(' ', 20) + " " +
         rep(' ', 4) + rep(' ', 16) + sj("発走時刻") + "  15:25";
}

// A runner line with its latest past race: `index` is the 5-byte speed index
// text (surface letter and number, or a mark), `figure` the 3-byte figure.
std::string runnerLine(std::string_view number, std::string_view index, std::string_view figure) {
  // The columns are fixed, so each argument must have its exact width: the index starts at byte 38
  // and the figure at byte 44. A shorter text would shift everything after it.
  return "@1-" + std::string(number) + " " + rep('X', 18) + " " + rep('J', 6) + " " + "[AB] " +
         std::string(index) + "(" + std::string(figure) + ") <" + " 003" + "> [" + rep('s', 18) +
         "] ";
}

// The four lines of one runner.
std::string runner(std::string_view number, std::string_view index, std::string_view figure) {
  // The three detail lines begin with D, which keeps them from counting as runners. The last one
  // ends in dashes but must not close the race block either.
  return crlf(runnerLine(number, index, figure)) + crlf("D [A4]" + rep(' ', 26) + rep('2', 44)) +
         crlf("D" + rep(' ', 31) + rep('3', 44)) + crlf("D" + rep(' ', 31) + rep('-', 42));
}

// The job drops the line of equal signs; the betting file takes only the header and the dashed
// line from here.
std::string sheetStart() { return crlf(rep('=', 76)) + crlf(meetingHeader()) + crlf(separator()); }

std::string race(std::string_view raceNumber, const std::string& runners) {
  return crlf(raceHeader(raceNumber)) + runners + crlf(separator());
}

// The dashed third line of the sheet appears three times in the result: before the header, after
// it and at the end.
std::string bettingFile(const std::vector<std::string>& raceLines) {
  std::string out = crlf(separator()) + crlf(meetingHeader()) + crlf(separator());
  for (const std::string& line : raceLines) out += crlf(line);
  return out + crlf(separator());
}

void runWithName(TestSystem& sys, std::string_view name) {
  sys.keyboard.type(std::string(name) + "\r");
  calculateBets(sys.runtime());
}

int errorOf(TestSystem& sys, std::string_view name) {
  return testing::runErrorOf([&] { runWithName(sys, name); });
}

TEST(CalculateBetsTest, WritesOneLinePerRaceBesideTheSheet) {
  TestSystem sys;
  // By index the order is 07 (88), 03 and 09 (both 80), 12 (78), 01 (72). Figure 1 puts 03 ahead
  // of 09, which has figure 5.
  std::string races = race("05", runner("01", "S  72", "  3") + runner("03", "S  80", "  1") +
                                     runner("05", "S  65", "  0") + runner("07", "D  88", "  2") +
                                     runner("09", "S  80", "  5") + runner("11", "S  60", "  4") +
                                     runner("12", "S  78", "  7") + runner("02", "S  55", "  8") +
                                     runner("04", "S  50", "  6") + runner("06", "S  40", "  9")) +
                      race("11", runner("01", "S  70", "  2") + runner("02", "S  58", "  1") +
                                     runner("03", "S  64", "  3") + runner("04", "S  45", "  4") +
                                     runner("05", "S  61", "  5") + runner("06", "S  52", "000"));
  sys.writeFile(kSheet, sheetStart() + races);

  runWithName(sys, "H9505075");

  // The first cell is the top runner, then come the pairs of ranks 1-2, 1-3, 2-3, 1-4, 1-5 and
  // 2-4, lower number first. Ten runners give pairs with a dash, six give two digits side by side.
  // The leading zero of race 05 becomes a blank.
  EXPECT_EQ(sys.readFile(kBets), bettingFile({
                                     sp("␣5R␣␣␣7␣␣3-␣7␣␣7-␣9␣␣3-␣9␣␣7-12␣␣1-␣7␣␣3-12"),
                                     sp("11R␣␣␣1␣␣␣␣13␣␣␣␣15␣␣␣␣35␣␣␣␣12␣␣␣␣16␣␣␣␣23"),
                                 }));
  EXPECT_EQ(sys.screen.rowUtf8(10), "         予想紙のファイル名＝H9505075");
}

TEST(CalculateBetsTest, SheetWithoutRacesGivesFourLines) {
  TestSystem sys;
  sys.writeFile(kSheet, sheetStart());
  runWithName(sys, "H9505075");
  EXPECT_EQ(sys.readFile(kBets), bettingFile({}));
}

// The old lines must be gone, not followed by the new ones.
TEST(CalculateBetsTest, RewritesAnExistingBettingFile) {
  TestSystem sys;
  sys.writeFile(kSheet, sheetStart());
  sys.writeFile(kBets, "old betting lines\r\nmore\r\n");
  runWithName(sys, "H9505075");
  EXPECT_EQ(sys.readFile(kBets), bettingFile({}));
}

TEST(CalculateBetsTest, MarksAndBlankFiguresLoseTies) {
  TestSystem sys;
  // 未 and 休 mean no index (0); figures 000 and blanks count as 999, so
  // 04 (figure 998) beats 02 and 03 on the equal index 70.
  std::string runners = runner("01", sj("未   "), "  5") + runner("02", "S  70", "000") +
                        runner("03", "S  70", "   ") + runner("04", "S  70", "998") +
                        runner("05", sj("休   "), "  1");
  sys.writeFile(kSheet, sheetStart() + race("07", runners));
  runWithName(sys, "H9505075");
  // Order 04, 03, 02, then 05 and 01 (index 0, figure 1 before 5); gap 0.
  EXPECT_EQ(sys.readFile(kBets), bettingFile({sp("␣7R␣␣␣4␣␣␣␣34␣␣␣␣24␣␣␣␣23␣␣␣␣45␣␣␣␣35␣␣␣␣14")}));
}

TEST(CalculateBetsTest, RunnerLinesBeyondEighteenAreLeftOut) {
  TestSystem sys;
  std::string runners;
  for (int i = 1; i <= 18; ++i) {
    std::string number = (i < 10 ? "0" : "") + std::to_string(i);
    // Indices run from 11 to 28, so they stay two digits wide and rise with the runner number.
    runners += runner(number, "S  " + std::to_string(10 + i), "  1");
  }
  // Index 99 would put this runner first in every pair if it were counted.
  runners += runner("19", "S  99", "  1");  // the 19th line of the block
  sys.writeFile(kSheet, sheetStart() + race("01", runners));
  runWithName(sys, "H9505075");
  // 18 ranked 18, 17, 16, ...; gap 1.
  EXPECT_EQ(sys.readFile(kBets), bettingFile({sp("␣1R␣␣18␣17-18␣16-18␣16-17␣15-18␣15-17␣14-18")}));
}

TEST(CalculateBetsTest, ShortAndEmptyLinesAreRunnerLines) {
  TestSystem sys;
  // An empty line and a cut line are runners without number and index.
  std::string body = crlf(raceHeader("02")) + crlf(runnerLine("01", "S  50", "  1")) + crlf("") +
                     crlf("@1-02") + crlf(separator());
  sys.writeFile(kSheet, sheetStart() + body);
  runWithName(sys, "H9505075");
  // Order 01, 02 (cut line), blank (empty line); gap 50. The blank number
  // of the empty line has no second byte, so its cells are one byte short.
  EXPECT_EQ(sys.readFile(kBets), bettingFile({sp("␣2R␣␣␣1␣␣␣␣12␣␣␣␣1␣␣␣␣2␣␣␣␣␣1␣␣␣␣␣1␣␣␣␣␣1")}));
}

TEST(CalculateBetsTest, MissingSheetLeavesTheBettingFileAlone) {
  // A name typed with its extension names H9505075.DAT.DAT.
  for (const char* typed : {"H9505076", "H9505075.DAT", ""}) {
    TestSystem sys;
    sys.writeFile(kSheet, sheetStart());
    sys.writeFile(kBets, "kept\r\n");
    // H9505075.DAT as a typed name still leads to K9505075.DAT, since only bytes 2 to 8 count. The
    // file survives because the sheet is opened before the betting file.
    EXPECT_EQ(errorOf(sys, typed), kErrFileNotFound) << typed;
    EXPECT_EQ(sys.readFile(kBets), "kept\r\n") << typed;
    EXPECT_FALSE(sys.exists("\\TAVI\\DATA\\K9505075.DAT.DAT")) << typed;
  }
}

TEST(CalculateBetsTest, NamesReachingOutsideTheDataDirectoryNameNoSheet) {
  const char* names[] = {"SUB\\H9505075", "SUB/H9505075", "..\\H9505075", "A:H9505075",
                         "\\TAVI\\DATA\\H9505075"};
  for (const char* typed : names) {
    TestSystem sys;
    sys.writeFile(kSheet, sheetStart());
    // Sheets exist at places these names could reach, so error 53 must come from the check of the
    // name and not from a missing file.
    sys.writeFile("\\TAVI\\DATA\\SUB\\H9505075.DAT", sheetStart());
    sys.writeFile("\\TAVI\\H9505075.DAT", sheetStart());
    EXPECT_EQ(errorOf(sys, typed), kErrFileNotFound) << typed;
    // Bytes 2 to 8 of SUB\H9505075 are UB\H950, which would put the betting file into a directory
    // KUB.
    EXPECT_FALSE(sys.exists("\\TAVI\\DATA\\KUB")) << typed;
    EXPECT_FALSE(sys.exists(kBets)) << typed;
  }
}

TEST(CalculateBetsTest, TheNameOfABettingFileIsRefusedAndTheFileKept) {
  for (const char* typed : {"K9505075", "k9505075", "K95"}) {
    SCOPED_TRACE(typed);
    TestSystem sys;
    const std::string file = "\\TAVI\\DATA\\" + std::string(typed) + ".DAT";
    const std::string bets = bettingFile({sp("␣5R␣␣␣7␣␣3-␣7␣␣7-␣9␣␣3-␣9␣␣7-12␣␣1-␣7␣␣3-12")});
    sys.writeFile(file, bets);
    // The blank after the return answers the key wait that follows the refusal.
    sys.keyboard.type(std::string(typed) + "\r ");
    calculateBets(sys.runtime());
    EXPECT_EQ(sys.readFile(file), bets);
    EXPECT_EQ(sys.screen.rowUtf8(12), "         " + std::string(typed) +
                                          " は買い目ファイルです。予想紙の名前を入力して下さい。");
    EXPECT_EQ(sys.screen.rowUtf8(14), "         何かキーを押して下さい。");
    EXPECT_TRUE(sys.keyboard.empty());  // the key was waited for
  }
  const struct {
    const char* name;
    bool own;
  } names[] = {{"H9505075", false}, {"K95050756", false}, {"KX", true}, {"k", true}};
  // K95050756 is nine bytes long and its betting file is K9505075.DAT, a different file; KX and k
  // are short enough to map to themselves, ignoring case.
  for (const auto& n : names) EXPECT_EQ(namesItsOwnBettingFile(n.name), n.own) << n.name;
}

TEST(CalculateBetsTest, SheetOfFewerThanThreeLinesIsReadPastItsEnd) {
  TestSystem sys;
  sys.writeFile(kSheet, crlf(rep('=', 76)) + crlf(meetingHeader()));
  // The header pass reads three lines without testing for the end, so the third read fails on a
  // sheet of two.
  EXPECT_EQ(errorOf(sys, "H9505075"), kErrInputPastEnd);
}

}  // namespace
}  // namespace tavi
