/*
 * Reads day archives from a test drive through readDayResults and checks both the records and the
 * flags. Most archives are fixture files that putDay installs under one fixed meeting code; the
 * last test builds its own so that it can place junk around a good record.
 */
#include "results/day_results.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/testing/lzh_writer.h"
#include "common/testing/test_system.h"
#include "results/result_record.h"

namespace tavi {
namespace {

using testing::readHostFile;
using testing::sourcePath;
using testing::TestSystem;

// The day archive `fixture` of results/testdata as \JRA-VAN\9505075.LZH.
void putDay(TestSystem& sys, const std::string& fixture) {
  sys.writeFile("\\JRA-VAN\\9505075.LZH", readHostFile(sourcePath("results/testdata/" + fixture)));
}

TEST(DayResultsTest, ReadsTheResultsRecordsOfTheDayArchive) {
  TestSystem sys;
  putDay(sys, "DAY.LZH");  // the member is named jra#sei1.dat
  DayResults day = readDayResults(sys.drive, "9505075");
  EXPECT_TRUE(day.archiveFound);
  EXPECT_TRUE(day.hasResults);
  EXPECT_FALSE(day.cutShort);
  ASSERT_EQ(day.records.size(), 2u);
  // Both records share course, year, meeting and date, so only the race number tells them apart
  // and shows that they come in file order.
  for (std::size_t i = 0; i < day.records.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& record = day.records[i];
    EXPECT_EQ(record.size(), jvResult::kLength);
    EXPECT_EQ(jvResult::kCourseCode.in(record), "05");
    EXPECT_EQ(jvResult::kYear.in(record), "95");
    EXPECT_EQ(jvResult::kMeetingNumber.in(record), "1");
    EXPECT_EQ(jvResult::kMeetingDay.in(record), "1");
    EXPECT_EQ(jvResult::kRaceNumber.in(record), i == 0 ? "01" : "02");
    EXPECT_EQ(jvResult::kRaceDate.in(record), "0507");
    EXPECT_EQ(jvResult::kLineEnd.in(record), "\r\n");
  }
  // Nothing is unpacked or left behind.
  EXPECT_TRUE(std::filesystem::is_empty(sys.hostPath("\\TAVI\\WORK")));
}

TEST(DayResultsTest, ArchivesWithoutGoodResults) {
  struct Case {
    const char* fixture;  // nullptr: no archive
    const char* code;
    bool archiveFound;
    bool hasResults;
    std::size_t records;
    bool cutShort;
  };
  // The flags build on each other: a bad CRC or an absent member still leaves archiveFound true,
  // while a member that ends early keeps the whole records before the cut.
  const Case cases[] = {
      {nullptr, "9505075", false, false, 0, false},
      {"DAY.LZH", "9505063", false, false, 0, false},      // another day's code
      {"DAY.LZH", "..\\9505075", false, false, 0, false},  // not a file of \JRA-VAN\ .
      {"NOSEI.LZH", "9505075", true, false, 0, false},
      {"BADCRC.LZH", "9505075", true, false, 0, false},
      {"CUT.LZH", "9505075", true, true, 1, true},
      {"make_fixtures.py", "9505075", false, false, 0, false},  // no LHA archive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture ? c.fixture : "none") + " " + c.code);
    // A new system for each case keeps the archive of one case from being found by the next.
    TestSystem sys;
    if (c.fixture != nullptr) putDay(sys, c.fixture);
    DayResults day = readDayResults(sys.drive, c.code);
    EXPECT_EQ(day.archiveFound, c.archiveFound);
    EXPECT_EQ(day.hasResults, c.hasResults);
    EXPECT_EQ(day.records.size(), c.records);
    EXPECT_EQ(day.cutShort, c.cutShort);
  }
}

TEST(DayResultsTest, RecordsOfNoRaceDayAreLeftOutAndCounted) {
  TestSystem sys;
  putDay(sys, "DAY.LZH");
  const std::string good = readDayResults(sys.drive, "9505075").records.at(0);
  // NUL bytes fill a whole record but are not digits, so namesARaceDay refuses it on content and
  // not on length.
  std::string junk(jvResult::kLength, '\0');
  // With junk on both sides, the good record is found only if a refused record still moves the
  // reader on by its full length.
  sys.writeFile("\\JRA-VAN\\9505075.LZH",
                lzhArchive({{"JRA#SEI1.DAT", junk + good + junk, {}}}, LzhMethod::kStored));
  DayResults day = readDayResults(sys.drive, "9505075");
  ASSERT_EQ(day.records.size(), 1u);
  EXPECT_EQ(day.records[0], good);
  EXPECT_EQ(day.skipped, 2);
}

}  // namespace
}  // namespace tavi
