/*
 * Checks the blend, the recalibration and the walk-forward history against figures worked out by
 * hand or a simulated world. The small tests build fits from known weights, so each expected
 * probability follows from arithmetic on the inputs. The last test draws winners from chosen
 * weights, feeds them day by day through BlendHistory and expects the fit to come back near those
 * weights.
 */
#include "model/blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include <random>

namespace tavi {
namespace {

// A fit of raw weights a on ln p and b on ln q.
LogitFit weights(double a, double b) {
  LogitFit fit;
  // Mean 0 and deviation 1 leave the logarithms unscaled, so the coefficients act on them
  // directly.
  fit.mean = {0, 0};
  fit.sd = {1, 1};
  fit.coefficient = {a, b};
  return fit;
}

TEST(Blend, WeighsTheLogarithmsOfTheModelAndTheMarket) {
  // Both add up to 1, so a weight of 1 on one side and 0 on the other must give that side back
  // unchanged.
  const std::vector<double> p = {0.5, 0.3, 0.2}, q = {0.2, 0.2, 0.6};
  const std::vector<double> model = blendProbabilities(weights(1, 0), p, q);
  const std::vector<double> market = blendProbabilities(weights(0, 1), p, q);
  const std::vector<double> half = blendProbabilities(weights(0.5, 0.5), p, q);
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_NEAR(model[i], p[i], 1e-12);
    EXPECT_NEAR(market[i], q[i], 1e-12);
    // Weights of a half give the square root of p · q; the products are 0.1, 0.06 and 0.12, whose
    // roots make up the divisor.
    const double geometric =
        std::sqrt(p[i] * q[i]) / (std::sqrt(0.1) + std::sqrt(0.06) + std::sqrt(0.12));
    EXPECT_NEAR(half[i], geometric, 1e-12);
  }
}

TEST(Recalibration, RaisesEachRaceToTheExponentRenormalised) {
  std::vector<RaceChances> races = {{"01", {{"01", "A", 0.6, 1}, {"02", "B", 0.4, 2}}}};
  recalibrate(races, 2);
  // 0.6² + 0.4² = 0.36 + 0.16 = 0.52.
  EXPECT_NEAR(races[0].runners[0].probability, 0.36 / 0.52, 1e-12);
  EXPECT_NEAR(races[0].runners[1].probability, 0.16 / 0.52, 1e-12);
}

TEST(Blend, OnlyARaceWhoseRunnersAllHaveOddsGetsTheMarketAndTheBlend) {
  std::vector<RaceChances> races = {
      {"01", {{"01", "A", 0.6, 1}, {"02", "B", 0.4, 2}}},
      {"02", {{"01", "C", 0.5, 1}, {"02", "D", 0.5, 2}}},
  };
  DayOdds odds;
  // In race 01, 1/150 to 1/450 is 3 to 1, hence the market of 0.75 below. Horse 2 of race 02 has 0
  // yen, which leaves that whole race without a market.
  odds.rows = {{"01", 1, 150, 1}, {"01", 2, 450, 2}, {"02", 1, 200, 1}, {"02", 2, 0, 0}};
  const LogitFit fit = weights(0.5, 0.5);
  addMarket(races, odds, &fit);
  EXPECT_DOUBLE_EQ(races[0].runners[0].market, 0.75);
  EXPECT_EQ(races[0].runners[1].yen, 450);
  EXPECT_NEAR(races[0].runners[0].blend + races[0].runners[1].blend, 1, 1e-12);
  EXPECT_LT(races[1].runners[0].market, 0);  // a runner without odds: no market
  EXPECT_LT(races[1].runners[0].blend, 0);

  std::vector<RaceChances> unfitted = {races[0]};
  // The copy carries the blend of the call above; it is reset so that the check can tell that a
  // null blend writes none.
  unfitted[0].runners[0].blend = unfitted[0].runners[1].blend = -1;
  addMarket(unfitted, odds, nullptr);
  EXPECT_DOUBLE_EQ(unfitted[0].runners[0].market, 0.75);
  EXPECT_LT(unfitted[0].runners[0].blend, 0);
}

// The blend's history fits nothing before 200 races with odds, and then
// finds the weights that made the winners.
TEST(Blend, TheHistoryFitsTheWeightsOnEarlierDates) {
  TaskPool pool(2);
  BlendHistory history(pool);
  std::mt19937_64 random(5);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform;
  const double a = 0.4, b = 0.8;  // the weights of the world
  int day = 0;
  auto code = [](int d) {  // a day of October or November 1995
    // Each month gets 28 days: day 27 is 28 October, day 28 is 1 November and day 39 is 12
    // November, so the codes rise with the day.
    const int month = 10 + d / 28, date = 1 + d % 28;
    return "95" + std::to_string(month) + (date < 10 ? "0" : "") + std::to_string(date) + "5";
  };
  for (; day < 40; ++day) {
    history.beginDay(code(day));
    // 20 races a day: the 200 races of days 0 to 9 are there on day 10.
    EXPECT_EQ(history.fit() == nullptr, day < 10) << day;
    std::vector<ProbabilityRow> rows;
    std::vector<ModelRace> raced;
    for (int r = 1; r <= 20; ++r) {
      const std::string race = (r < 10 ? "0" : "") + std::to_string(r);
      std::vector<double> p(8), q(8), w(8);
      double sp = 0, sq = 0;
      for (int i = 0; i < 8; ++i) {
        p[i] = std::exp(normal(random));
        // Half of ln p goes into q, so the two features are correlated and the fit has to tell
        // their weights apart.
        q[i] = std::exp(normal(random) + 0.5 * std::log(p[i]));
        sp += p[i];
        sq += q[i];
      }
      double total = 0;
      for (int i = 0; i < 8; ++i) {
        p[i] /= sp;
        q[i] /= sq;
        w[i] = std::pow(p[i], a) * std::pow(q[i], b);
        total += w[i];
      }
      // Draws the winner in proportion to w by taking weights off u until it is used up. The limit
      // of 7 keeps the index valid if rounding leaves a remainder.
      double u = uniform(random) * total;
      int winner = 0;
      while (winner < 7 && (u -= w[winner]) > 0) ++winner;
      ModelRace model{race, {}};
      for (int i = 0; i < 8; ++i) {
        const std::string horse = "0" + std::to_string(i + 1);
        ProbabilityRow row;
        row.race = race;
        row.horseNumber = horse;
        row.probability = p[i];
        row.marketProbability = q[i];
        rows.push_back(row);
        // The others take places 2 to 8 in index order: with winner 2, runners 0 and 1 finish
        // second and third, and runner 3 fourth.
        model.runners.push_back({horse, {}, i == winner ? 1 : i + 2 - (i > winner)});
      }
      raced.push_back(model);
    }
    history.addDay(code(day), rows, raced);
  }
  const std::optional<BlendModel> blend = history.finish();
  ASSERT_TRUE(blend);
  // 40 days of 20 races: finish() also takes in the days since the last refit.
  EXPECT_EQ(blend->races, 800);
  EXPECT_EQ(blend->lastDay, code(39));
  const std::vector<double> raw = rawCoefficients(blend->fit);
  EXPECT_NEAR(raw[0], a, 0.25);
  EXPECT_NEAR(raw[1], b, 0.25);
}

}  // namespace
}  // namespace tavi
