#include "model/place_discount_history.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/split_mix.h"

namespace tavi {
namespace {

// Days of races whose second and third places are drawn with the powers
// 0.8 and 0.65 of the P files' probabilities: walked forward, the discounts
// are Harville's until the first fit, and at the end those powers.
TEST(PlaceDiscountHistory, FitsThePowersOfThePlacesWalkingForward) {
  TaskPool pool(2);
  PlaceDiscountHistory history(pool);
  uint64_t state = 11;
  auto uniform = [&] { return double(splitMix64(state) >> 11) / double(uint64_t{1} << 53); };
  const double power[] = {1, 0.8, 0.65};
  std::vector<FinishedRace> all;
  for (int d = 0; d < 168; ++d) {
    char code[8];
    std::snprintf(code, sizeof code, "05%02d%02d5", 1 + d / 28, 1 + d % 28);
    history.beginDay(code);
    const PlaceDiscounts now = history.discounts();
    if (d == 0) {
      EXPECT_EQ(now.second, 1.0);
      EXPECT_EQ(now.third, 1.0);
    }
    std::vector<ProbabilityRow> rows;
    std::vector<ModelRace> races;
    for (int r = 1; r <= 12; ++r) {
      const int n = 8 + (d + r) % 9;
      ModelRace race;
      race.raceNumber = (r < 10 ? "0" : "") + std::to_string(r);
      std::vector<double> p;
      double total = 0;
      for (int i = 0; i < n; ++i) {
        p.push_back(std::exp(4 * uniform()));
        total += p.back();
      }
      std::vector<int> finish(static_cast<std::size_t>(n), 0);
      for (int place = 1; place <= 3; ++place) {
        double sum = 0;
        for (int i = 0; i < n; ++i)
          if (finish[std::size_t(i)] == 0)
            sum += std::pow(p[std::size_t(i)] / total, power[place - 1]);
        double u = uniform() * sum;
        for (int i = 0; i < n; ++i) {
          if (finish[std::size_t(i)] != 0) continue;
          u -= std::pow(p[std::size_t(i)] / total, power[place - 1]);
          if (u <= 0 || i == n - 1) {
            finish[std::size_t(i)] = place;
            break;
          }
        }
      }
      for (int i = 0; i < n; ++i) {
        ModelRunner runner;
        runner.horseNumber = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        runner.finish = finish[std::size_t(i)] != 0 ? finish[std::size_t(i)] : 4 + i;
        race.runners.push_back(runner);
        ProbabilityRow row;
        row.meetingCode = code;
        row.race = race.raceNumber;
        row.horseNumber = runner.horseNumber;
        row.probability = p[std::size_t(i)] / total;
        rows.push_back(row);
      }
      races.push_back(race);
      FinishedRace fr;
      for (int i = 0; i < n; ++i) {
        fr.probabilities.push_back(p[std::size_t(i)] / total);
        fr.positions.push_back(race.runners[std::size_t(i)].finish);
      }
      all.push_back(fr);
    }
    history.addDay(code, rows, races);
  }
  const PlaceDiscounts fitted = history.finish();
  const PlaceDiscounts direct = fitPlaceDiscounts(all);
  // The walk's last fit is the one of every race: as the direct fit of
  // the same races, but for the ridge penalty.
  EXPECT_NEAR(fitted.second, direct.second, 0.01);
  EXPECT_NEAR(fitted.third, direct.third, 0.01);
  EXPECT_NEAR(fitted.second, 0.8, 0.08);
  EXPECT_NEAR(fitted.third, 0.65, 0.08);
}

}  // namespace
}  // namespace tavi
