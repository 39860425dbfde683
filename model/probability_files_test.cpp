/*
 * Pins down the text of the day's probability and pair files and what the parsers accept. The
 * first two tests take the arithmetic alone: probabilities shared out as whole millionths, and the
 * chance that two runners fill the first two places in either order. The next two build races with
 * the race() helper, write them to text and parse that text back, so writer and parser are held to
 * each other. The last feeds damaged text to the parsers and checks that each error begins with
 * the number of the line at fault.
 */
#include "model/probability_files.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tavi {
namespace {

// Horse numbers run "01", "02" and so on, and the sheet rank equals the position. Market, blend
// and yen are left as RunnerChance has them, so a test sets what it needs afterwards.
RaceChances race(std::string number, std::vector<double> p) {
  RaceChances r{std::move(number), {}};
  for (std::size_t i = 0; i < p.size(); ++i) {
    char horse[24];
    std::snprintf(horse, sizeof horse, "%02zu", i + 1);
    r.runners.push_back({horse, "ウマ" + std::to_string(i + 1), p[i], static_cast<int>(i + 1)});
  }
  return r;
}

TEST(WrittenMicros, AddUpToOneMillionWithNoneBelowOne) {
  const std::vector<std::vector<double>> cases = {
      {1.0 / 3, 1.0 / 3, 1.0 / 3},       // remainders to share out
      {0.9999999, 1e-9, 1e-9, 1e-9},     // floors taken from the largest
      {0.25, 0.25, 0.25, 0.25},          // exact
      {0.1234564, 0.1234566, 0.753087},  // rounding that a plain round would miss
      {0, 0, 1},                         // a runner the model gives nothing
  };
  for (const std::vector<double>& p : cases) {
    std::vector<long> units = writtenMicros(p);
    // The total must be exact, not near: three thirds cut to 333333 make 999999, and one runner
    // has to take the missing unit.
    EXPECT_EQ(std::accumulate(units.begin(), units.end(), 0L), 1000000L) << p[0];
    for (std::size_t i = 0; i < p.size(); ++i) {
      // A runner of probability 0 still gets one millionth, so no written probability is zero and
      // odds taken from it stay finite.
      EXPECT_GE(units[i], 1);
      // Off by at most one unit, or by the floors of the others for the largest.
      EXPECT_LE(std::abs(double(units[i]) - p[i] * 1e6), double(p.size())) << p[0] << " " << i;
    }
  }
}

TEST(HarvillePair, EitherOrderOfTheFirstTwo) {
  // 0.5 then 0.3: 0.5 x 0.3 / 0.5 + 0.3 x 0.5 / 0.7.
  EXPECT_NEAR(harvillePair(0.5, 0.3), 0.3 + 0.15 / 0.7, 1e-15);
  // The first term would be 1 x 0 / 0 here, which is NaN and would fail the comparison, so a
  // certain winner needs handling of its own.
  EXPECT_DOUBLE_EQ(harvillePair(1.0, 0.0), 0.0);
}

TEST(ProbabilityFile, WritesTheColumnsAndReadsThemBack) {
  // 1e-12 is far below one millionth. It is written as 0.000001 with fair odds 1000000.0, which
  // shows that the odds come from the written probability and not from the raw one.
  std::vector<RaceChances> races = {race("01", {0.2, 0.5, 0.3}), race("02", {1e-12, 1 - 1e-12})};
  // A comma or a quote in a name makes the writer quote the field and double the inner quotes.
  races[0].runners[1].horseName = "A, \"B\"";
  races[0].runners[2].horseName = "C\nD\r";
  // The sheet rank is written as given, here shared with runner 03. The model rank is worked out
  // from the probabilities: 0.5, 0.3 and 0.2 give 1, 2 and 3.
  races[0].runners[0].sheetRank = 3;
  // Race 01 has the odds before the start and a blend; race 02 the market
  // alone; race 03 no odds for one runner, so no market at all.
  const double market[] = {0.25, 0.5, 0.25}, blend[] = {0.3, 0.45, 0.25};
  // The expected value is the blend times the yen over 100: 0.3 x 320 / 100 = 0.960 and 0.45 x 160
  // / 100 = 0.720.
  const long long yen[] = {320, 160, 320};
  for (int i = 0; i < 3; ++i) {
    races[0].runners[i].market = market[i];
    races[0].runners[i].blend = blend[i];
    races[0].runners[i].yen = yen[i];
  }
  // With a market but no blend, the last two cells of the race's rows stay empty.
  races[1].runners[0].market = 0.1;
  races[1].runners[1].market = 0.9;
  // The two runners tie at 0.5, and the model ranks 1 and 2 then follow their order in the race.
  races.push_back(race("03", {0.5, 0.5}));
  races[2].runners[0].market = 0.5;
  const std::string text = probabilityFileText("9505075", races);
  EXPECT_EQ(text,
            "meeting_code,race,horse_number,horse_name,probability,fair_odds,model_rank,"
            "sheet_rank,market_probability,blend_probability,expected_value\n"
            "9505075,01,01,ウマ1,0.200000,5.0,3,3,0.250000,0.300000,0.960\n"
            "9505075,01,02,\"A, \"\"B\"\"\",0.500000,2.0,1,2,0.500000,0.450000,0.720\n"
            "9505075,01,03,\"C\nD\r\",0.300000,3.3,2,3,0.250000,0.250000,0.800\n"
            "9505075,02,01,ウマ1,0.000001,1000000.0,2,1,0.100000,,\n"
            "9505075,02,02,ウマ2,0.999999,1.0,1,2,0.900000,,\n"
            "9505075,03,01,ウマ1,0.500000,2.0,1,1,,,\n"
            "9505075,03,02,ウマ2,0.500000,2.0,2,2,,,\n");
  std::string error;
  auto rows = parseProbabilityFile(text, &error);
  ASSERT_TRUE(rows) << error;
  ASSERT_EQ(rows->size(), 7u);
  EXPECT_DOUBLE_EQ(*(*rows)[0].marketProbability, 0.25);
  EXPECT_DOUBLE_EQ(*(*rows)[0].blendProbability, 0.3);
  EXPECT_DOUBLE_EQ(*(*rows)[0].expectedValue, 0.96);
  EXPECT_DOUBLE_EQ(*(*rows)[3].marketProbability, 0.1);
  // An empty cell reads back as no value, not as 0.
  EXPECT_FALSE((*rows)[3].blendProbability);
  EXPECT_FALSE((*rows)[5].marketProbability);
  EXPECT_EQ((*rows)[1].horseName, "A, \"B\"");
  EXPECT_EQ((*rows)[2].horseName, "C\nD\r");  // a quoted line end is the name's
  EXPECT_DOUBLE_EQ((*rows)[1].probability, 0.5);
  EXPECT_EQ((*rows)[3].race, "02");
  EXPECT_DOUBLE_EQ((*rows)[3].fairOdds, 1000000.0);
  EXPECT_EQ((*rows)[4].modelRank, 1);
}

TEST(PairFile, SixMostLikelyPairsSmallerNumberFirst) {
  // Six runners make 15 pairs, of which the six likeliest are written.
  std::vector<RaceChances> races = {race("01", {0.05, 0.4, 0.1, 0.3, 0.1, 0.05}),
                                    race("02", {0.6, 0.4})};
  // Put the favourite last on the sheet, so the pair must be reordered.
  std::swap(races[0].runners[0].horseNumber, races[0].runners[1].horseNumber);
  const std::string text = pairFileText("9505075", races);
  std::string error;
  auto rows = parsePairFile(text, &error);
  ASSERT_TRUE(rows) << error;
  ASSERT_EQ(rows->size(), 7u);  // six, then the only pair of a two-runner race
  // After the swap the runner of 0.4 carries number 01, and with runner 04 at 0.3 it makes the
  // likeliest pair.
  EXPECT_EQ((*rows)[0].combination, "01-04");
  // The value is 0.4 x 0.3 / 0.6 + 0.3 x 0.4 / 0.7, about 0.371429. The tolerance allows for the
  // decimals lost in the text.
  EXPECT_NEAR((*rows)[0].probability, harvillePair(0.4, 0.3), 1e-6);
  for (int k = 0; k < 6; ++k) EXPECT_EQ((*rows)[k].position, k + 1);
  // Equal neighbours are allowed: runners 03 and 05 both have 0.1, so their pairs with the
  // favourite tie.
  for (int k = 1; k < 6; ++k) EXPECT_GE((*rows)[k - 1].probability, (*rows)[k].probability);
  EXPECT_EQ((*rows)[6].combination, "01-02");
  // With two runners, one of the orders must happen: 0.6 x 0.4 / 0.4 + 0.4 x 0.6 / 0.6 = 1.
  EXPECT_DOUBLE_EQ((*rows)[6].probability, 1.0);
}

TEST(ProbabilityFile, ADamagedFileNamesItsLine) {
  const std::string header =
      "meeting_code,race,horse_number,horse_name,probability,fair_odds,model_rank,sheet_rank\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "line 1:"},
      {"meeting,race\n", "line 1:"},
      {header + "9505075,01,01,A,0.5,2.0,1,1\n9505075,01,02,B,0.5,2.0,2\n", "line 3: not 8"},
      {header + "9505075,01,01,A,nan,2.0,1,1\n", "line 2: probability"},
      {header + "9505075,01,01,A,1.5,2.0,1,1\n", "line 2: probability"},
      {header + "9505075,01,01,A,0.5,inf,1,1\n", "line 2: fair_odds"},
      {header + "9505075,01,01,A,0.5,2.0,-1,1\n", "line 2: model_rank"},
      {header + "9505075,01,01,\"A,0.5,2.0,1,1\n", "line 2: a quote not closed"},
      {header + "9505075,01,01,A,0.5,2.0,1,1\n9505075,01,01,A,0.5,2.0,2,1\n", "line 3: horse 01"},
      {header + "9505075,01,01,A,0.5,2.0,1,1\n9505075,02,01,A,0.9,1.1,1,1\n"
                "9505075,02,02,B,0.2,5.0,2,2\n",
       "line 3: the probabilities of race 02 add up to 1.100000"},
      // Lines are counted through a quoted line end.
      {header + "9505075,01,01,\"A\nB\",0.5,2.0,1,1\n9505075,01,02,C,2,2.0,1,1\n",
       "line 4: probability"},
      {header + "9505075,01,01,\"A\nB\",0.5,2.0,1,1\n9505075,01,01,C,0.2,2.0,1,1\n",
       "line 4: horse 01"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseProbabilityFile(c.text, &error)) << c.text;
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
  }
  std::string error;
  // The header's line end is cut off so that the three further columns join the same line.
  const std::string wide = header.substr(0, header.size() - 1) +
                           ",market_probability,blend_probability,expected_value\n";
  // In turn: a market probability above 1, a blend that is not a number, a negative expected
  // value, and a row of eight fields under a header of eleven.
  for (const std::string& text :
       {wide + "9505075,01,01,A,0.5,2.0,1,1,1.5,,\n", wide + "9505075,01,01,A,0.5,2.0,1,1,,x,\n",
        wide + "9505075,01,01,A,0.5,2.0,1,1,0.5,0.5,-1\n",
        wide + "9505075,01,01,A,0.5,2.0,1,1\n"}) {
    EXPECT_FALSE(parseProbabilityFile(text, &error)) << text;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
  }
  // A file of the eight columns before the market's still reads.
  const std::string row = header + "9505075,01,01,A,1.000000,1.0,1,1\n";
  EXPECT_TRUE(parseProbabilityFile(row, &error, "9505075")) << error;
  // A UTF-8 byte order mark before the header is skipped.
  EXPECT_TRUE(parseProbabilityFile("\xEF\xBB\xBF" + row, &error)) << error;
  // The third argument is the meeting the rows must belong to. Without it, as in the call before,
  // the code is not compared.
  EXPECT_FALSE(parseProbabilityFile(row, &error, "9505078"));
  EXPECT_EQ(error, "line 2: meeting code 9505075, not the day's 9505078");
  // Six pairs are written per race, so position 7 is out of range.
  EXPECT_FALSE(
      parsePairFile("meeting_code,race,position,combination,probability\n"
                    "9505075,01,7,01-02,0.1\n",
                    &error));
  EXPECT_EQ(error.rfind("line 2: position", 0), 0u) << error;
}

}  // namespace
}  // namespace tavi
