/*
 * Pins down the race day order, the listing of day archives and the range rules, with many cases
 * around the turn from 1999 to 2000, where sorting the codes as text would go wrong. The listing
 * tests build their own drive, while the range tests work on plain lists of codes.
 */
#include "common/meeting_days.h"

#include <gtest/gtest.h>

#include "common/run_error.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

// The century changes between 85 and 86: "8512319" is in 2085, "8601011" in 1986.
TEST(MeetingDays, RaceDayOrderIsDateThenCourseAcrossTheCentury) {
  struct Case {
    const char* code;
    long long order;
  } cases[] = {
      {"8601011", 198601011}, {"9912315", 199912315}, {"0001011", 200001011},
      {"8512319", 208512319}, {"9505075", 199505075},
  };
  for (const Case& c : cases) EXPECT_EQ(raceDayOrder(c.code), c.order) << c.code;
}

TEST(MeetingDays, ListsTheDayArchivesInRaceDayOrder) {
  TestSystem sys;
  // The last five names fail for a reason each: no code, eight digits, six digits, a letter in the
  // code, another extension.
  for (const char* name : {"0001055.LZH", "9912318.lzh", "9912315.LZH", "9912311.Lzh", "KISI.LZH",
                           "95050755.LZH", "950507.LZH", "950507X.LZH", "9505075.TXT"})
    sys.writeFile(std::string("\\JRA-VAN\\") + name, "");
  // A directory with a perfect archive name must not be listed.
  sys.makeDirectory("\\JRA-VAN\\9505071.LZH");
  EXPECT_EQ(listMeetingDays(sys.drive),
            (std::vector<std::string>{"9912311", "9912315", "9912318", "0001055"}));
}

TEST(MeetingDays, NoArchiveDirectoryIsError53) {
  // Without the tree there is no archive directory to list.
  TestSystem sys(/*withTree=*/false);
  try {
    listMeetingDays(sys.drive);
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), 53);
    EXPECT_EQ(e.context(), "\\JRA-VAN\\");
  }
}

TEST(MeetingDays, TheRangeIncludesBothBoundsInRaceDayOrder) {
  const std::vector<std::string> days = {"9912311", "9912315", "0001055", "0001063"};
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::string> days;
  } cases[] = {
      {"", "", days},
      {"9912315", "0001055", {"9912315", "0001055"}},
      {"9912312", "", {"9912315", "0001055", "0001063"}},
      {"", "9912311", {"9912311"}},
      {"0001063", "9912311", {}},
      // A shorter bound stands for every code that begins with it.
      {"9912", "0001", days},
      {"99", "99", {"9912311", "9912315"}},
      {"000106", "", {"0001063"}},
      {"991231", "000105", {"9912311", "9912315", "0001055"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(daysBetween(days, c.from, c.to), c.days) << c.from << " to " << c.to;
  // Even with no bound on either side, text that is no meeting code lies outside the range.
  EXPECT_FALSE(inMeetingRange("950507X", "", ""));
}

TEST(MeetingDays, ABoundIsACodeOrItsFirstDigitsDownToTheYearAndBeginsARealDate) {
  for (const char* bound :
       {"95", "951", "9505", "95053", "950507", "9505075", "9512315", "0002295", "960229"})
    EXPECT_TRUE(isMeetingBound(bound)) << bound;
  // Digits that begin no date: month 13 or 00, day 32, 30 February (1995
  // is no leap year), day 00.
  for (const char* bound : {"", "9", "95050755", "9505x", " 9505", "9513", "9500", "952", "950532",
                            "9502305", "950229", "950500", "95024"})
    EXPECT_FALSE(isMeetingBound(bound)) << bound;
}

}  // namespace
}  // namespace tavi
