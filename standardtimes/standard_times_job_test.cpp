#include "standardtimes/standard_times_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/faulty_file_system.h"
#include "common/testing/lzh_writer.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::rep;
using testing::TestSystem;

// One race of a day's results: the winner's time (with a second "01" block
// for a dead heat) behind a runner who came second.
struct Race {
  std::string raceType = "11";
  std::string condition = "005";  // with "11": class A4
  std::string distance = "1600";
  std::string track = "10";  // turf
  std::string time;
  bool deadHeat = false;
};

void put(std::string& record, std::size_t offset, std::string_view bytes) {
  record.replace(offset, bytes.size(), bytes);
}

std::string record(const std::string& code, const Race& race) {
  std::string r = rep('7', 1321) + "\r\n";
  put(r, 0, "0" + code.substr(6, 1));
  put(r, 2, code.substr(0, 2));
  put(r, 8, code.substr(2, 4));
  put(r, 13, race.raceType);
  put(r, 18, race.condition);
  put(r, 22, race.distance);
  put(r, 26, race.track);
  for (std::size_t k = 0; k < 18; ++k) put(r, 385 + 52 * k + 1, "00");
  put(r, 385 + 1, "02");
  put(r, 385 + 9, "1999");
  put(r, 385 + 52 + 1, "01");
  put(r, 385 + 52 + 9, race.deadHeat ? "1888" : race.time);
  if (race.deadHeat) {
    put(r, 385 + 104 + 1, "01");
    put(r, 385 + 104 + 9, race.time);
  }
  return r;
}

// \JRA-VAN\<code>.LZH with the day's results (and the other members, which
// the job does not read).
void putDay(TestSystem& sys, const std::string& code, const std::vector<Race>& races) {
  std::string results;
  for (const Race& race : races) results += record(code, race);
  writeLzhArchive(sys.hostPath("\\JRA-VAN\\" + code + ".LZH"),
                  {{"JRA#UMAJ.DAT", "x\r\n", {}}, {"JRA#SEI1.DAT", results, {}}},
                  LzhMethod::kStored);
}

Race turf(std::string time, std::string distance = "1600") {
  Race race;
  race.time = std::move(time);
  race.distance = std::move(distance);
  return race;
}

Race dirt(std::string time) {
  Race race = turf(std::move(time), "1200");
  race.track = "23";
  race.raceType = "12";
  race.condition = "703";  // B3
  return race;
}

// Three days at course 05: turf 1600 m A4 and dirt 1200 m B3 every day, and
// one race of turf 1600 m A1, whose key is filled from A4 by the class
// difference the 2000 m races show.
void putThreeDays(TestSystem& sys) {
  Race a1 = turf("1340");
  a1.condition = "701";  // A1
  auto a1At = [&](std::string time) {
    Race race = turf(std::move(time), "2000");
    race.condition = "701";
    return race;
  };
  putDay(sys, "9504015", {turf("1345"), dirt("1120"), turf("2003", "2000"), a1At("2008"), a1});
  putDay(sys, "9504025", {turf("1347"), dirt("1124"), turf("2003", "2000"), a1At("2008")});
  putDay(sys, "9504085", {turf("1350"), dirt("1123"), turf("2003", "2000"), a1At("2008")});
}

// The user's table: a key the results reach, with a remark, and two lines
// they never reach, one with a remark of its own.
const char kUserTable[] =
    "05S 1600A41340 my guess\r\n"
    "08SO1600A41340 outer turf, by hand\r\n"
    "01D 1000D11000\r\n";

// The table those three days give, with the user's lines.
const char kDerivedTable[] =
    "01D 1000D11000\r\n"
    "05D 1200B31123  3 winners, IQR 2\r\n"
    "05S 1600A11351  1 winner, IQR 0, filled from A4 +4\r\n"
    "05S 1600A41347  3 winners, IQR 2\r\n"
    "05S 2000A12008  3 winners, IQR 0\r\n"
    "05S 2000A42003  3 winners, IQR 0\r\n"
    "08SO1600A41340 outer turf, by hand\r\n";

// A request that takes every par, however few winners it rests on, as the
// small fixtures here have only a few.
StandardTimesRequest everyPar() {
  StandardTimesRequest request;
  request.minWinners = 1;
  return request;
}

TEST(StandardTimesJob, ComparesTheNewTableWithTheCurrentOneAndWritesNothing) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\KTIME.DAT", kUserTable);
  putThreeDays(sys);

  StandardTimesOutcome outcome = runStandardTimes(sys.drive, everyPar());
  ASSERT_EQ(outcome.status, 0) << outcome.error;
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), kUserTable);
  EXPECT_NE(outcome.report.find("race days: 3"), std::string::npos) << outcome.report;
  EXPECT_NE(outcome.report.find("new keys:       4"), std::string::npos) << outcome.report;
  EXPECT_NE(outcome.report.find("changed keys:   1\n    05S 1600A4  1:34.0 -> 1:34.7  +0.7 s"),
            std::string::npos)
      << outcome.report;
  EXPECT_NE(outcome.report.find("kept from the current table: 2 lines"), std::string::npos)
      << outcome.report;
}

TEST(StandardTimesJob, WritesTheTableInTheLayoutOfTheStandardTimesWithTheUsersOwnLines) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\KTIME.DAT", kUserTable);
  putThreeDays(sys);

  StandardTimesRequest request = everyPar();
  request.outPath = sys.hostPath("\\TAVI\\KTIME.NEW");
  StandardTimesOutcome outcome = runStandardTimes(sys.drive, request);
  ASSERT_EQ(outcome.status, 0) << outcome.error;
  // Each day's variant is the median of its turf races' differences; the
  // dirt race is alone on its surface and has none. The A1 line at 1600 m
  // rests on one winner and is filled from A4 with A1 - A4 at 2000 m (+5,
  // 2.5 a kilometre).
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.NEW"), kDerivedTable);
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), kUserTable);

  // The table itself is no output: --install replaces it, with a backup.
  request.outPath = sys.hostPath("\\TAVI\\KTIME.DAT");
  outcome = runStandardTimes(sys.drive, request);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.error.find("error 75"), std::string::npos) << outcome.error;
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), kUserTable);
}

TEST(StandardTimesJob, InstallKeepsTheCurrentTableAsANumberedBackupAndWritesOneWholeFile) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\KTIME.DAT", kUserTable);
  putThreeDays(sys);
  StandardTimesRequest install = everyPar();
  install.install = true;

  StandardTimesOutcome first = runStandardTimes(sys.drive, install);
  ASSERT_EQ(first.status, 0) << first.error;
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), kDerivedTable);
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.BAK"), kUserTable);
  EXPECT_NE(first.report.find("kept as \\TAVI\\KTIME.BAK"), std::string::npos) << first.report;

  // The user adds a key the results never reach: the next install changes
  // no key, so it writes nothing and keeps no new backup.
  const std::string edited = std::string(kDerivedTable) + "10D 1700C11500 new\r\n";
  sys.writeFile("\\TAVI\\KTIME.DAT", edited);
  ASSERT_EQ(runStandardTimes(sys.drive, install).status, 0);
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), edited);
  EXPECT_FALSE(sys.exists("\\TAVI\\KTIME.BA1"));

  // A table that cannot be written leaves the current one whole; its
  // backup is the earlier one, the same bytes.
  testing::FaultyFileSystem faulty(sys.drive.fileSystem());
  faulty.failRename = 1;  // the table's: no backup is made
  Drive failing(faulty, sys.root());
  sys.writeFile("\\TAVI\\KTIME.DAT", kUserTable);
  StandardTimesOutcome failed = runStandardTimes(failing, install);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), kUserTable);
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.BAK"), kUserTable);
  EXPECT_FALSE(sys.exists("\\TAVI\\KTIME.BA1"));
}

TEST(StandardTimesJob, BadResultsAreLeftOutAndCounted) {
  TestSystem sys;
  Race jump = turf("3000", "3000");
  jump.raceType = "18";
  Race heat = turf("1347");
  heat.deadHeat = true;  // counts once, with the later block's time
  putDay(sys, "9504015",
         {turf("1345"), turf("    "), turf("0000"), turf("09e9"), turf("1345", "16A0"), jump});
  putDay(sys, "9504025", {turf("1349"), turf("2350")});  // 2:35.0 is 60.2 s from the median
  putDay(sys, "9504035", {heat});

  StandardTimesRequest request = everyPar();
  request.outPath = sys.hostPath("\\TAVI\\KTIME.NEW");
  StandardTimesOutcome outcome = runStandardTimes(sys.drive, request);
  ASSERT_EQ(outcome.status, 0) << outcome.error;
  EXPECT_NE(outcome.report.find(
                "race days: 3 from the first day to the last day (9504015 to "
                "9504035), 3 with results, 9 races\n"
                "winners counted: 3; left out: 3 blank, zero or unreadable time, 1 distance "
                "not a number, 1 more than a minute from their key's median\n"),
            std::string::npos)
      << outcome.report;
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.NEW"), "05S 1600A41347  3 winners, IQR 2\r\n");
}

TEST(StandardTimesJob, ARangeWithoutResultsIsAnErrorAndWritesNothing) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\KTIME.DAT", kUserTable);
  putThreeDays(sys);
  sys.writeFile("\\JRA-VAN\\9505015.LZH", "not an archive");
  for (auto [from, to] : {std::pair{"9505", "9505"}, std::pair{"9506", ""}}) {
    StandardTimesRequest request;
    request.from = from;
    request.to = to;
    request.install = true;
    request.outPath = sys.hostPath("\\TAVI\\KTIME.NEW");
    StandardTimesOutcome outcome = runStandardTimes(sys.drive, request);
    EXPECT_EQ(outcome.status, 1) << from;
    EXPECT_NE(outcome.error.find("no results"), std::string::npos) << outcome.error;
  }
  EXPECT_FALSE(sys.exists("\\TAVI\\KTIME.NEW"));
  EXPECT_FALSE(sys.exists("\\TAVI\\KTIME.BAK"));
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), kUserTable);
}

// By default only a par of ten winners or more replaces a key; an install
// that changes no key writes nothing, not even a backup, and one that does
// says to convert the days again.
TEST(StandardTimesJob, InstallTakesWellSupportedParsOnlyAndNothingWhenNoKeyChanges) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\KTIME.DAT", kUserTable);
  std::vector<Race> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(turf("1345"));
  putDay(sys, "9504015", ten);
  putDay(sys, "9504025", {dirt("1120"), dirt("1124"), dirt("1122")});  // three: not taken
  StandardTimesRequest install;
  install.install = true;
  StandardTimesOutcome first = runStandardTimes(sys.drive, install);
  ASSERT_EQ(first.status, 0) << first.error;
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"),
            "01D 1000D11000\r\n"
            "05S 1600A41345  10 winners, IQR 0\r\n"
            "08SO1600A41340 outer turf, by hand\r\n");
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.BAK"), kUserTable);
  EXPECT_NE(first.report.find("keys taken: 1 of 2 pars rest on at least 10 winners"),
            std::string::npos)
      << first.report;
  EXPECT_NE(first.report.find("convert the days' results again"), std::string::npos)
      << first.report;

  const std::string installed = sys.readFile("\\TAVI\\KTIME.DAT");
  StandardTimesOutcome again = runStandardTimes(sys.drive, install);
  ASSERT_EQ(again.status, 0) << again.error;
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), installed);
  EXPECT_FALSE(sys.exists("\\TAVI\\KTIME.BA1"));
  EXPECT_NE(again.report.find("no key changes"), std::string::npos) << again.report;
  EXPECT_EQ(again.report.find("convert the days"), std::string::npos) << again.report;
}

// \JRA-VAN\ missing or a plain file: run-time error 53 whatever is asked,
// and nothing is written.
TEST(StandardTimesJob, ADriveWithoutTheArchiveDirectoryIsError53) {
  for (bool asFile : {false, true}) {
    TestSystem sys;
    sys.writeFile("\\TAVI\\KTIME.DAT", kUserTable);
    sys.remove("\\JRA-VAN");
    if (asFile) sys.writeFile("\\JRA-VAN", "x");
    StandardTimesRequest request;
    request.install = true;
    request.outPath = sys.hostPath("\\TAVI\\KTIME.NEW");
    StandardTimesOutcome outcome = runStandardTimes(sys.drive, request);
    EXPECT_EQ(outcome.status, 1) << asFile;
    EXPECT_EQ(outcome.error, "error 53: \\JRA-VAN\\") << asFile;
    EXPECT_FALSE(sys.exists("\\TAVI\\KTIME.NEW"));
    EXPECT_FALSE(sys.exists("\\TAVI\\KTIME.BAK"));
  }
}

// The days run in race day order across 2000, and a range from December
// 1999 to January 2000 holds the days of both years.
TEST(StandardTimesJob, TheRangeIsInRaceDayOrderAcrossTheYear2000) {
  TestSystem sys;
  for (const char* code : {"0001055", "9912285", "0002065", "9911285"})
    putDay(sys, code, {turf("1345")});
  struct Case {
    const char* from;
    const char* to;
    const char* days;
  } cases[] = {
      {"", "", "race days: 4 from the first day to the last day (9911285 to 0002065)"},
      {"9912", "0001", "race days: 2 from 9912 to 0001 (9912285 to 0001055)"},
      {"9912285", "00", "race days: 3 from 9912285 to 00 (9912285 to 0002065)"},
  };
  for (const Case& c : cases) {
    StandardTimesRequest request;
    request.from = c.from;
    request.to = c.to;
    StandardTimesOutcome outcome = runStandardTimes(sys.drive, request);
    ASSERT_EQ(outcome.status, 0) << outcome.error;
    EXPECT_NE(outcome.report.find(c.days), std::string::npos) << outcome.report;
  }
}

}  // namespace
}  // namespace tavi
