/*
 * Turns each raced day into choices among runners, one set for second place and one for third, and
 * reads the discounts off the fitted coefficients. addDay joins the finishes with the probability
 * rows and hands the choices to second_ and third_, while discounts and finish read both through
 * discountOf. For each date beginDay comes first, then discounts and addDay; finish comes after
 * the last day.
 */
#include "model/place_discount_history.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace tavi {

namespace {

// Keeps the logarithm finite: a probability of 0 counts as 1e-12, whose ln is about -27.6.
constexpr double kLeast = 1e-12;
constexpr double kLeastDiscount = 0.2;
constexpr double kMostDiscount = 2.0;

// The only feature is ln p, and exp(d * ln p) is p to the power d, so the coefficient is the
// discount itself.
double discountOf(WalkForwardFits& fits) {
  const WalkForwardFits::Fit* fit = fits.fit();
  if (fit == nullptr) return 1;
  const std::vector<double> raw = rawCoefficients(fit->coefficients.get());
  // This has to come before the clamp, which would pass a NaN through.
  if (raw.empty() || !std::isfinite(raw[0])) return 1;
  return std::clamp(raw[0], kLeastDiscount, kMostDiscount);
}

}  // namespace

void PlaceDiscountHistory::beginDay(std::string_view code) {
  second_.beginDay(code);
  third_.beginDay(code);
}

PlaceDiscounts PlaceDiscountHistory::discounts() {
  return {discountOf(second_), discountOf(third_)};
}

void PlaceDiscountHistory::addDay(std::string_view code, const std::vector<ProbabilityRow>& rows,
                                  const std::vector<ModelRace>& raced) {
  RaceData second{1, {}, {}, {}}, third{1, {}, {}, {}};
  for (const ModelRace& race : raced) {
    if (!race.judged()) continue;
    std::map<std::string, double> p;
    for (const ProbabilityRow& row : rows)
      if (row.race == race.raceNumber)
        p[row.horseNumber] = row.blendProbability ? *row.blendProbability : row.probability;
    int holders[4] = {};
    bool complete = true;
    for (const ModelRunner& runner : race.runners) {
      if (runner.finish >= 1 && runner.finish <= 3) ++holders[runner.finish];
      complete = complete && (runner.finish == 0 || p.count(runner.horseNumber) > 0);
    }
    // One finisher without a probability drops the race for both places, since the choice would
    // lack a runner.
    if (!complete) continue;
    // The place `place` among the runners with a finish not before it, when
    // it and the places before it are each one runner's.
    auto add = [&](int place, RaceData& data) {
      // With two runners sharing second, neither place is used; with two sharing third, second
      // place still is.
      for (int before = 1; before <= place; ++before)
        if (holders[before] != 1) return;
      std::vector<std::vector<double>> x;
      std::vector<bool> chosen;
      for (const ModelRunner& runner : race.runners) {
        if (runner.finish == 0 || runner.finish < place) continue;
        x.push_back({std::log(std::max(p[runner.horseNumber], kLeast))});
        chosen.push_back(runner.finish == place);
      }
      if (x.size() >= 2) data.addRace(x, chosen);
    };
    add(2, second);
    add(3, third);
  }
  if (second.races() > 0) second_.addDay(code, std::move(second));
  if (third.races() > 0) third_.addDay(code, std::move(third));
}

PlaceDiscounts PlaceDiscountHistory::finish() {
  second_.finish();
  third_.finish();
  return discounts();
}

}  // namespace tavi
