/*
 * Checks the later pools at two levels. The first test calls laterPoolPayouts directly on small
 * made-up fields, whose finish and win shares are known, and compares the combinations paid on
 * dates around the pools' first days. The other two generate a whole sample on a test system, read
 * its results and payouts back from the drive, and look at totals over the races: which bets were
 * paid and their median payouts.
 */
#include "sample/later_pools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/testing/test_system.h"
#include "payouts/payouts_file.h"
#include "results/day_results.h"
#include "sample/generator.h"

namespace tavi::sample {
namespace {

using tavi::testing::sourcePath;
using tavi::testing::TestSystem;

// A field of `n` whose horse k is the public's k-th choice and finishes in
// `positions`[k - 1].
std::vector<MarketRunner> field(int n, const std::vector<int>& positions,
                                std::vector<double>* chances) {
  std::vector<MarketRunner> runners;
  double total = 0;
  chances->clear();
  for (int k = 1; k <= n; ++k) {
    MarketRunner runner;
    runner.horseNumber = k;
    runner.position = positions[static_cast<std::size_t>(k - 1)];
    runners.push_back(runner);
    // The raw shares 1/2, 1/3, 1/4 and so on fall strictly with k, so no two runners tie in the
    // betting; for n = 2 they become 0.6 and 0.4 once divided by their total.
    chances->push_back(1.0 / (k + 1));
    total += chances->back();
  }
  for (double& c : *chances) c /= total;
  return runners;
}

// Each later pool from its first day, its combinations those of the finish,
// and the favourites' finish the favourite combination of every pool.
TEST(LaterPools, EachDateSellsItsPoolsAndPaysTheFinish) {
  std::vector<double> chances;
  const std::vector<MarketRunner> runners = field(10, {3, 1, 2, 4, 5, 6, 7, 8, 9, 10}, &chances);
  struct Case {
    int year, month, day;
    std::vector<std::string> paid;  // bet and combination of each row
  } cases[] = {
      {1995, 5, 7, {}},
      {1999, 10, 1, {}},
      {1999, 10, 2, {"wide 01-02", "wide 01-03", "wide 02-03"}},
      {2002, 7, 13, {"wide 01-02", "wide 01-03", "wide 02-03", "exacta 02-03", "trio 01-02-03"}},
      {2005,
       1,
       5,
       {"wide 01-02", "wide 01-03", "wide 02-03", "exacta 02-03", "trio 01-02-03",
        "trifecta 02-03-01"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paid;
    for (const PayoutRow& row : laterPoolPayouts("01", runners, chances, c.year, c.month, c.day)) {
      paid.push_back(std::string(betKey(row.bet)) + " " + combinationText(row));
      EXPECT_EQ(row.yen % 10, 0);
      EXPECT_GE(row.yen, 100);
      EXPECT_GE(row.popularity, 1);
    }
    // The wide rows come in order of finish (02-03, 01-02, 01-03 here), so both lists are sorted
    // and only the contents count, repeats included.
    std::sort(paid.begin(), paid.end());
    std::vector<std::string> expected = c.paid;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paid, expected) << c.year << "-" << c.month << "-" << c.day;
  }
  // The public's three first choices finishing in its order: the likeliest
  // exacta, trio and trifecta.
  const std::vector<MarketRunner> favourites = field(10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, &chances);
  // Wide is left out because its three winning pairs are ranked against each other in one pool and
  // cannot all be first.
  for (const PayoutRow& row : laterPoolPayouts("01", favourites, chances, 2005, 1, 5))
    if (row.bet != BetType::kWide) {
      EXPECT_EQ(row.popularity, 1) << betKey(row.bet);
    }
  EXPECT_TRUE(laterPoolPayouts("01", field(2, {1, 2}, &chances), chances, 2005, 1, 5).empty());
}

// A bet has a key in `yen` only if at least one row of it was read, which lets a test tell "never
// paid" by the missing key.
struct WorldFigures {
  int races = 0;
  int racesOfAllEight = 0;
  int badLines = 0;
  std::map<BetType, std::vector<long long>> yen;
};

// `year` is in two digits here, 5 for 2005 and 95 for 1995, unlike the full year laterPoolPayouts
// takes.
WorldFigures generated(int year, int days, uint64_t seed) {
  TestSystem sys;
  SampleOptions options;
  options.drive = sys.root();
  options.year = year;
  options.days = days;
  options.seed = seed;
  options.ktime = sourcePath("data/KTIME.DAT");
  options.method = LzhMethod::kStored;
  WorldFigures figures;
  for (const std::string& code : generateSample(options).meetingCodes) {
    const DayResults results = readDayResults(sys.drive, code);
    // Read against the day's results, every combination of the later
    // pools must be one its race's finish makes.
    const DayPayouts day = readDayPayouts(sys.drive, code, &results);
    figures.badLines += day.badLines;
    std::map<std::string, std::map<BetType, int>> byRace;
    for (const PayoutRow& row : day.rows) {
      ++byRace[row.race][row.bet];
      if (row.bet != BetType::kOdds) figures.yen[row.bet].push_back(row.yen);
    }
    for (auto& [race, bets] : byRace) {
      ++figures.races;
      // The odds rows list the runners' win odds and are no bet of their own, so they must go
      // before the bets are counted. A field of eight or fewer has no bracket quinella and so
      // falls short of eight.
      bets.erase(BetType::kOdds);
      figures.racesOfAllEight += bets.size() == 8;
      if (bets.count(BetType::kWide) != 0) {
        EXPECT_EQ(bets[BetType::kWide], 3) << code << race;
      }
    }
  }
  return figures;
}

// Takes a copy to sort; an even count gives the upper middle value, so 100, 200, 300, 400 gives
// 300.
long long median(std::vector<long long> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

TEST(LaterPools, AWorldOf2005PaysEveryBetAndTheHarderPoolsPayMore) {
  const WorldFigures figures = generated(5, 20, 23);
  EXPECT_EQ(figures.badLines, 0);
  // Stops the test here if too few races were read, as the share below would hold trivially for
  // none.
  ASSERT_GT(figures.races, 200);
  EXPECT_GE(figures.racesOfAllEight, 0.95 * figures.races);
  const long long quinella = median(figures.yen.at(BetType::kQuinella));
  const long long exacta = median(figures.yen.at(BetType::kExacta));
  const long long trio = median(figures.yen.at(BetType::kTrio));
  const long long trifecta = median(figures.yen.at(BetType::kTrifecta));
  // Ten runners make 45 pairs, 90 ordered pairs, 120 sets of three and 720 ordered threes, so the
  // typical payout should rise in that order. Single races may differ, hence medians.
  EXPECT_GT(exacta, quinella);
  EXPECT_GT(trio, exacta);
  EXPECT_GT(trifecta, trio);
}

TEST(LaterPools, AWorldOf1995PaysNoneOfThem) {
  const WorldFigures figures = generated(95, 6, 23);
  EXPECT_EQ(figures.badLines, 0);
  for (BetType bet : {BetType::kWide, BetType::kExacta, BetType::kTrio, BetType::kTrifecta})
    EXPECT_EQ(figures.yen.count(bet), 0u) << betKey(bet);
  // Shows that the sample did pay bets, so that the missing keys above do not come from an empty
  // one.
  EXPECT_GT(figures.yen.at(BetType::kQuinella).size(), 50u);
}

}  // namespace
}  // namespace tavi::sample
