#include "model/conditional_logit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavi {

namespace {

constexpr int kMostIterations = 50;
constexpr int kMostHalvings = 30;
constexpr int kMostStaleSteps = 4;
// The Newton decrement g' H^-1 g below which the next step is the last: the
// penalised log-likelihood is then within half of it of its maximum, and
// the step, Newton's method converging quadratically, lands on it.
constexpr double kConverged = 1e-10;

struct Evaluation {
  double objective = 0;      // log-likelihood minus the penalty
  double logLikelihood = 0;  // without it
  std::vector<double> gradient;
  std::vector<double> hessian;  // of minus the objective, p x p, row-major
};

enum class Want { kObjective, kGradient, kHessian };

// The passes over the races sum them in blocks of this many races, each
// block from zero, and add the blocks' sums in block order: the bits of a
// fit do not depend on how many threads share its blocks.
constexpr std::size_t kBlockRaces = 64;

// What a pass sums over the races of one block.
struct BlockSums {
  double logLikelihood = 0;
  std::vector<double> gradient;  // p, without the penalty
  std::vector<double> hessian;   // the upper triangle, row by row: p (p + 1) / 2
};

std::size_t blocksOf(const RaceData& data) {
  return (data.races() + kBlockRaces - 1) / kBlockRaces;
}

// Runs work(first race, end race, block) for every block of the races.
void forEachBlock(const RaceData& data, TaskPool* pool,
                  const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
  const std::size_t blocks = blocksOf(data);
  auto block = [&](std::size_t k) {
    work(k * kBlockRaces, std::min(data.races(), (k + 1) * kBlockRaces), k);
  };
  if (pool != nullptr) {
    pool->forEachBlock(blocks, block);
  } else {
    for (std::size_t k = 0; k < blocks; ++k) block(k);
  }
}

// The sums of the races [firstRace, endRace) at `b`, as wanted, over the
// standardised features `z`, race by race in the order of the data.
void sumBlock(const RaceData& data, const std::vector<double>& z, const std::vector<double>& b,
              std::size_t firstRace, std::size_t endRace, Want want, BlockSums& sums) {
  const bool withDerivatives = want != Want::kObjective;
  const bool withHessian = want == Want::kHessian;
  const std::size_t p = data.features;
  sums.logLikelihood = 0;
  sums.gradient.assign(withDerivatives ? p : 0, 0);
  sums.hessian.assign(withHessian ? p * (p + 1) / 2 : 0, 0);
  std::vector<double> weight, mean(p);
  for (std::size_t k = firstRace; k < endRace; ++k) {
    const std::size_t first = data.raceStarts[k], last = data.raceStarts[k + 1];
    weight.resize(last - first);
    double top = -INFINITY;
    for (std::size_t r = first; r < last; ++r) {
      double s = 0;
      const double* const zr = &z[r * p];
      for (std::size_t j = 0; j < p; ++j) s += b[j] * zr[j];
      weight[r - first] = s;
      top = std::max(top, s);
    }
    double sum = 0, won = 0;
    for (std::size_t r = first; r < last; ++r) {
      if (data.won[r] != 0) {
        won += data.won[r];
        sums.logLikelihood += data.won[r] * (weight[r - first] - top);
      }
      weight[r - first] = std::exp(weight[r - first] - top);
      sum += weight[r - first];
    }
    sums.logLikelihood -= won * std::log(sum);
    if (!withDerivatives) continue;
    std::fill(mean.begin(), mean.end(), 0.0);
    // Each sum takes its terms in runner order, loop by loop; a runner that
    // did not win adds only zeros to the gradient, so it is passed over.
    double* const m = mean.data();
    double* const g = sums.gradient.data();
    for (std::size_t r = first; r < last; ++r) {
      const double q = weight[r - first] / sum;
      const double* const zr = &z[r * p];
      for (std::size_t j = 0; j < p; ++j) m[j] += q * zr[j];
      if (data.won[r] != 0)
        for (std::size_t j = 0; j < p; ++j) g[j] += data.won[r] * zr[j];
      if (!withHessian) continue;
      double* h = sums.hessian.data();
      for (std::size_t j = 0; j < p; ++j) {
        const double qz = won * q * zr[j];
        for (std::size_t l = j; l < p; ++l) *h++ += qz * zr[l];
      }
    }
    for (std::size_t j = 0; j < p; ++j) g[j] -= won * m[j];
    if (!withHessian) continue;
    double* h = sums.hessian.data();
    for (std::size_t j = 0; j < p; ++j)
      for (std::size_t l = j; l < p; ++l) *h++ -= won * m[j] * m[l];
  }
}

// The objective at `b`, with its gradient and (negated) Hessian as wanted:
// the blocks' sums, added in block order.
Evaluation evaluate(const RaceData& data, const std::vector<double>& z,
                    const std::vector<double>& b, double penalty, Want want, TaskPool* pool) {
  const std::size_t p = data.features;
  std::vector<BlockSums> blocks(blocksOf(data));
  forEachBlock(data, pool, [&](std::size_t first, std::size_t end, std::size_t k) {
    sumBlock(data, z, b, first, end, want, blocks[k]);
  });
  Evaluation e;
  e.gradient.assign(p, 0);
  e.hessian.assign(p * p, 0);
  std::vector<double> upper(want == Want::kHessian ? p * (p + 1) / 2 : 0, 0);
  for (const BlockSums& block : blocks) {
    e.logLikelihood += block.logLikelihood;
    for (std::size_t j = 0; j < block.gradient.size(); ++j) e.gradient[j] += block.gradient[j];
    for (std::size_t i = 0; i < block.hessian.size(); ++i) upper[i] += block.hessian[i];
  }
  double squares = 0;
  for (std::size_t j = 0; j < p; ++j) squares += b[j] * b[j];
  e.objective = e.logLikelihood - penalty / 2 * squares;
  if (want != Want::kObjective)
    for (std::size_t j = 0; j < p; ++j) e.gradient[j] -= penalty * b[j];
  if (want == Want::kHessian) {
    const double* h = upper.data();
    for (std::size_t j = 0; j < p; ++j)
      for (std::size_t l = j; l < p; ++l) e.hessian[j * p + l] = e.hessian[l * p + j] = *h++;
  }
  return e;
}

// Solves A x = y for a symmetric positive definite A by Cholesky; false
// when A is not positive definite.
bool solve(std::vector<double> a, std::vector<double> y, std::size_t n, std::vector<double>* x) {
  for (std::size_t j = 0; j < n; ++j) {
    double d = a[j * n + j];
    for (std::size_t k = 0; k < j; ++k) d -= a[j * n + k] * a[j * n + k];
    if (!(d > 0)) return false;
    a[j * n + j] = std::sqrt(d);
    for (std::size_t i = j + 1; i < n; ++i) {
      double s = a[i * n + j];
      for (std::size_t k = 0; k < j; ++k) s -= a[i * n + k] * a[j * n + k];
      a[i * n + j] = s / a[j * n + j];
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    double s = y[i];
    for (std::size_t k = 0; k < i; ++k) s -= a[i * n + k] * y[k];
    y[i] = s / a[i * n + i];
  }
  for (std::size_t i = n; i-- > 0;) {
    double s = y[i];
    for (std::size_t k = i + 1; k < n; ++k) s -= a[k * n + i] * y[k];
    y[i] = s / a[i * n + i];
  }
  *x = std::move(y);
  return true;
}

}  // namespace

void RaceData::addRace(const std::vector<std::vector<double>>& runnerFeatures,
                       const std::vector<bool>& finishFirst) {
  std::vector<double> runnerMajor;
  for (const std::vector<double>& runner : runnerFeatures)
    runnerMajor.insert(runnerMajor.end(), runner.begin(), runner.end());
  addRunnerMajorRace(runnerMajor, finishFirst);
}

void RaceData::addRunnerMajorRace(const std::vector<double>& runnerMajor,
                                  const std::vector<bool>& finishFirst) {
  if (raceStarts.empty()) raceStarts.push_back(0);
  int winners = 0;
  for (bool w : finishFirst) winners += w;
  x.insert(x.end(), runnerMajor.begin(), runnerMajor.end());
  for (bool w : finishFirst) won.push_back(w && winners > 0 ? 1.0 / winners : 0.0);
  raceStarts.push_back(won.size());
}

void RaceData::append(const RaceData& more) {
  if (more.races() == 0) return;
  if (raceStarts.empty()) raceStarts.push_back(0);
  const std::size_t offset = won.size();
  x.insert(x.end(), more.x.begin(), more.x.end());
  won.insert(won.end(), more.won.begin(), more.won.end());
  for (std::size_t k = 1; k < more.raceStarts.size(); ++k)
    raceStarts.push_back(offset + more.raceStarts[k]);
}

LogitFit fitConditionalLogit(const RaceData& data, double penalty, const LogitFit* start,
                             TaskPool* pool) {
  const std::size_t p = data.features, n = data.runners();
  LogitFit fit;
  fit.penalty = penalty;
  // The means and standard deviations, block by block as the passes sum.
  std::vector<std::vector<double>> blockSums(blocksOf(data));
  auto sumOverBlocks = [&](std::vector<double>& total) {
    total.assign(p, 0);
    for (const std::vector<double>& sums : blockSums)
      for (std::size_t j = 0; j < p; ++j) total[j] += sums[j];
  };
  forEachBlock(data, pool, [&](std::size_t first, std::size_t end, std::size_t k) {
    std::vector<double>& sums = blockSums[k];
    sums.assign(p, 0);
    for (std::size_t r = data.raceStarts[first]; r < data.raceStarts[end]; ++r)
      for (std::size_t j = 0; j < p; ++j) sums[j] += data.x[r * p + j];
  });
  sumOverBlocks(fit.mean);
  for (std::size_t j = 0; j < p; ++j) fit.mean[j] = n > 0 ? fit.mean[j] / double(n) : 0;
  forEachBlock(data, pool, [&](std::size_t first, std::size_t end, std::size_t k) {
    std::vector<double>& sums = blockSums[k];
    sums.assign(p, 0);
    for (std::size_t r = data.raceStarts[first]; r < data.raceStarts[end]; ++r)
      for (std::size_t j = 0; j < p; ++j) {
        const double d = data.x[r * p + j] - fit.mean[j];
        sums[j] += d * d;
      }
  });
  sumOverBlocks(fit.sd);
  for (std::size_t j = 0; j < p; ++j) {
    fit.sd[j] = n > 0 ? std::sqrt(fit.sd[j] / double(n)) : 0;
    if (!(fit.sd[j] > 1e-12)) fit.sd[j] = 1;
  }
  std::vector<double> z(data.x.size());
  forEachBlock(data, pool, [&](std::size_t first, std::size_t end, std::size_t) {
    for (std::size_t r = data.raceStarts[first]; r < data.raceStarts[end]; ++r)
      for (std::size_t j = 0; j < p; ++j)
        z[r * p + j] = (data.x[r * p + j] - fit.mean[j]) / fit.sd[j];
  });

  std::vector<double> b(p, 0);
  if (start != nullptr && start->coefficient.size() == p)
    for (std::size_t j = 0; j < p; ++j) b[j] = start->coefficient[j] / start->sd[j] * fit.sd[j];
  // The Hessian of the likelihood: this fit's own, or the start's taken to
  // this fit's scale and size (its races' information grows with their
  // number), which spares computing it while it still leads to the maximum.
  std::vector<double> information;
  if (start != nullptr && start->information.size() == p * p && start->informationRaces > 0) {
    const double grown = double(data.races()) / double(start->informationRaces);
    information.resize(p * p);
    for (std::size_t j = 0; j < p; ++j)
      for (std::size_t l = 0; l < p; ++l)
        information[j * p + l] = start->information[j * p + l] / start->sd[j] / start->sd[l] *
                                 fit.sd[j] * fit.sd[l] * grown;
    fit.information = start->information;
    fit.informationRaces = start->informationRaces;
    fit.informationSd = start->sd;
  }
  auto withPenalty = [&](std::vector<double> h) {
    for (std::size_t j = 0; j < p; ++j) h[j * p + j] += penalty;
    return h;
  };
  int staleSteps = 0;
  Evaluation at =
      evaluate(data, z, b, penalty, information.empty() ? Want::kHessian : Want::kGradient, pool);
  if (information.empty()) {
    information = at.hessian;
    fit.information = information;
    fit.informationRaces = data.races();
    fit.informationSd = fit.sd;
  }
  for (fit.iterations = 0; fit.iterations < kMostIterations; ++fit.iterations) {
    std::vector<double> step;
    if (!solve(withPenalty(information), at.gradient, p, &step)) break;
    double decrement = 0;
    for (std::size_t j = 0; j < p; ++j) decrement += at.gradient[j] * step[j];
    if (decrement < kConverged) {
      // Close enough for the full step to land within rounding of the
      // maximum: take it, and the likelihood where it lands.
      for (std::size_t j = 0; j < p; ++j) b[j] += step[j];
      at = evaluate(data, z, b, penalty, Want::kObjective, pool);
      fit.converged = true;
      break;
    }
    const bool fresh = fit.informationRaces == data.races() && fit.informationSd == fit.sd;
    // A borrowed Hessian that does not converge within a few steps is
    // replaced by this fit's own at the point the step reaches.
    const bool renew = !fresh && staleSteps + 1 >= kMostStaleSteps;
    const Want want = fresh || renew ? Want::kHessian : Want::kGradient;
    // The full step is evaluated with the derivatives the next step needs,
    // so that taking it costs one pass over the races; a step that lowers
    // the objective is halved until it does not.
    std::vector<double> next(p);
    for (std::size_t j = 0; j < p; ++j) next[j] = b[j] + step[j];
    Evaluation tried = evaluate(data, z, next, penalty, want, pool);
    double t = 1;
    bool halved = false;
    for (int h = 0; h < kMostHalvings && tried.objective < at.objective; ++h) {
      t /= 2;
      for (std::size_t j = 0; j < p; ++j) next[j] = b[j] + t * step[j];
      tried = evaluate(data, z, next, penalty, Want::kObjective, pool);
      halved = true;
    }
    if (tried.objective < at.objective) break;
    b = next;
    if (halved) tried = evaluate(data, z, b, penalty, want, pool);
    at = std::move(tried);
    if (renew) {
      information = at.hessian;
      fit.information = information;
      fit.informationRaces = data.races();
      fit.informationSd = fit.sd;
    } else if (fresh) {
      information = at.hessian;
      fit.information = information;
    } else {
      ++staleSteps;
    }
  }
  fit.coefficient = b;
  fit.logLikelihood = at.logLikelihood;
  return fit;
}

std::vector<double> rawCoefficients(const LogitFit& fit) {
  std::vector<double> raw(fit.coefficient.size());
  for (std::size_t j = 0; j < raw.size(); ++j) raw[j] = fit.coefficient[j] / fit.sd[j];
  return raw;
}

std::vector<double> winProbabilities(const LogitFit& fit,
                                     const std::vector<std::vector<double>>& runners) {
  std::vector<double> score(runners.size(), 0);
  double top = -INFINITY;
  for (std::size_t i = 0; i < runners.size(); ++i) {
    for (std::size_t j = 0; j < fit.coefficient.size() && j < runners[i].size(); ++j)
      score[i] += fit.coefficient[j] * (runners[i][j] - fit.mean[j]) / fit.sd[j];
    top = std::max(top, score[i]);
  }
  double sum = 0;
  for (double& s : score) {
    s = std::exp(s - top);
    sum += s;
  }
  for (double& s : score) s /= sum;
  return score;
}

}  // namespace tavi
