// The conditional logit: within a race, runner i wins with probability
// exp(s_i) / sum_j exp(s_j), where s = b . z and z are the runner's features
// standardised by the means and standard deviations of the fitted runners.
// b maximises the log-likelihood of the winners minus (penalty / 2) |b|^2,
// found by Newton's method: the problem is concave, the features few (the
// Hessian is a small dense matrix solved by Cholesky), so a handful of
// steps reach it to machine precision. Every pass over the races sums them
// in fixed blocks of races, each in the order of the data, and adds the
// blocks' sums in block order, so the same data give the same bits on every
// machine, whether the blocks are shared among threads or not.
#pragma once

#include <cstddef>
#include <vector>

#include "common/task_pool.h"

namespace tavi {

/// Races of runners, each runner `features` numbers, back to back.
struct RaceData {
  std::size_t features = 0;
  std::vector<double> x;                // runner-major: runner r's features at r * features
  std::vector<std::size_t> raceStarts;  // race k's runners are [raceStarts[k], raceStarts[k+1])
  std::vector<double> won;  // per runner: 1 / (winners of its race) for a winner, else 0

  std::size_t races() const { return raceStarts.empty() ? 0 : raceStarts.size() - 1; }
  std::size_t runners() const { return won.size(); }
  /// Adds a race; `finishFirst[i]` says whether runner i won.
  void addRace(const std::vector<std::vector<double>>& runnerFeatures,
               const std::vector<bool>& finishFirst);
  /// As addRace, with the runners' features back to back in `runnerMajor`.
  void addRunnerMajorRace(const std::vector<double>& runnerMajor,
                          const std::vector<bool>& finishFirst);
  /// Adds the races of `more`, in their order. REQUIRES: the same features.
  void append(const RaceData& more);
};

struct LogitFit {
  std::vector<double> mean;         // per feature, over the fitted runners
  std::vector<double> sd;           // population standard deviation; 1 where it is 0
  std::vector<double> coefficient;  // on the standardised features
  double logLikelihood = 0;         // of the winners, without the penalty
  double penalty = 0;
  int iterations = 0;
  bool converged = false;
  /// The Hessian of minus the log-likelihood last computed (p x p, on the
  /// standardised features of `informationSd`), over `informationRaces`.
  std::vector<double> information;
  std::size_t informationRaces = 0;
  std::vector<double> informationSd;
};

/// Fits the model. `start`, an earlier fit on part of the same races,
/// gives the coefficients to start from and the Hessian to step with while
/// it leads to the maximum (a few steps; then this fit's own is computed):
/// the maximum reached is the same, to the convergence tolerance. With
/// `pool`, its threads share the passes over the races; the fit is the
/// same bits with any number of them. REQUIRES: every race has a
/// winner; penalty > 0 or the data determine the coefficients.
LogitFit fitConditionalLogit(const RaceData& data, double penalty, const LogitFit* start = nullptr,
                             TaskPool* pool = nullptr);

/// The coefficient of each feature in raw units: coefficient / sd.
std::vector<double> rawCoefficients(const LogitFit& fit);

/// The win probabilities of one race's runners (each a feature vector).
std::vector<double> winProbabilities(const LogitFit& fit,
                                     const std::vector<std::vector<double>>& runners);

}  // namespace tavi
