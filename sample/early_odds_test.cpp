/*
 * Generates a sample world on a test drive, reads its results, odds and payouts back day by day,
 * and measures how far the final odds moved from the early ones. The count, sum and sum of squares
 * build up over all days, and the bounds on mean and spread are checked once at the end.
 */
#include "sample/early_odds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "payouts/payouts_file.h"
#include "results/day_results.h"
#include "sample/generator.h"

namespace tavi::sample {
namespace {

using tavi::testing::sourcePath;
using tavi::testing::TestSystem;

// Each day of the sample has its odds before the start: every runner of
// every race priced, marked as the sample's, and the final odds moved on
// from them by about kLateMoneySpread in their logarithm.
TEST(EarlyOdds, EveryDayPricesEveryRunnerAndTheFinalOddsMoveOnFromThem) {
  TestSystem sys;
  SampleOptions options;
  options.drive = sys.root();
  options.days = 24;
  options.seed = 13;
  options.ktime = sourcePath("data/KTIME.DAT");
  options.method = LzhMethod::kStored;
  const SampleSummary summary = generateSample(options);
  const DayFileDirectory directory(sys.drive, kOddsDirectory);
  int runners = 0;
  double sum = 0, squares = 0;
  for (const std::string& code : summary.meetingCodes) {
    const DayResults results = readDayResults(sys.drive, code);
    const DayOdds odds = readDayOdds(directory, code, &results);
    const DayPayouts payouts = readDayPayouts(sys.drive, code, &results);
    ASSERT_TRUE(odds.found) << code;
    EXPECT_EQ(odds.source, PayoutSource::kSample);
    // The message is evaluated only on failure, when bad has an element, so front() is not called
    // on an empty list.
    EXPECT_TRUE(odds.bad.empty()) << code << ": " << odds.bad.front().reason;
    EXPECT_TRUE(odds.racesNotInResults.empty()) << code;
    for (const RaceField& field : raceFieldsOf(results, code)) {
      const std::vector<const OddsRow*> race = odds.ofRace(field.race);
      ASSERT_EQ(marketProbabilities(race, field.runners).size(), field.runners.size()) << code;
      std::vector<int> popularity;
      for (const OddsRow* row : race) {
        popularity.push_back(row->popularity);
        const PayoutRow* final = oddsOf(payouts.ofRace(field.race), row->horse);
        ASSERT_NE(final, nullptr);
        // Positive when the final odds are longer: 300 yen early and 360 final give log(1.2),
        // about 0.18.
        const double move =
            std::log(static_cast<double>(final->yen) / static_cast<double>(row->yen));
        sum += move;
        squares += move * move;
        ++runners;
      }
      // Once sorted, the ranks must read 1, 2, 3 and so on, which rules out gaps and shared
      // places.
      std::sort(popularity.begin(), popularity.end());
      for (std::size_t k = 0; k < popularity.size(); ++k)
        EXPECT_EQ(popularity[k], static_cast<int>(k) + 1) << code << " race " << field.race;
    }
  }
  ASSERT_EQ(runners, summary.starts);
  // The root of the mean square less the squared mean; with kLateMoneySpread at 0.15 the bounds
  // are 0.12 and 0.18.
  const double spread = std::sqrt(squares / runners - (sum / runners) * (sum / runners));
  EXPECT_GT(spread, 0.8 * kLateMoneySpread) << runners << " runners";
  EXPECT_LT(spread, 1.2 * kLateMoneySpread) << runners << " runners";
  EXPECT_LT(std::abs(sum / runners), 0.03) << runners << " runners";
}

}  // namespace
}  // namespace tavi::sample
