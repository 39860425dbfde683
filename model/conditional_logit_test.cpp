#include "model/conditional_logit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace tavi {
namespace {

// Two-runner races whose runners differ in one feature, +1 and -1 (so its
// mean is 0 and its standard deviation 1): the runner with +1 wins `a` of
// `n` races. Its probability is 1 / (1 + exp(-2b)), so the maximum of the
// likelihood is b = logit(a / n) / 2, and with a penalty the b that solves
// 2a - 2n / (1 + exp(-2b)) - penalty b = 0.
RaceData pairs(int a, int n) {
  RaceData data;
  data.features = 1;
  for (int k = 0; k < n; ++k) data.addRace({{1.0}, {-1.0}}, {k < a, k >= a});
  return data;
}

TEST(ConditionalLogit, MatchesTheKnownMaximumOfTwoRunnerRaces) {
  for (const auto& [a, n] : {std::pair{30, 40}, {5, 50}, {20, 40}}) {
    const LogitFit fit = fitConditionalLogit(pairs(a, n), 0);
    ASSERT_TRUE(fit.converged) << a;
    const double rate = double(a) / n;
    EXPECT_NEAR(fit.coefficient[0], std::log(rate / (1 - rate)) / 2, 1e-9) << a;
    EXPECT_NEAR(fit.logLikelihood, a * std::log(rate) + (n - a) * std::log(1 - rate), 1e-9);
    EXPECT_DOUBLE_EQ(fit.mean[0], 0);
    EXPECT_DOUBLE_EQ(fit.sd[0], 1);

    const double penalty = 4;
    const LogitFit ridge = fitConditionalLogit(pairs(a, n), penalty);
    const double b = ridge.coefficient[0];
    EXPECT_NEAR(2.0 * a - 2.0 * n / (1 + std::exp(-2 * b)) - penalty * b, 0, 1e-9) << a;
    EXPECT_LT(std::abs(b), std::abs(fit.coefficient[0]) + 1e-12);
  }
}

// Three-runner races with two features, where no formula gives the answer:
// at the maximum every partial derivative of the penalised log-likelihood,
// taken by central differences of a log-likelihood computed here from
// scratch, is zero.
TEST(ConditionalLogit, GradientVanishesAtTheFitByFiniteDifferences) {
  RaceData data;
  data.features = 2;
  const double x[][3][2] = {{{1, 0}, {0, 2}, {3, 1}},
                            {{2, 2}, {1, 0}, {0, 5}},
                            {{0, 1}, {4, 1}, {1, 1}},
                            {{3, 3}, {2, 0}, {1, 4}}};
  const int winner[] = {2, 0, 1, 2};
  for (int r = 0; r < 4; ++r) {
    std::vector<std::vector<double>> runners;
    for (const auto& f : x[r]) runners.push_back({f[0], f[1]});
    data.addRace(runners, {winner[r] == 0, winner[r] == 1, winner[r] == 2});
  }
  const double penalty = 0.5;
  const LogitFit fit = fitConditionalLogit(data, penalty);
  ASSERT_TRUE(fit.converged);
  auto objective = [&](std::vector<double> b) {
    double ll = 0;
    for (int r = 0; r < 4; ++r) {
      double s[3], sum = 0;
      for (int i = 0; i < 3; ++i) {
        s[i] = 0;
        for (int j = 0; j < 2; ++j) s[i] += b[j] * (x[r][i][j] - fit.mean[j]) / fit.sd[j];
        sum += std::exp(s[i]);
      }
      ll += s[winner[r]] - std::log(sum);
    }
    return ll - penalty / 2 * (b[0] * b[0] + b[1] * b[1]);
  };
  for (int j = 0; j < 2; ++j) {
    std::vector<double> up = fit.coefficient, down = fit.coefficient;
    up[j] += 1e-5;
    down[j] -= 1e-5;
    EXPECT_NEAR((objective(up) - objective(down)) / 2e-5, 0, 1e-6) << j;
  }
  EXPECT_NEAR(objective(fit.coefficient),
              fit.logLikelihood - penalty / 2 *
                                      (fit.coefficient[0] * fit.coefficient[0] +
                                       fit.coefficient[1] * fit.coefficient[1]),
              1e-12);

  // The same fit from a start away from the answer, and from the fit of
  // the first three races with its Hessian, ends at the same place.
  LogitFit away = fit;
  away.coefficient = {fit.coefficient[0] * 1.5, fit.coefficient[1] - 0.4};
  RaceData three = data;
  three.raceStarts.pop_back();
  three.won.resize(three.raceStarts.back());
  three.x.resize(three.won.size() * 2);
  const LogitFit part = fitConditionalLogit(three, penalty);
  for (const LogitFit* start : {static_cast<const LogitFit*>(&away), &part}) {
    const LogitFit again = fitConditionalLogit(data, penalty, start);
    EXPECT_TRUE(again.converged);
    EXPECT_NEAR(again.coefficient[0], fit.coefficient[0], 1e-9);
    EXPECT_NEAR(again.coefficient[1], fit.coefficient[1], 1e-9);
  }
  const std::vector<double> p = winProbabilities(fit, {{1, 0}, {0, 2}, {3, 1}});
  EXPECT_NEAR(p[0] + p[1] + p[2], 1, 1e-15);
}

TEST(ConditionalLogit, AFeatureThatNeverVariesGetsNoWeight) {
  RaceData data;
  data.features = 2;
  for (int k = 0; k < 10; ++k) data.addRace({{1, 7}, {-1, 7}}, {k < 7, k >= 7});
  const LogitFit fit = fitConditionalLogit(data, 1);
  ASSERT_TRUE(fit.converged);
  EXPECT_DOUBLE_EQ(fit.sd[1], 1);
  EXPECT_DOUBLE_EQ(fit.coefficient[1], 0);
  const std::vector<double> p = winProbabilities(fit, {{1, 1e300}, {-1, -1e300}});
  EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
}

// Races of 2 to 18 runners with three features that bear on the winner,
// many blocks of them, fitted with no threads and with several, from zero
// and from a fit of part of them: every number is the same bits.
TEST(ConditionalLogit, AFitIsTheSameBitsWithAnyNumberOfThreads) {
  std::mt19937_64 random(7);
  std::normal_distribution<double> normal;
  RaceData data;
  data.features = 3;
  for (int k = 0; k < 700; ++k) {
    const int n = 2 + static_cast<int>(random() % 17);
    std::vector<std::vector<double>> runners;
    std::size_t best = 0;
    double top = -1e300;
    for (int i = 0; i < n; ++i) {
      runners.push_back({70 + 8 * normal(random), normal(random), double(random() % 5)});
      const double score = runners.back()[0] / 8 + runners.back()[1] + normal(random);
      if (score > top) top = score, best = runners.size() - 1;
    }
    std::vector<bool> won(n, false);
    won[best] = true;
    data.addRace(runners, won);
  }
  RaceData part = data;
  part.raceStarts.resize(401);
  part.won.resize(part.raceStarts.back());
  part.x.resize(part.won.size() * 3);

  auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
  };
  const LogitFit alone = fitConditionalLogit(data, 1);
  const LogitFit partAlone = fitConditionalLogit(part, 1);
  const LogitFit onAlone = fitConditionalLogit(data, 1, &partAlone);
  ASSERT_TRUE(alone.converged && onAlone.converged);
  for (int threads : {0, 1, 3, 8}) {
    TaskPool pool(threads);
    const LogitFit fit = fitConditionalLogit(data, 1, nullptr, &pool);
    const LogitFit on = fitConditionalLogit(data, 1, &partAlone, &pool);
    for (const auto& [a, b] : {std::pair{&fit, &alone}, {&on, &onAlone}}) {
      EXPECT_TRUE(same(a->coefficient, b->coefficient)) << threads;
      EXPECT_TRUE(same(a->mean, b->mean) && same(a->sd, b->sd)) << threads;
      EXPECT_TRUE(same(a->information, b->information)) << threads;
      EXPECT_EQ(std::memcmp(&a->logLikelihood, &b->logLikelihood, sizeof(double)), 0) << threads;
    }
  }
}

}  // namespace
}  // namespace tavi
