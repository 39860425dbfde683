/*
 * Takes the payouts CSV of a race day through its whole path: rows to text and back, hand-edited
 * input, the check of rows against the day's results, and the file on the drive. Parser tests hand
 * text straight to parsePayouts, with nullptr for the race fields where no results are to be
 * checked. The others get their fields from synthetic records through raceFieldsOf, which keeps a
 * record only when its course, year and date match the meeting code. So 9505075 and the values
 * resultRecord writes (95, 0507, course 05) must change together.
 */
#include "payouts/payouts_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "results/result_record.h"

namespace tavi {
namespace {

// A results record of course 05 on 7 May 1995 with runner blocks 1 to
// `runners`, horse k finishing k-th.
// With `positions`, horse k finishes in positions[k - 1] (dead heats
// sharing one) instead.
std::string resultRecord(std::string_view race, int runners, std::vector<int> positions = {}) {
  // Starts all blank because raceFieldsOf takes a blank runner block to mean no such horse. The
  // finishing position is the one thing written into a block here, and it is what makes horse k a
  // runner.
  std::string record(jvResult::kLength, ' ');
  jvResult::kCourseCode.put(record, "05");
  jvResult::kYear.put(record, "95");
  jvResult::kRaceNumber.put(record, race);
  jvResult::kRaceDate.put(record, "0507");
  for (int k = 1; k <= runners; ++k) {
    // A `positions` that is given needs at least `runners` entries, since the index is not
    // checked.
    const int position = positions.empty() ? k : positions[static_cast<std::size_t>(k - 1)];
    // Padded to two digits, 3 becoming "03".
    std::string finish = (position < 10 ? "0" : "") + std::to_string(position);
    jvResult::inRunner(k, jvResultRunner::kFinishPosition).put(record, finish);
  }
  return record;
}

// Marks the day as found and having results; raceFieldsOf itself looks at the records alone.
DayResults results(std::vector<std::string> records) {
  DayResults day;
  day.archiveFound = day.hasResults = true;
  day.records = std::move(records);
  return day;
}

TEST(Brackets, FollowTheFieldSize) {
  // The sizes cover each branch of bracketOf: 5 and 8 give one horse a bracket, 16 divides evenly,
  // and 10, 17 and 18 leave 2, 1 and 2 extra horses, which go to the last brackets.
  struct Case {
    int fieldSize;
    std::vector<int> brackets;  // of horses 1..fieldSize
  } cases[] = {
      {5, {1, 2, 3, 4, 5}},
      {8, {1, 2, 3, 4, 5, 6, 7, 8}},
      {10, {1, 2, 3, 4, 5, 6, 7, 7, 8, 8}},
      {16, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
      {17, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8}},
      {18, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8}},
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    for (int h = 1; h <= c.fieldSize; ++h) got.push_back(bracketOf(h, c.fieldSize));
    EXPECT_EQ(got, c.brackets) << c.fieldSize << " runners";
    // One past the field is no runner and has no bracket, even where the bracket's arithmetic
    // would give a number.
    EXPECT_EQ(bracketOf(c.fieldSize + 1, c.fieldSize), 0);
  }
}

TEST(PayoutsFile, WriterAndReaderAgree) {
  // The initializers run race, bet, first, second, yen, popularity, line, then third, so the 11 at
  // the end of the trio row is its third horse. The line number is 0 because only reading a file
  // gives a row one.
  std::vector<PayoutRow> rows = {
      {"01", BetType::kWin, 7, 0, 350, 2, 0},
      {"01", BetType::kPlace, 7, 0, 140, 2, 0},
      {"01", BetType::kBracketQuinella, 3, 3, 880, 4, 0},
      {"01", BetType::kQuinella, 5, 7, 1230, 0, 0},
      {"01", BetType::kOdds, 5, 0, 0, 0, 0},
      {"01", BetType::kWide, 5, 7, 420, 3, 0},
      {"01", BetType::kExacta, 7, 5, 2650, 9, 0},
      {"01", BetType::kTrio, 2, 5, 4120, 14, 0, 11},
      {"01", BetType::kTrifecta, 7, 5, 48230, 4896, 0, 2},
  };
  const std::string text = payoutsText(rows);
  // A popularity of 0 is written as an empty field and reads back as 0. Unordered pairs stand
  // smaller first, while the exacta 07-05 keeps its finishing order.
  EXPECT_EQ(text,
            "race,bet,combination,yen,popularity\n01,win,07,350,2\n01,place,07,140,2\n"
            "01,bracket_quinella,03-03,880,4\n01,quinella,05-07,1230,\n01,odds,05,0,\n"
            "01,wide,05-07,420,3\n01,exacta,07-05,2650,9\n01,trio,02-05-11,4120,14\n"
            "01,trifecta,07-05-02,48230,4896\n");
  DayPayouts day = parsePayouts(text, nullptr);
  EXPECT_TRUE(day.bad.empty());
  // An assertion that stops the test, because the loop below indexes day.rows by the size of
  // `rows`.
  ASSERT_EQ(day.rows.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(day.rows[i].race, rows[i].race);
    EXPECT_EQ(day.rows[i].bet, rows[i].bet);
    EXPECT_EQ(day.rows[i].first, rows[i].first);
    EXPECT_EQ(day.rows[i].second, rows[i].second);
    EXPECT_EQ(day.rows[i].third, rows[i].third);
    EXPECT_EQ(day.rows[i].yen, rows[i].yen);
    EXPECT_EQ(day.rows[i].popularity, rows[i].popularity);
    EXPECT_EQ(day.rows[i].line, static_cast<int>(i) + 2);
  }
}

TEST(PayoutsFile, HandWrittenFormsAreRead) {
  // A byte order mark, CR LF, one-digit numbers, spaces around fields, a
  // blank line and fields in quotes, as a spreadsheet or an editor leaves
  // them.
  DayPayouts day = parsePayouts(
      "\xEF\xBB\xBF\"race\",\"bet\",\"combination\",\"yen\",\"popularity\"\r\n"
      "3,quinella, 2-11 ,1230,5\r\n\r\n3,win,2,100,\r\n\"01\",\"win\",\"07\",\"350\",\"2\"\r\n",
      nullptr);
  EXPECT_TRUE(day.bad.empty());
  // The blank line makes neither a row nor a bad line.
  ASSERT_EQ(day.rows.size(), 3u);
  EXPECT_EQ(paid(day.ofRace("01"), BetType::kWin, 7), 350);
  // The one-digit race 3 is stored as "03", the form in which ofRace is asked for it below.
  EXPECT_EQ(day.rows[0].race, "03");
  // The quinella was written 2-11 and is asked for as 11, 2: the order does not matter for this
  // bet.
  EXPECT_EQ(paid(day.ofRace("03"), BetType::kQuinella, 11, 2), 1230);
  EXPECT_EQ(paid(day.ofRace("03"), BetType::kWin, 2), 100);
  // No win row names horse 11, and paid answers 0 for a combination without a row.
  EXPECT_EQ(paid(day.ofRace("03"), BetType::kWin, 11), 0);
}

// The sample generator's files carry a comment that says so; any other
// comment is ignored, and a file without the mark is delivered.
TEST(PayoutsFile, TheSampleMarkSaysWhereThePayoutsComeFrom) {
  const std::vector<PayoutRow> rows = {{"01", BetType::kWin, 7, 0, 350, 2, 0}};
  // The mark is written between the header and the first row.
  EXPECT_EQ(payoutsText(rows, PayoutSource::kSample),
            "race,bet,combination,yen,popularity\n# source: sample\n01,win,07,350,2\n");
  // The mark counts wherever it stands, here also after the last row with spaces and a CR around
  // it. It must be the whole comment: "sampled by hand" begins with the same letters and leaves
  // the file delivered.
  struct Case {
    std::string text;
    PayoutSource source;
  } cases[] = {
      {payoutsText(rows, PayoutSource::kSample), PayoutSource::kSample},
      {payoutsText(rows), PayoutSource::kDelivered},
      {"race,bet,combination,yen,popularity\r\n01,win,07,350,2\r\n  # source: sample \r\n",
       PayoutSource::kSample},
      {"race,bet,combination,yen,popularity\n# copied from the paper\n01,win,07,350,2\n",
       PayoutSource::kDelivered},
      {"race,bet,combination,yen,popularity\n# source: sampled by hand\n01,win,07,350,2\n",
       PayoutSource::kDelivered},
  };
  for (const Case& c : cases) {
    DayPayouts day = parsePayouts(c.text, nullptr);
    EXPECT_TRUE(day.bad.empty()) << c.text;
    // A comment line is not counted as a row, whether it is the mark or not.
    EXPECT_EQ(day.rows.size(), 1u) << c.text;
    EXPECT_EQ(day.source, c.source) << c.text;
  }
}

// Two win rows of one race are both kept because their combinations differ; a repeated combination
// would be refused as a second row.
TEST(PayoutsFile, DeadHeatsPayEachCombination) {
  DayPayouts day = parsePayouts(
      "race,bet,combination,yen,popularity\n01,win,03,250,1\n01,win,05,410,3\n"
      "01,quinella,03-05,900,2\n",
      nullptr);
  EXPECT_TRUE(day.bad.empty());
  auto race = day.ofRace("01");
  EXPECT_EQ(paid(race, BetType::kWin, 3), 250);
  EXPECT_EQ(paid(race, BetType::kWin, 5), 410);
  EXPECT_EQ(paid(race, BetType::kQuinella, 5, 3), 900);
}

// Each combination of the later bets as the finish makes it: horse k
// finishes k-th but for the dead heats (race 01: horses 1 and 2 share the
// win; race 02: horses 3 and 4 share third). An unordered bet is found in
// any order, an ordered one only in its own.
TEST(PayoutsFile, TheLaterBetsAreCheckedAgainstTheFinish) {
  // Race 01 has no second place: horses 1 and 2 are both first, and horse 3 is third. In race 02
  // horses 3 and 4 are both third and horse 5 is fifth, so nobody is fourth.
  std::vector<RaceField> fields =
      raceFieldsOf(results({resultRecord("01", 8, {1, 1, 3, 4, 5, 6, 7, 8}),
                            resultRecord("02", 8, {1, 2, 3, 3, 5, 6, 7, 8})}),
                   "9505075");
  // In race 01 the tied winners fill the first two places, so exacta 01-02 and 02-01 are both good
  // and 01-03 is not. In race 02 a trio needs horses 1 and 2 with one of the tied pair, and a wide
  // may join either of the pair to 1 or 2 but not the pair to each other.
  struct Case {
    std::string line;
    std::string reason;  // empty: a good row
  } cases[] = {
      {"01,exacta,01-02,900,1", ""},
      {"01,exacta,02-01,950,2", ""},
      {"01,trifecta,02-01-03,4000,3", ""},
      {"01,exacta,01-03,900,1",
       "exacta 01-03 is not as race 01 finished (1 finished 1, 3 finished 3)"},
      {"01,trio,01-02-03,1200,1", ""},
      {"01,wide,02-03,300,1", ""},
      {"02,wide,01-03,200,1", ""},
      {"02,wide,02-04,300,1", ""},
      {"02,wide,03-04,300,1", "wide 03-04 is not as race 02 finished (3 finished 3, 4 finished 3)"},
      {"02,trio,01-02-04,1200,1", ""},
      {"02,trio,01-03-04,1200,1",
       "trio 01-03-04 is not as race 02 finished (1 finished 1, 3 finished 3, 4 finished 3)"},
      {"02,trifecta,01-02-04,5000,1", ""},
      {"02,trifecta,02-01-03,5000,1",
       "trifecta 02-01-03 is not as race 02 finished (2 finished 2, 1 finished 1, 3 finished 3)"},
      {"02,trifecta,01-02-05,5000,1",
       "trifecta 01-02-05 is not as race 02 finished (1 finished 1, 2 finished 2, 5 finished 5)"},
      {"02,trio,03-04-09,1200,1", "horse 9 is not in race 02"},
      {"02,trio,03-01-04,1200,1", "combination \"03-01-04\" is not smaller first"},
      {"02,exacta,03-03,1200,1", "combination \"03-03\" names a horse twice"},
      {"02,trifecta,01-02,1200,1",
       "combination \"01-02\" is not three horse numbers 1 to 18 joined by -"},
      {"02,wide,01-02-03,1200,1",
       "combination \"01-02-03\" is not two horse numbers 1 to 18 joined by -"},
      {"02,trifecta,01-02-03,1200,4897",
       "popularity \"4897\" is not a whole number from 1 to 4896"},
  };
  std::string text = "race,bet,combination,yen,popularity\n";
  for (const Case& c : cases) text += c.line + "\n";
  std::vector<BadPayoutLine> bad;
  // Given a callback, parsePayouts hands over each bad line as it finds it; they are gathered here
  // to be compared with the cases.
  DayPayouts day = parsePayouts(text, &fields, [&](const BadPayoutLine& b) { bad.push_back(b); });
  // Steps through the reported lines while the loop steps through the cases. Good cases are
  // skipped without moving it, so the two stay in step only if the lines are reported in file
  // order.
  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].reason.empty()) continue;
    // Guards bad[next]: with fewer reports than expected the test stops here instead of reading
    // past the end.
    ASSERT_LT(next, bad.size());
    EXPECT_EQ(bad[next].line, static_cast<int>(i) + 2);
    EXPECT_EQ(bad[next].reason, cases[i].reason) << cases[i].line;
    ++next;
  }
  // Fails when more lines were refused than the cases expect.
  EXPECT_EQ(next, bad.size());
  auto race = day.ofRace("02");
  EXPECT_EQ(paid(race, BetType::kTrio, 4, 2, 1), 1200);
  EXPECT_EQ(paid(race, BetType::kWide, 4, 2), 300);
  EXPECT_EQ(paid(race, BetType::kTrifecta, 1, 2, 4), 5000);
  // The trifecta was paid as 1-2-4, so the same horses in another order find nothing.
  EXPECT_EQ(paid(race, BetType::kTrifecta, 2, 1, 4), 0);
  // Both orders have a row, so 950 shows that the 02-01 row was found and not the 900 of 01-02.
  EXPECT_EQ(paid(day.ofRace("01"), BetType::kExacta, 2, 1), 950);
}

TEST(PayoutsFile, EveryBadLineIsNamedAndLeftOut) {
  // Race 01 has 10 runners (brackets 7 and 8 hold two each), race 02 six;
  // the results have no race 09.
  std::vector<RaceField> fields =
      raceFieldsOf(results({resultRecord("01", 10), resultRecord("02", 6)}), "9505075");
  // With 10 runners, horses 1 to 6 have a bracket each, 7 and 8 share bracket 7, and 9 and 10
  // share bracket 8. A pair within bracket 6 is therefore impossible, while 08-08, added after the
  // cases, is good.
  struct Case {
    std::string line;
    std::string reason;
  } cases[] = {
      {"01,superfecta,03-05,900,2", "unknown bet \"superfecta\""},
      {"01,win,03,350", "4 fields, not the 5 of race,bet,combination,yen,popularity"},
      {"1R,win,03,350,1", "race \"1R\" is not a race number"},
      {"01,win,19,350,1", "combination \"19\" is not a horse number 1 to 18"},
      {"01,quinella,05-03,900,1", "combination \"05-03\" is not smaller first"},
      {"01,quinella,05-05,900,1", "combination \"05-05\" names a horse twice"},
      {"01,quinella,05,900,1", "combination \"05\" is not two horse numbers 1 to 18 joined by -"},
      {"01,bracket_quinella,02-09,900,1",
       "combination \"02-09\" is not two bracket numbers 1 to 8 joined by -"},
      {"01,win,03,90,1", "yen \"90\" is not a whole number of at least 100"},
      {"01,win,03,350.5,1", "yen \"350.5\" is not a whole number of at least 100"},
      {"01,win,03,-350,1", "yen \"-350\" is not a whole number of at least 100"},
      {"01,odds,03,-1,1", "yen \"-1\" is not a whole number of at least 0"},
      // Above what any 100-yen ticket pays, however many digits.
      {"01,place,03,1000000000,1",
       "yen \"1000000000\" is above 999999999: no 100-yen ticket pays so much"},
      {"01,odds,04,9999999999999,1",
       "yen \"9999999999999\" is above 999999999: no 100-yen ticket pays so much"},
      {"01,win,03,1" + std::string(99, '0') + ",1",
       "yen \"1" + std::string(79, '0') +
           "...\" is above 999999999: no 100-yen ticket pays so much"},
      {"01,win,03,350,0", "popularity \"0\" is not a whole number from 1 to 4896"},
      {"01,win,11,350,1", "horse 11 is not in race 01"},
      {"02,quinella,03-07,900,1", "horse 7 is not in race 02"},
      {"02,bracket_quinella,03-07,900,1", "bracket 7 has no runner in race 02"},
      {"01,bracket_quinella,06-06,900,1", "bracket 6 has one runner in race 01"},
      {"01,win,03,350,1", "a second row of race 01 win 03"},
      // A quote not closed costs its line only, not the lines after it.
      {"01,\"win,03,350,1", "a quote not closed on its line"},
      {"01,\"win\"s,03,350,1", "text after a closing quote"},
  };
  std::string text = "race,bet,combination,yen,popularity\n01,win,03,350,1\n";
  for (const Case& c : cases) text += c.line + "\n";
  // Good rows after the bad ones show that reading goes on, also past the unclosed quote. The last
  // yen has ten digits but a leading zero, so its value is 999999999 and still within the limit:
  // the value counts, not the length.
  text += "01,bracket_quinella,08-08,2000,9\n09,win,01,150,1\n01,quinella,01-02,0999999999,\n";
  DayPayouts day = parsePayouts(text, &fields);
  ASSERT_EQ(day.bad.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(day.bad[i].line, static_cast<int>(i) + 3) << cases[i].line;
    // The kept text is cut to 80 characters, which matters for the row with a yen of 100 digits.
    EXPECT_EQ(day.bad[i].text, cases[i].line.substr(0, 80));
    EXPECT_EQ(day.bad[i].reason, cases[i].reason) << cases[i].line;
  }
  ASSERT_EQ(day.rows.size(), 4u);  // the first win, the 8-8 bracket pair, race 09, the largest
  EXPECT_EQ(day.rows[3].yen, kMaxPayoutYen);
  // A race the results lack is not a bad line: its row is kept, and the race is listed here.
  EXPECT_EQ(day.racesNotInResults, std::vector<std::string>{"09"});
  EXPECT_EQ(day.badLines, static_cast<int>(std::size(cases)));

  // Handed on as they are found, the bad lines are counted and not kept.
  std::vector<int> handed;
  day = parsePayouts(text, &fields, [&](const BadPayoutLine& bad) { handed.push_back(bad.line); });
  EXPECT_TRUE(day.bad.empty());
  EXPECT_EQ(day.badLines, static_cast<int>(std::size(cases)));
  ASSERT_EQ(handed.size(), std::size(cases));
  EXPECT_EQ(handed.front(), 3);
  EXPECT_EQ(day.rows.size(), 4u);
}

TEST(PayoutsFile, AFileWithoutItsHeaderSaysSo) {
  DayPayouts day = parsePayouts("01,win,03,350,1\n", nullptr);
  ASSERT_EQ(day.bad.size(), 1u);
  EXPECT_EQ(day.bad[0].line, 1);
  EXPECT_EQ(day.rows.size(), 1u);
  for (std::string_view empty : {"", "\xEF\xBB\xBF"}) {
    day = parsePayouts(empty, nullptr);
    ASSERT_EQ(day.bad.size(), 1u);
    EXPECT_EQ(day.bad[0].line, 1);
  }
}

TEST(DayPayoutsFile, WrittenOnceReadBackAndOtherCasesNamed) {
  testing::TestSystem sys;
  DayPayouts none = readDayPayouts(sys.drive, "9505075", nullptr);
  EXPECT_FALSE(none.found);

  writeDayPayouts(sys.drive, "9505075", {{"01", BetType::kWin, 1, 0, 350, 1, 0}});
  EXPECT_EQ(sys.readFile(payoutPath("9505075")),
            "race,bet,combination,yen,popularity\n01,win,01,350,1\n");
  // A second file whose name differs only in case. It has a header and no rows, so the single row
  // read below shows that the upper-case file was the one used.
  sys.writeFile("\\TAVI\\PAYOUT\\9505075.csv", "race,bet,combination,yen,popularity\n");
  DayResults day = results({resultRecord("01", 8)});
  DayPayouts read = readDayPayouts(sys.drive, "9505075", &day);
  EXPECT_TRUE(read.found);
  EXPECT_TRUE(read.resultsChecked);
  EXPECT_EQ(read.fileName, "9505075.CSV");
  EXPECT_EQ(read.duplicates, std::vector<std::string>{"9505075.csv"});
  EXPECT_EQ(read.rows.size(), 1u);

  // Written again, the file is replaced whole.
  writeDayPayouts(sys.drive, "9505075", {});
  // Only the header is left: an empty list of rows still writes a file, and nothing of the earlier
  // row survives.
  EXPECT_EQ(sys.readFile(payoutPath("9505075")), "race,bet,combination,yen,popularity\n");
}

// A file far larger than any day's (a sparse file) is not read at all, and
// says so with its name: it is no day without payouts.
TEST(DayPayoutsFile, AFileTooLargeIsNotReadAndSaysWhy) {
  testing::TestSystem sys;
  writeDayPayouts(sys.drive, "9505075", {{"01", BetType::kWin, 1, 0, 350, 1, 0}});
  // One byte over the limit, the smallest size that is refused.
  std::filesystem::resize_file(sys.hostPath(payoutPath("9505075")), kMaxPayoutsFileBytes + 1);
  const DayPayouts day = readDayPayouts(sys.drive, "9505075", nullptr);
  EXPECT_FALSE(day.found);
  // The file name is set although found is false, which tells this day apart from one without a
  // file.
  EXPECT_EQ(day.fileName, "9505075.CSV");
  EXPECT_EQ(day.notRead, "larger than 16 MiB (a day's payouts are about 10 KB)");
  EXPECT_TRUE(day.rows.empty());

  // Exactly the limit is still read, so the bound is inclusive.
  std::filesystem::resize_file(sys.hostPath(payoutPath("9505075")), kMaxPayoutsFileBytes);
  EXPECT_EQ(readDayPayouts(sys.drive, "9505075", nullptr).notRead, "");
}

// A payouts directory that is missing has no files and no problem; one that
// is there but no directory says why it gave none.
TEST(DayPayoutsFile, ADirectoryThatCannotBeListedSaysWhy) {
  testing::TestSystem sys;
  EXPECT_EQ(PayoutDirectory(sys.drive).problem(), "");
  // Puts a plain file where the directory belongs, so listing it fails.
  sys.writeFile("\\TAVI\\PAYOUT", "a file");
  const PayoutDirectory file(sys.drive);
  EXPECT_EQ(file.problem(), "\\TAVI\\PAYOUT\\: Not a directory");
  // After a failed listing, read answers as for a day without a file; the reason is found in
  // problem().
  EXPECT_FALSE(file.read("9505075", nullptr).found);
}

}  // namespace
}  // namespace tavi
