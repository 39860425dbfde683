/*
 * Carries win probabilities into two walk-forward fits and applies what the fits return. On the
 * way in, blendRaces and Recalibration::addDay turn judged races into rows of logarithms with a
 * winner flag per runner, which WalkForwardFits takes day by day. On the way out, fit() and
 * exponent() give the weights for the current date, or a null and 1.0 while there is no fit, and
 * addMarket and recalibrate write the results into the runners.
 */
#include "model/blend.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tavi {

namespace {

// The least probability whose logarithm is taken: the P files' least.
constexpr double kLeastProbability = 1e-6;

std::vector<double> features(double p, double q) {
  // A probability of 0 counts as ln 1e-6, about -13.8, not minus infinity. Fitting and applying
  // both come through here, so the weights meet the same floor in both.
  return {std::log(std::max(p, kLeastProbability)), std::log(std::max(q, kLeastProbability))};
}

}  // namespace

std::vector<double> blendProbabilities(const LogitFit& fit, const std::vector<double>& p,
                                       const std::vector<double>& q) {
  std::vector<std::vector<double>> x;
  for (std::size_t i = 0; i < p.size(); ++i) x.push_back(features(p[i], q[i]));
  return winProbabilities(fit, x);
}

void addMarket(std::vector<RaceChances>& races, const DayOdds& odds, const LogitFit* blend) {
  for (RaceChances& race : races) {
    const std::vector<const OddsRow*> rows = odds.ofRace(race.race);
    // Kept parallel to race.runners, as q is below: index i means the same runner in all three.
    // The text "01" becomes 1 to match the odds rows.
    std::vector<int> horses;
    for (const RunnerChance& runner : race.runners)
      horses.push_back(std::atoi(runner.horseNumber.c_str()));
    const std::vector<double> q = marketProbabilities(rows, horses);
    // Such a race keeps the market, yen and blend values it came with.
    if (q.empty()) continue;
    std::vector<double> p;
    for (std::size_t i = 0; i < race.runners.size(); ++i) {
      RunnerChance& runner = race.runners[i];
      runner.market = q[i];
      for (const OddsRow* row : rows)
        if (row->horse == horses[i]) runner.yen = row->yen;
      p.push_back(runner.probability);
    }
    // Without weights the market and the yen are still filled in; only the blend stays untouched.
    if (blend == nullptr) continue;
    const std::vector<double> b = blendProbabilities(*blend, p, q);
    for (std::size_t i = 0; i < b.size(); ++i) race.runners[i].blend = b[i];
  }
}

RaceData blendRaces(const std::vector<ProbabilityRow>& rows, const std::vector<ModelRace>& raced) {
  RaceData data{kBlendFeatures, {}, {}, {}};
  std::map<std::string, std::vector<const ProbabilityRow*>> byRace;
  for (const ProbabilityRow& row : rows) byRace[row.race].push_back(&row);
  for (const ModelRace& race : raced) {
    auto found = byRace.find(race.raceNumber);
    if (!race.judged() || found == byRace.end() || found->second.size() != race.runners.size())
      continue;
    std::vector<std::vector<double>> x;
    std::vector<bool> won;
    bool priced = true;
    for (const ProbabilityRow* row : found->second) {
      auto runner =
          std::find_if(race.runners.begin(), race.runners.end(),
                       [&](const ModelRunner& r) { return r.horseNumber == row->horseNumber; });
      // One runner without a price drops the whole race, as the fit needs both logarithms for
      // every runner.
      if (runner == race.runners.end() || !row->marketProbability) {
        priced = false;
        break;
      }
      // Rows keep the file's order, and the finish was looked up by horse number, so x and won
      // stay in step.
      x.push_back(features(row->probability, *row->marketProbability));
      won.push_back(runner->finish == 1);
    }
    if (priced) data.addRace(x, won);
  }
  return data;
}

double Recalibration::exponent() {
  const WalkForwardFits::Fit* fit = fits_.fit();
  return fit ? rawCoefficients(fit->coefficients.get())[0] : 1.0;
}

void Recalibration::addDay(std::string_view code, const std::vector<ModelRace>& raced,
                           const LogitFit& fit) {
  // With ln p as the single feature, a score is c · ln p and its exponential p^c, so the fitted
  // coefficient is the exponent itself.
  RaceData data{1, {}, {}, {}};
  for (const ModelRace& race : raced) {
    if (!race.judged()) continue;
    std::vector<std::vector<double>> x;
    std::vector<bool> won;
    for (const ModelRunner& runner : race.runners) {
      x.emplace_back(runner.features.begin(), runner.features.end());
      won.push_back(runner.finish == 1);
    }
    std::vector<std::vector<double>> logP;
    for (double p : winProbabilities(fit, x)) logP.push_back({std::log(std::max(p, 1e-12))});
    data.addRace(logP, won);
  }
  if (data.races() > 0) fits_.addDay(code, std::move(data));
}

double Recalibration::finish() {
  fits_.finish();
  return exponent();
}

void recalibrate(std::vector<RaceChances>& races, double exponent) {
  if (exponent == 1.0) return;
  for (RaceChances& race : races) {
    // The race's largest scaled logarithm is subtracted before exp, so the likeliest runner gets 1
    // and the total cannot underflow to 0. With 0.6 and 0.4 raised to 2, the terms are 1 and
    // 0.444, which become 0.692 and 0.308.
    double top = -1e300;
    for (const RunnerChance& r : race.runners)
      top = std::max(top, exponent * std::log(std::max(r.probability, 1e-300)));
    double total = 0;
    for (RunnerChance& r : race.runners) {
      r.probability = std::exp(exponent * std::log(std::max(r.probability, 1e-300)) - top);
      total += r.probability;
    }
    for (RunnerChance& r : race.runners) r.probability /= total;
  }
}

const LogitFit* BlendHistory::fit() {
  const WalkForwardFits::Fit* fit = fits_.fit();
  return fit ? &fit->coefficients.get() : nullptr;
}

void BlendHistory::addDay(std::string_view code, const std::vector<ProbabilityRow>& rows,
                          const std::vector<ModelRace>& raced) {
  RaceData races = blendRaces(rows, raced);
  if (races.races() > 0) fits_.addDay(code, std::move(races));
}

std::optional<BlendModel> BlendHistory::finish() {
  fits_.finish();
  const WalkForwardFits::Fit* fit = fits_.fit();
  // Too few priced races were taken for even a first fit.
  if (fit == nullptr) return std::nullopt;
  return BlendModel{fit->races, fit->lastDay, fit->coefficients.get()};
}

}  // namespace tavi
