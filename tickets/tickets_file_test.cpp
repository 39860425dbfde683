/*
 * Runs the reader over a list of good and bad lines, then takes one ticket through writing,
 * reading back and the check of a host file. The first test works on text in memory, the second on
 * the drive of a TestSystem. Reasons and report are compared word for word, so new wording in the
 * reader or the check must be repeated here.
 */
#include "tickets/tickets_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "tickets/tickets_check.h"

namespace tavi {
namespace {

TEST(TicketsFile, BadLinesAreNamedAndLeftOutTheRestRead) {
  // Race 01: ten runners, brackets 1 and 2 one horse each, 8 two.
  const std::vector<RaceField> fields = {
      {"01", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}}};
  struct Case {
    const char* line;
    const char* reason;  // empty: a good ticket
  } cases[] = {
      {"01,win,07,1000", ""},
      {"01,win,07,1000", ""},  // the same ticket twice is two tickets
      {"1,place,3, 200", ""},
      {"01,quinella,03-07,500", ""},
      {"01,bracket_quinella,08-08,100", ""},
      {"12,win,18,100", ""},  // a race the results lack is not checked
      {"01,win,11,100", "horse 11 is not in race 01"},
      {"01,bracket_quinella,01-01,100", "bracket 1 has one runner in race 01"},
      {"01,quinella,07-03,100", "combination \"07-03\" is not smaller first"},
      {"01,odds,07,100", "unknown bet \"odds\""},
      {"01,exacta?,07,100", "unknown bet \"exacta?\""},
      {"01,win,07,150",
       "stake \"150\" is not a whole number of yen, at least 100 and a multiple "
       "of 100"},
      {"01,win,07,0",
       "stake \"0\" is not a whole number of yen, at least 100 and a multiple of "
       "100"},
      {"01,win,07,-100",
       "stake \"-100\" is not a whole number of yen, at least 100 and a "
       "multiple of 100"},
      {"01,win,07,999999999",  // near a real's 10^9, yet not in hundreds
       "stake \"999999999\" is not a whole number of yen, at least 100 and a multiple "
       "of 100"},
      {"01,win,07,123456700", ""},  // more digits than a real keeps
      {"01,win,07", "3 fields, not the 4 of race,bet,combination,stake"},
      {"x,win,07,100", "race \"x\" is not a race number"},
  };
  std::string text = "race,bet,combination,stake\n";
  // One case makes one line, so the place of a case in the list fixes its line number.
  for (const Case& c : cases) text += std::string(c.line) + "\n";
  const DayTickets day = parseTickets(text, &fields);
  std::vector<std::pair<int, std::string>> bad, expected;
  for (const BadLine& b : day.bad) bad.push_back({b.line, b.reason});
  for (std::size_t i = 0; i < std::size(cases); ++i)
    if (*cases[i].reason) expected.push_back({static_cast<int>(i) + 2, cases[i].reason});
  EXPECT_EQ(bad, expected);
  // The first six cases and the stake of 123456700 are good. Bad lines take no index, so that last
  // one is tickets[6]; a good case put in before it would shift the indices below.
  ASSERT_EQ(day.tickets.size(), 7u);
  EXPECT_EQ(day.tickets[6].stake, 123456700);
  // From "1,place,3, 200": the race is padded to two digits, horse 3 is read without a leading
  // zero, and the blank before the stake does no harm.
  EXPECT_EQ(day.tickets[2].combination.race, "01");
  EXPECT_EQ(day.tickets[2].combination.bet, BetType::kPlace);
  EXPECT_EQ(day.tickets[2].combination.first, 3);
  EXPECT_EQ(day.tickets[2].stake, 200);
  EXPECT_EQ(day.tickets[3].combination.second, 7);
}

TEST(TicketsFile, WrittenAndReadBackAndChecked) {
  testing::TestSystem sys;
  // Null fields: the rows are read without a check against the day's races.
  DayTickets day = parseTickets("race,bet,combination,stake\n01,quinella,03-07,500\n", nullptr);
  ASSERT_TRUE(day.bad.empty());
  writeDayTickets(sys.drive, "9505075", day.tickets);
  EXPECT_EQ(sys.readFile(ticketsPath("9505075")),
            "race,bet,combination,stake\n01,quinella,03-07,500\n");
  // The directory is listed after the write, since the reader goes by that listing to find the
  // file.
  const DayTickets back =
      readDayTickets(DayFileDirectory(sys.drive, kTicketsDirectory), "9505075", nullptr);
  EXPECT_TRUE(back.found);
  ASSERT_EQ(back.tickets.size(), 1u);
  EXPECT_EQ(back.tickets[0].stake, 500);

  // An empty text is one bad line, not a day without tickets.
  EXPECT_EQ(parseTickets("", nullptr).bad.size(), 1u);
  // The check takes the day from the file name, so the host file is named by its meeting code.
  const std::string host = sys.root() + "/9505075.CSV";
  // The unnamed stream is destroyed at the end of the statement, which closes the file before the
  // check reads it.
  std::ofstream(host) << "race,bet,combination,stake\n01,win,07,50\n";
  const DayFileCheck check = checkTicketsFile(sys.drive, host);
  EXPECT_EQ(check.status, 1);
  // The bad line is repeated after its reason, and the summary says that horses went unchecked
  // because the drive holds no results for the day.
  EXPECT_EQ(check.report,
            "line 2: stake \"50\" is not a whole number of yen, at least 100 and a multiple of "
            "100: 01,win,07,50\n"
            "9505075.CSV: 0 good row(s), 1 bad line(s); horses not checked: no results of the "
            "day in \\JRA-VAN\\9505075.LZH\n");
}

}  // namespace
}  // namespace tavi
