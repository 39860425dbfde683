/*
 * Runs convertRaceCard against a TestSystem built anew for each scenario: a horse table and a race
 * card are written as raw bytes, the stage is run, and UMA1.DAT is read back and compared by byte
 * position. The builders from test_records.h fill unclaimed bytes with "-", so a field taken from
 * a wrong offset shows up in the compared output. Success is checked together with the deletion of
 * the race card; the failure cases check which files survive, which depends on the order in which
 * the stage opens, writes and deletes.
 */
#include "import/convert_race_card.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/test_system.h"
#include "import/test_records.h"

namespace tavi {
namespace {

using testing::crlfLines;
using testing::RaceFields;
using testing::raceRecord;
using testing::runnerEntry;
using testing::TestSystem;

constexpr const char* kRaceCard = "\\TAVI\\WORK\\JRA#DEN1.DAT";
constexpr const char* kUma = "\\TAVI\\WORK\\UMA.DAT";
constexpr const char* kUma1 = "\\TAVI\\WORK\\UMA1.DAT";

// A 167-byte UMA.DAT line (without CR LF) for a horse.
std::string umaLine(const std::string& horseId, char fill) {
  // The identifier has to be 8 bytes: 8 + 159 gives the 167 bytes of a horse line, and nothing
  // here checks it.
  return horseId + std::string(159, fill);
}

// Each value keeps its field's width for k up to 18: k = 14 gives bracket "4", weight "524" and
// jockey "J024".
std::string entryFor(int k, const std::string& horseId) {
  return runnerEntry(std::to_string(k % 10), horseId, "5" + std::to_string(10 + k),
                     "J0" + std::to_string(10 + k));
}

TEST(ConvertRaceCardTest, OneRunnerLineByteForByte) {
  TestSystem sys;
  // The runner refers to the second horse, so a join by position instead of by identifier would
  // bring in the 'a' line.
  sys.writeFile(kUma, umaLine("95100001", 'a') + "\r\n" + umaLine("95100002", 'b') + "\r\n");
  RaceFields race;
  race.raceTypeCode = "11";
  race.condition1 = "999";  // A7
  sys.writeFile(kRaceCard, raceRecord(race, {runnerEntry("7", "95100002", "580", "0123")}));
  ASSERT_EQ(sys.runStage(convertRaceCard), 0);

  // The "01" after bracket "7" comes from the entry's place in the record, not from a field of it.
  // The condition codes are not copied; they only show through the class code "A7".
  const std::string expected = std::string("05") + "95" + "2" + "4" + "11" + "0507" + "1540" +
                               "RACE NAME" + std::string(51, '_') + "11" + "Q" + "2400" + "17" +
                               "A7" + "A" + "xy" + "7" + "01" + "580" + "0123" +
                               umaLine("95100002", 'b') + "\r\n";
  EXPECT_EQ(sys.readFile(kUma1), expected);
  EXPECT_EQ(expected.size(), 267u + 2u);
  EXPECT_FALSE(sys.exists(kRaceCard));
  EXPECT_TRUE(sys.exists(kUma));
  EXPECT_EQ(sys.screen.rowUtf8(10), std::string(9, ' ') + "出馬表を変換中です。");
}

TEST(ConvertRaceCardTest, RunnersEndAtTheFirstBlankEntry) {
  TestSystem sys;
  std::string uma;
  for (int k = 1; k <= 18; ++k) uma += umaLine("951000" + std::to_string(10 + k), 'h') + "\r\n";
  sys.writeFile(kUma, uma);
  std::vector<std::string> fourteen, gap, none;
  for (int k = 1; k <= 14; ++k) fourteen.push_back(entryFor(k, "951000" + std::to_string(10 + k)));
  // The third entry is a valid runner behind a blank one; it must stay out because the blank entry
  // ends the race rather than being skipped.
  gap = {entryFor(1, "95100011"), testing::blankEntry(), entryFor(3, "95100013")};
  none = {testing::blankEntry(), entryFor(2, "95100012")};
  // The blank entries end only their own race: the record after the full race is still read and
  // adds its line.
  sys.writeFile(kRaceCard, raceRecord({}, fourteen) + raceRecord({}, gap) + raceRecord({}, none));
  ASSERT_EQ(sys.runStage(convertRaceCard), 0);

  std::vector<std::string> lines = crlfLines(sys.readFile(kUma1));
  ASSERT_EQ(lines.size(), 14u + 1u);  // 14 runners, then 1 before the gap, none for the last race
  for (int k = 1; k <= 14; ++k) {
    const std::string& line = lines[k - 1];
    EXPECT_EQ(line.size(), 267u);
    // Offset 91 is 90 bytes of race data plus the 1-byte bracket number; the weight (3) and jockey
    // code (4) follow the number, which puts the horse line at 100.
    EXPECT_EQ(line.substr(91, 2), (k < 10 ? "0" : "") + std::to_string(k));  // horseNumber
    EXPECT_EQ(line.substr(100, 8), "951000" + std::to_string(10 + k));
  }
  EXPECT_EQ(lines[14].substr(100, 8), "95100011");
}

TEST(ConvertRaceCardTest, JoinsTheFirstMatchingHorseAndBlanksAnUnknownOne) {
  TestSystem sys;
  // The 'z' identifier shares seven bytes with the unknown 95100009, so a match on less than the
  // full 8 bytes would show.
  sys.writeFile(kUma, umaLine("95100001", 'x') + "\r\n" + umaLine("95100001", 'y') + "\r\n" +
                          umaLine("9510000 ", 'z') + "\r\n");
  sys.writeFile(kRaceCard, raceRecord({}, {runnerEntry("1", "95100001", "550", "0001"),
                                           runnerEntry("2", "95100009", "550", "0001")}));
  ASSERT_EQ(sys.runStage(convertRaceCard), 0);
  std::vector<std::string> lines = crlfLines(sys.readFile(kUma1));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(100), umaLine("95100001", 'x'));
  EXPECT_EQ(lines[1].substr(100), "95100009" + std::string(159, ' '));
  EXPECT_EQ(lines[1].size(), 267u);
}

// A line of another length is cut or padded to its width, but found by the
// identifier it holds: a line cut short inside its identifier is no line of
// the horse whose identifier it begins.
TEST(ConvertRaceCardTest, HorseLinesOfAnotherLengthKeepTheirIdentifiers) {
  TestSystem sys;
  // The first line is indexed under its 6 bytes as read. If it were keyed after padding, it would
  // equal "951000  " and, being first, win over the 'y' line. The last line has 167 + 4 bytes and
  // loses "tail".
  sys.writeFile(kUma, "951000\r\n" + umaLine("951000  ", 'y') + "\r\n" + umaLine("95100002", 'z') +
                          "tail\r\n");
  sys.writeFile(kRaceCard, raceRecord({}, {runnerEntry("1", "951000  ", "550", "0001"),
                                           runnerEntry("2", "95100002", "550", "0001")}));
  ASSERT_EQ(sys.runStage(convertRaceCard), 0);
  std::vector<std::string> lines = crlfLines(sys.readFile(kUma1));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(100), umaLine("951000  ", 'y'));
  EXPECT_EQ(lines[1].substr(100), umaLine("95100002", 'z'));
}

TEST(ConvertRaceCardTest, ClassCodeFromRaceTypeAndConditionCodes) {
  // The initializers follow the order of RaceFields: race type, condition codes 1 to 3, race
  // number. A class code of two spaces keeps the field's width, so later columns do not move.
  const struct {
    RaceFields race;
    const char* classCode;
  } cases[] = {
      {{"13", "005", "999", "009", "01"}, "C4"},
      {{"14", "009", "015", "005", "01"}, "D1"},  // whatever condition code 2 holds
      {{"12", "999", "701", "005", "01"}, "B1"},
      {{"15", "005", "005", "005", "01"}, "  "},
      {{"11", "700", "701", "701", "01"}, "  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.race.raceTypeCode + c.race.condition1 + c.race.condition2 + c.race.condition3);
    TestSystem sys;
    sys.writeFile(kUma, umaLine("95100001", 'x') + "\r\n");
    sys.writeFile(kRaceCard, raceRecord(c.race, {runnerEntry("1", "95100001", "550", "0001")}));
    ASSERT_EQ(sys.runStage(convertRaceCard), 0);
    // Offset 85 is the sum of the twelve race fields written before the class code, 60 of those
    // bytes being the race name.
    EXPECT_EQ(sys.readFile(kUma1).substr(85, 2), c.classCode);
  }
}

TEST(ConvertRaceCardTest, ErrorsKeepTheInputsAndWhatWasWritten) {
  {
    TestSystem sys;  // no UMA.DAT: 53 before UMA1.DAT is opened
    sys.writeFile(kRaceCard, raceRecord({}, {entryFor(1, "95100011")}));
    sys.writeFile(kUma1, "old\r\n");
    // The horse table is read in full before the output is opened, so the old UMA1.DAT is not
    // truncated.
    EXPECT_EQ(sys.runStage(convertRaceCard), kErrFileNotFound);
    EXPECT_EQ(sys.readFile(kUma1), "old\r\n");
  }
  {
    TestSystem sys;  // no race card
    sys.writeFile(kUma, umaLine("95100011", 'x') + "\r\n");
    sys.writeFile(kUma1, "old\r\n");
    EXPECT_EQ(sys.runStage(convertRaceCard), kErrFileNotFound);
    EXPECT_EQ(sys.readFile(kUma1), "old\r\n");
  }
  {
    TestSystem sys;  // a race record cut short
    sys.writeFile(kUma, umaLine("95100011", 'x') + "\r\n");
    const std::string race = raceRecord({}, {entryFor(1, "95100011")});
    // 584 + 300 bytes: the first record converts normally and the second read runs out of data.
    sys.writeFile(kRaceCard, race + race.substr(0, 300));
    EXPECT_EQ(sys.runStage(convertRaceCard), kErrInputPastEnd);
    EXPECT_EQ(crlfLines(sys.readFile(kUma1)).size(), 1u);
    // The deletion comes after the loop, so an error inside it leaves the race card in place.
    EXPECT_TRUE(sys.exists(kRaceCard));
  }
  {
    TestSystem sys;  // Ctrl-Z after the last record ends the loop
    sys.writeFile(kUma, umaLine("95100011", 'x') + "\r\n\x1a");
    // The end mark is byte 585; taken as data, it would start a second, incomplete record and give
    // the error of the previous case.
    sys.writeFile(kRaceCard, raceRecord({}, {entryFor(1, "95100011")}) + "\x1a");
    EXPECT_EQ(sys.runStage(convertRaceCard), 0);
    EXPECT_EQ(crlfLines(sys.readFile(kUma1)).size(), 1u);
  }
}

}  // namespace
}  // namespace tavi
