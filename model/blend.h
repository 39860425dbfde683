// The blend of the model and the market: the model's win probability p and
// the market's q (1 / the odds before the start, renormalised) made into
// one by a second conditional logit, a runner's score a · ln p + b · ln q,
// its probability exp(score) over the race's sum. The two weights are
// fitted on the judged races of earlier dates that had odds before the
// start, by the model's one refit rule (model/walk_forward.h: first once
// kMinimumRaces such races are there, again when they have grown by a
// tenth), on the probabilities as the P files hold them (six decimals), so
// that a run resumed from its P files fits the same weights.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "common/task_pool.h"
#include "model/conditional_logit.h"
#include "model/day_races.h"
#include "model/model_file.h"
#include "model/probability_files.h"
#include "model/walk_forward.h"
#include "odds/odds_file.h"

namespace tavi {

inline constexpr std::size_t kBlendFeatures = 2;

/// The blend's probabilities of a race's runners from the model's `p` and
/// the market's `q` (each adding up to 1). REQUIRES: as many of each, all
/// above 0.
std::vector<double> blendProbabilities(const LogitFit& fit, const std::vector<double>& p,
                                       const std::vector<double>& q);

/// Gives the runners of each race of `races` the market's probability and
/// the yen of the day's odds before the start (a race where every runner
/// has odds, else none), and with `blend` the blend's probability.
void addMarket(std::vector<RaceChances>& races, const DayOdds& odds, const LogitFit* blend);

/// The races of a day's P file rows (parseProbabilityFile) that the blend
/// is fitted on: each with a market probability for every runner, judged
/// (`raced`: the day's races with their finishes), every runner of the
/// race in the rows.
RaceData blendRaces(const std::vector<ProbabilityRow>& rows, const std::vector<ModelRace>& raced);

/// The last step of the model's probabilities: p^c renormalised over the
/// race, the exponent c fitted (maximum likelihood) on the judged races of
/// earlier dates with the probabilities the model of each date gave them,
/// by the model's refit rule. The walk-forward model is timid on long
/// seasons of many courses (its probabilities should be raised to a power
/// of about 1.2): c mends that on days it was not fitted on.
class Recalibration {
 public:
  explicit Recalibration(TaskPool& pool) : fits_(1, pool) {}
  void beginDay(std::string_view code) { fits_.beginDay(code); }
  /// The exponent for the current date (waiting for its fit); 1 before
  /// kMinimumRaces races.
  double exponent();
  /// Takes a raced day of the current date: its races with the model of
  /// its date (`fit`).
  void addDay(std::string_view code, const std::vector<ModelRace>& raced, const LogitFit& fit);
  /// The exponent of every day taken.
  double finish();

 private:
  WalkForwardFits fits_;
};

/// Raises each race's probabilities to `exponent`, renormalised.
void recalibrate(std::vector<RaceChances>& races, double exponent);

/// The blend's history, days taken in race day order as the model's are.
class BlendHistory {
 public:
  explicit BlendHistory(TaskPool& pool) : fits_(kBlendFeatures, pool) {}

  /// Moves on to the date of meeting `code`. REQUIRES: race day order.
  void beginDay(std::string_view code) { fits_.beginDay(code); }
  /// The weights for the current date, waiting for their fit; null before
  /// kMinimumRaces races with odds.
  const LogitFit* fit();
  /// Takes a raced day of the current date with its P file's rows.
  void addDay(std::string_view code, const std::vector<ProbabilityRow>& rows,
              const std::vector<ModelRace>& raced);
  /// Every day taken joins: the blend of MODEL.DAT at the end of a run.
  std::optional<BlendModel> finish();

 private:
  WalkForwardFits fits_;
};

}  // namespace tavi
