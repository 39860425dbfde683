#include "sample/market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>

#include "common/testing/test_system.h"
#include "payouts/payouts_file.h"
#include "results/day_results.h"
#include "results/result_record.h"
#include "sample/generator.h"

namespace tavi::sample {
namespace {

using tavi::testing::sourcePath;
using tavi::testing::TestSystem;

// Every ticket pays a whole 10 yen and at least 100, and the win pool pays
// back what it takes in less the takeout of the race's date.
TEST(Market, PayoutsAreRoundedDownAndThePoolsKeepTheirTakeout) {
  for (double takeout : {0.20, 0.25}) {
    for (int n : {3, 6, 9, 16, 18}) {
      std::vector<MarketRunner> runners;
      const std::vector<int> brackets = bracketNumbers(n);
      for (int i = 1; i <= n; ++i)
        runners.push_back({i, brackets[static_cast<std::size_t>(i - 1)], 2.0 * ((i * 7) % n) / n,
                           1.5, 0.1 * i, (i * 5) % n + 1});
      const std::vector<double> shares = marketWinShares(publicWinChances(runners));
      double total = 0;
      for (double s : shares) total += s;
      EXPECT_NEAR(total, 1.0, 1e-9);
      Takeouts takeouts;
      takeouts.win = takeouts.place = takeout;
      int places = 0, pairs = 0;
      for (const PayoutRow& row : racePayouts("01", runners, shares, takeouts)) {
        EXPECT_EQ(row.yen % 10, 0) << n;
        EXPECT_GE(row.yen, 100) << n;
        if (row.bet == BetType::kOdds) {
          // The share of the win pool on the runner, times its odds, is
          // what the pool pays back, less under 10 yen of rounding (more
          // only where the 100-yen floor lifts it).
          const double share = shares[static_cast<std::size_t>(row.first - 1)];
          const double back = share * static_cast<double>(row.yen);
          if (row.yen > 100) {
            EXPECT_LE(back, 100 * (1 - takeout) + 1e-9) << n;
          }
          EXPECT_GT(back, 100 * (1 - takeout) - 10 * share - 1e-9) << n;
        }
        places += row.bet == BetType::kPlace;
        pairs += row.bet == BetType::kBracketQuinella;
      }
      EXPECT_EQ(places, n >= 8 ? 3 : n >= 5 ? 2 : 0) << n;
      EXPECT_EQ(pairs, n >= 9 ? 1 : 0) << n;
    }
  }
}

// The public's chances: equal views are equal chances, a better view a
// better chance, a surer view a more extreme one; and the market's shares
// put the favourite near its chance and overbet the longshots.
TEST(Market, ChancesFollowTheViewsAndTheMarketOverbetsTheLongshots) {
  auto field = [](double firstView, double firstError) {
    std::vector<MarketRunner> runners(8);
    for (std::size_t i = 0; i < runners.size(); ++i) {
      runners[i].horseNumber = static_cast<int>(i) + 1;
      runners[i].viewPerKm = 0.5 * static_cast<double>(i);
      runners[i].viewError = 2.0;
    }
    runners[0].viewPerKm = firstView;
    runners[0].viewError = firstError;
    return runners;
  };
  std::vector<MarketRunner> same(6);
  for (double c : publicWinChances(same)) EXPECT_NEAR(c, 1.0 / 6, 1e-9);
  const std::vector<double> chances = publicWinChances(field(-2, 2.0));
  EXPECT_TRUE(std::is_sorted(chances.rbegin(), chances.rend()));
  EXPECT_GT(publicWinChances(field(-2, 0.5))[0], chances[0]);
  const std::vector<double> shares = marketWinShares(chances);
  EXPECT_NEAR(shares.front(), chances.front(), 0.01);
  EXPECT_GT(shares.back(), chances.back());
}

// The form figure: half time against par with the day's going, half
// distance behind the winner, less the aptitude of then, moved to today's
// class with today's aptitude, the most recent race counting most.
TEST(Market, FormFigureReadsTimeAndMarginOnTodaysRace) {
  struct Case {
    std::vector<PastReading> past;
    double today;
    double aptitude;
    double figure;
  };
  const std::vector<Case> cases = {
      // Par in a 5M race (adjustment 0): par there, 4 slower than a 9M par.
      {{{0, 0, 5, 2}}, 0, 0, 1},
      {{{0, 0, 5, 2}}, -4, 0, 5},
      // A winner by 1 tenth per 1000 m that ran 1 under par.
      {{{-1, 0, 1, -1}}, 0, 0, -1},
      // A maiden (adjustment 8) stepping up to 5M runs 8 slower against it.
      {{{0, 8, 1, 0}}, 0, 0, 8},
      // Two races: the last weighs 1, the one before 0.7.
      {{{0, 0, 1, 0}, {3.4, 0, 5, 3.4}}, 0, 0, 0.7 * 3.4 / 1.7},
      // 2 over par on going 2 slow is par; a race at the wrong distance
      // (aptitude 1.5 then) reads 1.5 better, today's aptitude 0.5 adds.
      {{{2, 0, 3, 0, 2, 0}}, 0, 0, 0},
      {{{1.5, 0, 3, 1.5, 0, 1.5}}, 0, 0.5, 0.5},
      // A three-year-old of then, matured 3 faster since.
      {{{0, 0, 3, 0, 0, 0, -3}}, 0, 0, -3},
  };
  for (const Case& c : cases) EXPECT_NEAR(formFigure(c.past, c.today, c.aptitude), c.figure, 1e-9);
}

// The public weighs its form figure and its training reading by their
// errors: more races, a surer form.
TEST(Market, ThePublicViewWeighsFormAndTraining) {
  const MarketRunner newcomer = publicView(1.0, nullptr, 0);
  EXPECT_DOUBLE_EQ(newcomer.viewPerKm, 1.0);
  EXPECT_DOUBLE_EQ(newcomer.viewError, kTrainingError);
  const double form = -1.0;
  const MarketRunner once = publicView(1.0, &form, 1);
  const MarketRunner often = publicView(1.0, &form, 5);
  EXPECT_LT(once.viewError, kTrainingError);
  EXPECT_LT(often.viewError, once.viewError);
  EXPECT_LT(often.viewPerKm, once.viewPerKm);
  EXPECT_GT(once.viewPerKm, form);
}

// On a short world of three courses the favourite wins about a third of
// the races, and 100 yen on every runner of every race pays back less than
// the 80 % that the win pool keeps for the bettors, the longshots being
// overbet (the ten-course season's figures are checked in the model's
// validation, shell/model_validation_test.cpp).
TEST(Market, FavouritesWinAThirdAndBettingEveryRunnerReturnsLessThan80Percent) {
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
  EXPECT_GT(favouriteRate, 0.27) << races << " races";
  EXPECT_LT(favouriteRate, 0.40) << races << " races";
  EXPECT_GT(everyRunner, 0.55) << races << " races";
  EXPECT_LT(everyRunner, 0.90) << races << " races";
}

// A long world turns its horses over: the older horses racing in a year are
// about as many in its fourth year as in its second (while they hardly
// retired, they grew year by year, the classes filling with horses that
// never won, and their races grew easier for the public), and the public's
// favourite of their races wins no more often at the end than at first.
TEST(Market, ALongWorldTurnsItsOlderHorsesOverAndStaysAsUncertain) {
  TestSystem sys;
  SampleOptions options;
  options.drive = sys.root();
  options.days = 416;  // four years at the three courses
  options.seed = 12;
  options.ktime = sourcePath("data/KTIME.DAT");
  options.method = LzhMethod::kStored;
  const SampleSummary summary = generateSample(options);
  struct Year {
    std::set<std::string> horses;
    int races = 0;
    int favouriteWins = 0;
    double favouriteRate() const { return static_cast<double>(favouriteWins) / races; }
  };
  std::map<std::string, Year> years;
  for (const std::string& code : summary.meetingCodes) {
    const DayResults results = readDayResults(sys.drive, code);
    const DayPayouts day = readDayPayouts(sys.drive, code, &results);
    ASSERT_TRUE(day.found) << code;
    for (const std::string& record : results.records) {
      const std::string type(jvResult::kRaceTypeCode.in(record));
      if (type != "13" && type != "14") continue;
      Year& year = years[code.substr(0, 2)];
      for (int k = 1; k <= 18; ++k) {
        const std::string id = record.substr(jvResult::runner(k).offset + 13, 8);
        if (id != std::string(8, ' ')) year.horses.insert(id);
      }
      int favourite = 0, winner = -1;
      for (const PayoutRow* row : day.ofRace(std::string(jvResult::kRaceNumber.in(record)))) {
        if (row->bet == BetType::kOdds && row->popularity == 1) favourite = row->first;
        if (row->bet == BetType::kWin) winner = row->first;
      }
      ++year.races;
      year.favouriteWins += favourite == winner;
    }
  }
  ASSERT_GE(years.size(), 4u);
  const Year& first = years.begin()->second;
  const Year& second = std::next(years.begin())->second;
  const Year& fourth = std::next(years.begin(), 3)->second;
  EXPECT_LT(fourth.horses.size(), 1.2 * static_cast<double>(second.horses.size()))
      << second.horses.size() << " horses, then " << fourth.horses.size();
  EXPECT_LT(fourth.favouriteRate() - first.favouriteRate(), 0.05)
      << first.favouriteWins << " of " << first.races << " races, then " << fourth.favouriteWins
      << " of " << fourth.races;
}

}  // namespace
}  // namespace tavi::sample
