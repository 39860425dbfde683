#include "model/conditional_logit.h"

#include <algorithm>
#include <cmath>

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

// The objective at `b`, with its gradient and (negated) Hessian as wanted,
// over the standardised features `z`, race by race in the order of the data.
Evaluation evaluate(const RaceData& data, const std::vector<double>& z,
                    const std::vector<double>& b, double penalty, Want want) {
  const bool withDerivatives = want != Want::kObjective;
  const bool withHessian = want == Want::kHessian;
  const std::size_t p = data.features;
  Evaluation e;
  e.gradient.assign(p, 0);
  e.hessian.assign(p * p, 0);
  std::vector<double> score, weight, mean(p);
  for (std::size_t k = 0; k < data.races(); ++k) {
    const std::size_t first = data.raceStarts[k], last = data.raceStarts[k + 1];
    score.assign(last - first, 0);
    double top = -INFINITY;
    for (std::size_t r = first; r < last; ++r) {
      double s = 0;
      for (std::size_t j = 0; j < p; ++j) s += b[j] * z[r * p + j];
      score[r - first] = s;
      top = std::max(top, s);
    }
    double sum = 0;
    weight.resize(last - first);
    for (std::size_t i = 0; i < weight.size(); ++i) {
      weight[i] = std::exp(score[i] - top);
      sum += weight[i];
    }
    const double logSum = top + std::log(sum);
    double won = 0;
    for (std::size_t r = first; r < last; ++r) {
      if (data.won[r] == 0) continue;
      won += data.won[r];
      e.logLikelihood += data.won[r] * (score[r - first] - logSum);
    }
    if (!withDerivatives) continue;
    std::fill(mean.begin(), mean.end(), 0.0);
    // Each sum takes its terms in runner order, loop by loop; a runner that
    // did not win adds only zeros to the gradient, so it is passed over.
    double* const m = mean.data();
    double* const g = e.gradient.data();
    for (std::size_t r = first; r < last; ++r) {
      const double q = weight[r - first] / sum;
      const double* const zr = &z[r * p];
      for (std::size_t j = 0; j < p; ++j) m[j] += q * zr[j];
      if (data.won[r] != 0)
        for (std::size_t j = 0; j < p; ++j) g[j] += data.won[r] * zr[j];
      if (!withHessian) continue;
      for (std::size_t j = 0; j < p; ++j) {
        const double qz = won * q * zr[j];
        double* const row = &e.hessian[j * p];
        for (std::size_t l = j; l < p; ++l) row[l] += qz * zr[l];
      }
    }
    for (std::size_t j = 0; j < p; ++j) {
      e.gradient[j] -= won * mean[j];
      if (!withHessian) continue;
      for (std::size_t l = j; l < p; ++l) e.hessian[j * p + l] -= won * mean[j] * mean[l];
    }
  }
  double squares = 0;
  for (std::size_t j = 0; j < p; ++j) squares += b[j] * b[j];
  e.objective = e.logLikelihood - penalty / 2 * squares;
  if (withDerivatives)
    for (std::size_t j = 0; j < p; ++j) e.gradient[j] -= penalty * b[j];
  if (withHessian) {
    for (std::size_t j = 0; j < p; ++j)
      for (std::size_t l = 0; l < j; ++l) e.hessian[j * p + l] = e.hessian[l * p + j];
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
  if (raceStarts.empty()) raceStarts.push_back(0);
  int winners = 0;
  for (bool w : finishFirst) winners += w;
  for (std::size_t i = 0; i < runnerFeatures.size(); ++i) {
    x.insert(x.end(), runnerFeatures[i].begin(), runnerFeatures[i].end());
    won.push_back(finishFirst[i] && winners > 0 ? 1.0 / winners : 0.0);
  }
  raceStarts.push_back(won.size());
}

LogitFit fitConditionalLogit(const RaceData& data, double penalty, const LogitFit* start) {
  const std::size_t p = data.features, n = data.runners();
  LogitFit fit;
  fit.penalty = penalty;
  fit.mean.assign(p, 0);
  fit.sd.assign(p, 0);
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t j = 0; j < p; ++j) fit.mean[j] += data.x[r * p + j];
  for (std::size_t j = 0; j < p; ++j) fit.mean[j] = n > 0 ? fit.mean[j] / double(n) : 0;
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t j = 0; j < p; ++j) {
      const double d = data.x[r * p + j] - fit.mean[j];
      fit.sd[j] += d * d;
    }
  for (std::size_t j = 0; j < p; ++j) {
    fit.sd[j] = n > 0 ? std::sqrt(fit.sd[j] / double(n)) : 0;
    if (!(fit.sd[j] > 1e-12)) fit.sd[j] = 1;
  }
  std::vector<double> z(data.x.size());
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t j = 0; j < p; ++j)
      z[r * p + j] = (data.x[r * p + j] - fit.mean[j]) / fit.sd[j];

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
      evaluate(data, z, b, penalty, information.empty() ? Want::kHessian : Want::kGradient);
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
      at = evaluate(data, z, b, penalty, Want::kObjective);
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
    Evaluation tried = evaluate(data, z, next, penalty, want);
    double t = 1;
    bool halved = false;
    for (int h = 0; h < kMostHalvings && tried.objective < at.objective; ++h) {
      t /= 2;
      for (std::size_t j = 0; j < p; ++j) next[j] = b[j] + t * step[j];
      tried = evaluate(data, z, next, penalty, Want::kObjective);
      halved = true;
    }
    if (tried.objective < at.objective) break;
    b = next;
    if (halved) tried = evaluate(data, z, b, penalty, want);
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
