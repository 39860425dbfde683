#include "sample/market.h"

#include <gtest/gtest.h>

#include "common/testing/test_system.h"
#include "payouts/payouts_file.h"
#include "results/day_results.h"
#include "sample/generator.h"

namespace tavi::sample {
namespace {

using tavi::testing::sourcePath;
using tavi::testing::TestSystem;

// Every ticket pays a whole 10 yen and at least 100, and the win pool pays
// back what it takes in less the takeout.
TEST(Market, PayoutsAreRoundedDownAndThePoolsKeepTheirTakeout) {
  Random random(7);
  for (int n : {3, 6, 9, 16, 18}) {
    std::vector<MarketRunner> runners;
    for (int i = 1; i <= n; ++i)
      runners.push_back({i, 0, 1200.0 + 3 * ((i * 7) % n), (i * 5) % n + 1});
    for (int i = 0; i < n; ++i)
      runners[static_cast<std::size_t>(i)].bracket = bracketNumbers(n)[static_cast<std::size_t>(i)];
    const std::vector<double> shares = publicWinShares(runners, 1600, random);
    double total = 0;
    for (double s : shares) total += s;
    EXPECT_NEAR(total, 1.0, 1e-9);
    int places = 0, pairs = 0;
    for (const PayoutRow& row : racePayouts("01", runners, shares)) {
      EXPECT_EQ(row.yen % 10, 0) << n;
      EXPECT_GE(row.yen, 100) << n;
      if (row.bet == BetType::kOdds) {
        // The share of the win pool on the runner, times its odds, is what
        // the pool pays back: 80 yen of 100, less under 10 yen of rounding
        // (more only where the 100-yen floor lifts it).
        const double share = shares[static_cast<std::size_t>(row.first - 1)];
        const double back = share * static_cast<double>(row.yen);
        if (row.yen > 100) {
          EXPECT_LE(back, 100 * (1 - kWinTakeout) + 1e-9) << n;
        }
        EXPECT_GT(back, 100 * (1 - kWinTakeout) - 10 * share - 1e-9) << n;
      }
      places += row.bet == BetType::kPlace;
      pairs += row.bet == BetType::kBracketQuinella;
    }
    EXPECT_EQ(places, n >= 8 ? 3 : n >= 5 ? 2 : 0) << n;
    EXPECT_EQ(pairs, n >= 9 ? 1 : 0) << n;
  }
}

// The form figure: half time against par, half distance behind the winner,
// moved to today's class, the most recent race counting most.
TEST(Market, FormFigureReadsTimeAndMarginOnTodaysClass) {
  struct Case {
    std::vector<PastReading> past;
    double today;
    double figure;
  };
  const std::vector<Case> cases = {
      // Par in a 5M race (adjustment 0): par there, 4 slower than a 9M par.
      {{{0, 0, 5, 2}}, 0, 1},
      {{{0, 0, 5, 2}}, -4, 5},
      // A winner by 1 tenth per 1000 m that ran 1 under par.
      {{{-1, 0, 1, -1}}, 0, -1},
      // A maiden (adjustment 8) stepping up to 5M runs 8 slower against it.
      {{{0, 8, 1, 0}}, 0, 8},
      // Two races: the last weighs 1, the one before 0.7.
      {{{0, 0, 1, 0}, {3.4, 0, 5, 3.4}}, 0, 0.7 * 3.4 / 1.7},
  };
  for (const Case& c : cases) EXPECT_NEAR(formFigure(c.past, c.today), c.figure, 1e-9);
}

// On a generated season the favourite wins about a third of the races, and
// 100 yen on every runner of every race pays back about the 80 % that the
// win pool keeps for the bettors (a little less for the rounding, more or
// less for the longshots that happened to win).
TEST(Market, FavouritesWinAThirdAndBettingEveryRunnerReturnsAbout80Percent) {
  TestSystem sys;
  SampleOptions options;
  options.drive = sys.root();
  options.days = 60;
  options.seed = 11;
  options.ktime = sourcePath("data/KTIME.DAT");
  options.method = LzhMethod::kStored;
  const SampleSummary summary = generateSample(options);
  int races = 0, favouriteWins = 0;
  long long stake = 0, payout = 0;
  for (const std::string& code : summary.meetingCodes) {
    const DayResults results = readDayResults(sys.drive, code);
    const DayPayouts day = readDayPayouts(sys.drive, code, &results);
    ASSERT_TRUE(day.found) << code;
    EXPECT_TRUE(day.bad.empty()) << code << ": " << day.bad.front().reason;
    EXPECT_TRUE(day.racesNotInResults.empty()) << code;
    for (const RaceField& field : raceFieldsOf(results, code)) {
      const std::vector<const PayoutRow*> rows = day.ofRace(field.race);
      ++races;
      int favourite = 0;
      for (const PayoutRow* row : rows) {
        if (row->bet != BetType::kOdds) continue;
        stake += 100;
        if (row->popularity == 1) favourite = row->first;
      }
      for (const PayoutRow* row : rows) {
        if (row->bet != BetType::kWin) continue;
        payout += row->yen;
        favouriteWins += row->first == favourite;
      }
    }
  }
  ASSERT_EQ(races, summary.races);
  const double favouriteRate = static_cast<double>(favouriteWins) / races;
  const double everyRunner = static_cast<double>(payout) / static_cast<double>(stake);
  EXPECT_GT(favouriteRate, 0.28) << races << " races";
  EXPECT_LT(favouriteRate, 0.42) << races << " races";
  EXPECT_GT(everyRunner, 0.65) << races << " races";
  EXPECT_LT(everyRunner, 1.0) << races << " races";
}

}  // namespace
}  // namespace tavi::sample
