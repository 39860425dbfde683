/*
 * Judges the win probabilities of the P files race by race against the sheet's pick, a uniform
 * guess, a model of the latest index and, where the rows carry it, the market, then renders the
 * figures as text and JSON. judgeModel starts the index model as a pool task, walks the sheets
 * adding sums and one JudgedRace per race, and only at its end turns the sums into means,
 * intervals and calibration bins. The index scores are looked up by position of sheet and race, so
 * both walks must go over the same sheet list in the same order. modelTable and writeModelJson
 * read the finished ModelFigures and compute nothing but rates and differences.
 */
#include "evaluation/model_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "common/bootstrap.h"
#include "common/output_text.h"
#include "common/paths.h"
#include "model/conditional_logit.h"
#include "model/probability_files.h"
#include "model/walk_forward.h"

namespace tavi {

namespace {

// Also the divisor of the bin edges in judgeModel; the table's wording "by tenth of the runners"
// depends on it.
constexpr int kCalibrationBins = 10;
constexpr double kNoIndexValue = 0;  // the index feature of a runner without one

using output::format;

// The latest-index model's features of a runner of the sheet.
std::vector<double> indexFeatures(const RunnerResult& r) {
  // The flag gives runners without an index a level of their own in the fit, so that the
  // placeholder is not read as a very low index. The number of features must agree with the 2
  // given to fits_ and to each RaceData of IndexModel.
  return {r.hasIndex ? double(r.latestIndex) : kNoIndexValue, r.hasIndex ? 0.0 : 1.0};
}

// The share of a dead heat's winners each winner has (1 for a single one).
std::vector<double> winShares(const RaceEvaluation& race) {
  // The shares of a race with a winner sum to 1: two winners of a dead heat get 0.5 each. Without
  // a winner all are 0.
  int winners = 0;
  for (const RunnerResult& r : race.ranking) winners += r.finish == 1;
  std::vector<double> share;
  for (const RunnerResult& r : race.ranking)
    share.push_back(r.finish == 1 && winners > 0 ? 1.0 / winners : 0.0);
  return share;
}

void score(const std::vector<double>& p, const std::vector<double>& share, double* logLoss,
           double* brier) {
  *logLoss = 0;
  *brier = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // The floor keeps the logarithm finite: a winner given probability 0 costs about 691 instead
    // of making every later sum infinite.
    if (share[i] > 0) *logLoss -= share[i] * std::log(std::max(p[i], 1e-300));
    *brier += (p[i] - share[i]) * (p[i] - share[i]);
  }
}

// The pairs of the first two home, as "03-11": a dead heat's winners with
// each other, else the winner with each runner of the next place.
std::set<std::string> firstTwoHome(const RaceEvaluation& race) {
  std::vector<const RunnerResult*> winners;
  // The best finish after first, 0 while none is seen. It need not be 2, and finishes of 0 or
  // below are passed over.
  int next = 0;
  for (const RunnerResult& r : race.ranking) {
    if (r.finish == 1) winners.push_back(&r);
    if (r.finish > 1 && (next == 0 || r.finish < next)) next = r.finish;
  }
  // The smaller text goes first, so "11" and "03" give "03-11" in either order. judgeModel looks
  // up the pair rows' combinations in this set as text, so the form has to agree with theirs.
  auto pair = [](const Text& a, const Text& b) { return a < b ? a + "-" + b : b + "-" + a; };
  std::set<std::string> pairs;
  for (std::size_t a = 0; a < winners.size(); ++a)
    for (std::size_t b = a + 1; b < winners.size(); ++b)
      pairs.insert(pair(winners[a]->horseNumber, winners[b]->horseNumber));
  // After a dead heat for first the next place does not count. With one winner and two runners
  // tied for the next place, both pairs are in the set. The test of next against 0 keeps runners
  // without a finish from pairing with the winner when nobody else was placed.
  if (winners.size() == 1)
    for (const RunnerResult& r : race.ranking)
      if (r.finish == next && next != 0) pairs.insert(pair(winners[0]->horseNumber, r.horseNumber));
  return pairs;
}

// The latest-index model of each sheet's races, walked forward by the
// refit rule of the P files' model (model/walk_forward.h) over the judged
// races of the sheets.
class IndexModel {
 public:
  explicit IndexModel(TaskPool& pool) : fits_(2, pool) {}

  /// Moves on to the sheet of meeting `code`: the sheets of earlier dates
  /// are admitted, and the fit of its date is the one the rule gives.
  void beginSheet(const std::string& code) {
    // The day has to be begun before the fit is asked for. fit_ is set anew for each sheet, also
    // to an empty task, so that no fit of an earlier sheet is carried over by accident.
    fits_.beginDay(code);
    const WalkForwardFits::Fit* fit = fits_.fit();
    fit_ = fit != nullptr ? fit->coefficients : Task<LogitFit>();
  }
  /// The probabilities of a race of the sheet: uniform without a model.
  std::vector<double> probabilities(const RaceEvaluation& race) const {
    std::vector<std::vector<double>> x;
    for (const RunnerResult& r : race.ranking) x.push_back(indexFeatures(r));
    // Before there is a fit, each of eight runners gets 1/8, which makes the index model's
    // log-loss equal to the uniform one on those races.
    if (!fit_.valid()) return std::vector<double>(x.size(), 1.0 / double(x.size()));
    return winProbabilities(fit_.get(), x);
  }
  /// Takes a judged race of the sheet for the later dates.
  void add(const RaceEvaluation& race) {
    std::vector<std::vector<double>> x;
    std::vector<bool> won;
    for (const RunnerResult& r : race.ranking) {
      x.push_back(indexFeatures(r));
      // All winners of a dead heat are marked as won here, whereas the scoring splits the win
      // between them.
      won.push_back(r.finish == 1);
    }
    judged_.addRace(x, won);
  }
  /// The sheet's races taken join the fits at the next date.
  void endSheet(const std::string& code) {
    // The exchange hands over the sheet's races and leaves an empty two-feature set, so the next
    // sheet starts with none of them.
    fits_.addDay(code, std::exchange(judged_, RaceData{2, {}, {}, {}}));
  }

 private:
  WalkForwardFits fits_;
  Task<LogitFit> fit_;  // of the current sheet's date; not valid: none
  // Races of the current sheet only. They are kept apart from fits_ until endSheet, so a race
  // can't affect the probabilities of its own sheet.
  RaceData judged_{2, {}, {}, {}};
};

// The latest-index model's log-loss and Brier score, by sheet and race, of
// every judged race of the first `sheets` sheets (zero for the others).
using IndexScores = std::vector<std::vector<std::pair<double, double>>>;

// The result has one entry per race of the sheet, judged or not, so that judgeModel can use its
// own loop indices s and k on it.
IndexScores scoreIndexModel(const std::vector<SheetEvaluation>& all, std::size_t sheets,
                            TaskPool& pool) {
  IndexModel model(pool);
  IndexScores scores(sheets);
  for (std::size_t s = 0; s < sheets; ++s) {
    const SheetEvaluation& sheet = all[s];
    model.beginSheet(sheet.meetingCode);
    scores[s].resize(sheet.races.size());
    for (std::size_t k = 0; k < sheet.races.size(); ++k) {
      const RaceEvaluation& race = sheet.races[k];
      if (race.outcome != RaceOutcome::kEvaluated) continue;
      // Scored first and added afterwards; the fit was fixed in beginSheet, so the added race
      // changes nothing for the rest of this sheet.
      score(model.probabilities(race), winShares(race), &scores[s][k].first, &scores[s][k].second);
      model.add(race);
    }
    model.endSheet(sheet.meetingCode);
  }
  return scores;
}

// The exponent b of p^b / sum p^b that makes the winners of the races most
// likely (maximum likelihood; 1 is calibrated, above 1 the probabilities
// are too timid), and its 95 % bootstrap interval: on each draw of the
// races, b moved by one Newton step from the fit of all of them (the sums
// of the draw's scores over the sums of their information at b), which is
// the draw's own maximum to first order and costs no fit a draw.
class Exponent {
 public:
  // Since p^b equals exp(b log p), the renormalised power is a conditional logit with log p as its
  // single feature, and the fitted coefficient is b itself. The probabilities and shares must be
  // in the same runner order.
  void add(std::string name, const std::vector<double>& p, const std::vector<double>& share) {
    std::vector<double> x;
    // Keeps the feature finite for a probability of 0, at about -27.6.
    for (double v : p) x.push_back(std::log(std::max(v, 1e-12)));
    data_.x.insert(data_.x.end(), x.begin(), x.end());
    // The starts hold a leading 0 and then the end of each race: races of three and two runners
    // give 0, 3, 5. Race r is therefore the range from entry r to entry r + 1.
    if (data_.raceStarts.empty()) data_.raceStarts.push_back(0);
    data_.won.insert(data_.won.end(), share.begin(), share.end());
    data_.raceStarts.push_back(data_.won.size());
    names_.push_back(std::move(name));
  }

  struct Fitted {
    double b = 0;
    Interval interval;
  };
  // Without races b stays 0 with a default interval, so callers should look at the race count
  // before reading b as a result.
  Fitted fit() const {
    Fitted out;
    if (data_.races() == 0) return out;
    out.b = rawCoefficients(fitConditionalLogit(data_, 0))[0];
    Bootstrap draws(2);
    for (std::size_t r = 0; r < data_.races(); ++r) {
      const std::size_t first = data_.raceStarts[r], last = data_.raceStarts[r + 1];
      // Subtracting the largest exponent makes the greatest weight 1, so the exponentials can't
      // overflow and the total can't underflow to 0. The shift cancels when the sums are divided
      // by the total.
      double top = -1e300;
      for (std::size_t i = first; i < last; ++i) top = std::max(top, out.b * data_.x[i]);
      double total = 0, mean = 0, square = 0, observed = 0;
      for (std::size_t i = first; i < last; ++i) {
        const double w = std::exp(out.b * data_.x[i] - top);
        total += w;
        mean += w * data_.x[i];
        square += w * data_.x[i] * data_.x[i];
        observed += data_.won[i] * data_.x[i];
      }
      mean /= total;
      // The first value is the race's score, the winner's log p minus its expectation under the
      // weights; the second is the information, the variance of log p. For p = 0.8 and 0.2 with b
      // = 1 and the first runner winning, they are about 0.277 and 0.307.
      draws.add(names_[r], {observed - mean, square / total - mean * mean});
    }
    draws.resample(ModelFigures::kResamples);
    const double b = out.b;
    if (std::optional<Interval> interval =
            draws.interval([b](BootstrapSums sums, std::size_t) -> std::optional<double> {
              // A draw whose races all have equal probabilities within the race carries no
              // information about b, and the step would divide by 0. The negated test turns away
              // NaN as well.
              if (!(sums[1] > 0)) return std::nullopt;
              return b + sums[0] / sums[1];
            }))
      out.interval = *interval;
    return out;
  }

 private:
  RaceData data_{1, {}, {}, {}};
  std::vector<std::string> names_;
};

}  // namespace

// Rows are keyed by race and sheet rank and then compared by horse number, so the same runners in
// another order do not match.
bool probabilitiesMatchSheet(const std::vector<ProbabilityRow>& rows,
                             const SheetEvaluation& sheet) {
  std::map<std::pair<std::string, int>, const ProbabilityRow*> byRank;
  // Two rows for the same place in a race already make the file a mismatch.
  for (const ProbabilityRow& row : rows)
    if (!byRank.emplace(std::pair(row.race, row.sheetRank), &row).second) return false;
  std::size_t matched = 0;
  for (const RaceEvaluation& race : sheet.races)
    for (std::size_t k = 0; k < race.ranking.size(); ++k) {
      // The ranking's position counts from 0, sheetRank from 1.
      auto found = byRank.find({race.raceNumber, static_cast<int>(k + 1)});
      if (found == byRank.end() || found->second->horseNumber != race.ranking[k].horseNumber)
        return false;
      ++matched;
    }
  // Every ranked runner has found its row by now, so a higher row count means rows for a race or
  // place the sheet does not have.
  return matched == rows.size();
}

ModelFigures judgeModel(const Drive& drive, const std::vector<SheetEvaluation>& sheets,
                        TaskPool* pool) {
  // Holds the substitute pool when the caller gives none. It is declared ahead of indexScores,
  // whose task uses the pool, and so is destroyed after it.
  std::optional<TaskPool> none;
  if (pool == nullptr) pool = &none.emplace(0);
  ModelFigures f;
  Exponent slope, blendSlope;
  // The blend's log-loss and the market's, race by race.
  Bootstrap blendAndMarket(2);
  struct Runner {
    double p;
    bool won;
  };
  // The runners of all judged races pooled, for the calibration bins.
  std::vector<Runner> runners;
  // The model's top pick and the sheet's, 1 for a winner, race by race.
  Bootstrap topWins(2);
  // Only the races of sheets with a P file are judged, and the index model
  // is compared on those alone: past the last sheet with one there is
  // nothing left to fit it for.
  std::size_t judged = sheets.size();
  while (judged > 0 && !drive.hasFile(probabilitiesPath(sheets[judged - 1].meetingCode))) --judged;
  // The index model depends on the sheets alone: it is walked forward as a
  // task of the pool beside the reading of the P files, its fits on the
  // pool too.
  AwaitedTask<IndexScores> indexScores(
      pool->run([&sheets, judged, pool] { return scoreIndexModel(sheets, judged, *pool); }));
  std::optional<IndexScores> index;  // taken when the first judged race needs it
  for (std::size_t s = 0; s < judged; ++s) {
    const SheetEvaluation& sheet = sheets[s];
    std::optional<std::vector<ProbabilityRow>> rows;
    std::optional<std::vector<PairRow>> pairRows;
    std::string error;
    // A file that is absent or does not parse leaves rows empty; its sheet then adds to none of
    // the counts.
    if (std::optional<std::string> text = drive.readFile(probabilitiesPath(sheet.meetingCode)))
      rows = parseProbabilityFile(*text, &error, sheet.meetingCode);
    if (rows && !probabilitiesMatchSheet(*rows, sheet)) {
      ++f.staleProbabilityFiles;
      // Clearing the rows also keeps the Q file from being parsed, since that needs rows.
      rows.reset();
    }
    if (std::optional<std::string> text = drive.readFile(pairsPath(sheet.meetingCode));
        text && rows)
      pairRows = parsePairFile(*text, &error);
    if (rows) ++f.sheetsWithProbabilities;
    for (std::size_t k = 0; k < sheet.races.size(); ++k) {
      const RaceEvaluation& race = sheet.races[k];
      if (race.outcome != RaceOutcome::kEvaluated) continue;
      if (rows) {
        // The race's probabilities, by the horse numbers of the ranking.
        std::map<std::string, const ProbabilityRow*> byHorse;
        for (const ProbabilityRow& row : *rows)
          if (row.race == race.raceNumber) byHorse[row.horseNumber] = &row;
        std::vector<double> p;
        const ProbabilityRow* top = nullptr;
        for (const RunnerResult& r : race.ranking) {
          auto found = byHorse.find(r.horseNumber);
          // Stopping early leaves p shorter than the ranking, which the size test below detects.
          if (found == byHorse.end()) break;
          p.push_back(found->second->probability);
          if (found->second->modelRank == 1 && top == nullptr) top = found->second;
        }
        // The race is judged only if ranking and rows cover the same runners and one of them has
        // model rank 1; otherwise it is counted as lacking probabilities and enters no sum.
        if (p.size() != race.ranking.size() || byHorse.size() != p.size() || top == nullptr) {
          ++f.racesWithoutProbabilities;
        } else {
          JudgedRace j;
          j.meetingCode = race.meetingCode;
          j.raceNumber = race.raceNumber;
          j.fieldSize = static_cast<int>(p.size());
          j.topPick = top->horseNumber;
          const std::vector<double> share = winShares(race);
          for (std::size_t i = 0; i < p.size(); ++i) {
            if (race.ranking[i].horseNumber == j.topPick) j.topPickFinish = race.ranking[i].finish;
            // For a dead heat of runners with 0.2 and 0.4 this is 0.3. The log-loss averages the
            // logarithms instead, giving 1.263 rather than -log 0.3 = 1.204.
            j.winnerProbability += share[i] * p[i];
            runners.push_back({p[i], race.ranking[i].finish == 1});
          }
          j.sheetTopWon = race.topPickFinish == 1;
          score(p, share, &j.logLoss, &j.brier);
          // The scores are taken from the task once and then kept, because every later race reads
          // the same table.
          if (!index) index = indexScores.take();
          std::tie(j.indexLogLoss, j.indexBrier) = (*index)[s][k];
          const std::set<std::string> home = firstTwoHome(race);
          if (pairRows) {
            for (const PairRow& pair : *pairRows) {
              if (pair.race != race.raceNumber) continue;
              // Set only by a row of this very race, so a race the Q file lacks stays out of the
              // pair counts of the model, the sheet and the random pick alike.
              j.hasPairs = true;
              j.pairHit = j.pairHit || home.count(pair.combination) > 0;
            }
          }
          if (j.hasPairs) {
            ++f.pairRaces;
            f.pairHits += j.pairHit;
            f.sheetPairHits += race.pairHit;
            f.pairRandom += race.random.pair;
          }
          f.topWins += j.topPickFinish == 1;
          f.sheetTopWins += j.sheetTopWon;
          f.randomTopWins += race.random.win;
          f.logLoss += j.logLoss;
          f.brier += j.brier;
          // A uniform pick costs log n whichever runner wins, for eight runners 2.079; a dead heat
          // costs the same because its shares sum to 1.
          f.uniformLogLoss += std::log(double(p.size()));
          f.uniformBrier += 1 - 1.0 / double(p.size());
          f.indexLogLoss += j.indexLogLoss;
          f.indexBrier += j.indexBrier;
          // Both outcomes go in as one entry, so a resampled race brings the model's and the
          // sheet's result together. That pairing is what makes the interval one of the difference
          // on equal races.
          topWins.add(j.meetingCode + " " + j.raceNumber,
                      {j.topPickFinish == 1 ? 1.0 : 0.0, j.sheetTopWon ? 1.0 : 0.0});
          const std::string name = j.meetingCode + " " + j.raceNumber;
          slope.add(name, p, share);
          std::vector<double> q, b;
          for (const RunnerResult& r : race.ranking) {
            const ProbabilityRow& row = *byHorse[r.horseNumber];
            // One runner without a market or blend value leaves b short, and the whole race stays
            // out of the blend figures. Part of a field could not be scored as a distribution.
            if (!row.marketProbability || !row.blendProbability) break;
            q.push_back(*row.marketProbability);
            b.push_back(*row.blendProbability);
          }
          if (b.size() == p.size()) {
            double market = 0, blend = 0, brier = 0;
            // score fills in both results; the Brier score is only a place to write to here.
            score(q, share, &market, &brier);
            score(b, share, &blend, &brier);
            ++f.blendRaces;
            f.marketLogLoss += market;
            f.blendLogLoss += blend;
            // The model's log-loss again, over the blend races only, as f.logLoss covers all
            // judged races and would not be comparable.
            f.blendModelLogLoss += j.logLoss;
            blendAndMarket.add(name, {blend, market});
            blendSlope.add(name, b, share);
          }
          // Moves j away, so it has to come after the last use of its fields.
          f.races.push_back(std::move(j));
        }
      }
    }
  }
  const int n = f.count();
  // Leaves the means at 0 but keeps the count of stale files, which modelTable still reports.
  if (n == 0) return f;
  // Only the losses and Brier scores become means. The win and pair counts, randomTopWins and
  // pairRandom remain sums, and the output functions divide them.
  for (double* mean :
       {&f.logLoss, &f.brier, &f.uniformLogLoss, &f.uniformBrier, &f.indexLogLoss, &f.indexBrier})
    *mean /= n;
  f.topWinDifference = double(f.topWins - f.sheetTopWins) / n;
  topWins.resample(ModelFigures::kResamples);
  // Must stay below the return for no races, since the optional result is dereferenced without a
  // test.
  const Interval difference = *topWins.difference(bootstrapMean(0), bootstrapMean(1));
  f.differenceLow = difference.low;
  f.differenceHigh = difference.high;
  const Exponent::Fitted exponent = slope.fit();
  f.calibrationSlope = exponent.b;
  f.calibrationInterval = exponent.interval;
  // The blend has its own race count, which can be 0 although races were judged; its figures then
  // keep their defaults.
  if (f.blendRaces > 0) {
    for (double* mean : {&f.marketLogLoss, &f.blendLogLoss, &f.blendModelLogLoss})
      *mean /= f.blendRaces;
    blendAndMarket.resample(ModelFigures::kResamples);
    f.blendMinusMarket = *blendAndMarket.difference(bootstrapMean(0), bootstrapMean(1));
    const Exponent::Fitted blended = blendSlope.fit();
    f.blendCalibration = blended.b;
    f.blendCalibrationInterval = blended.interval;
  }
  // Stable, so runners of equal probability keep their sheet order and fall into the same bins on
  // every run.
  std::stable_sort(runners.begin(), runners.end(),
                   [](const Runner& a, const Runner& b) { return a.p < b.p; });
  for (int k = 0; k < kCalibrationBins; ++k) {
    // Multiplying before dividing spreads the remainder: 23 runners give the edges 0, 2, 4, 6, 9
    // and so on up to 23, bins of two or three. Each bin ends where the next begins, so every
    // runner is counted once.
    const std::size_t first = runners.size() * k / kCalibrationBins;
    const std::size_t last = runners.size() * (k + 1) / kCalibrationBins;
    CalibrationBin bin;
    bin.runners = static_cast<int>(last - first);
    for (std::size_t i = first; i < last; ++i) {
      bin.predicted += runners[i].p;
      bin.observed += runners[i].won;
    }
    // With fewer than ten runners some bins are empty; they keep zeros but are still listed.
    if (bin.runners > 0) {
      bin.predicted /= bin.runners;
      bin.observed /= bin.runners;
    }
    f.calibration.push_back(bin);
  }
  return f;
}

std::string modelTable(const ModelFigures& f) {
  const int n = f.count();
  const std::string stale =
      f.staleProbabilityFiles == 0
          ? ""
          : format("; %d stale P file(s) not judged: their runners are not their sheet's",
                   f.staleProbabilityFiles);
  // Stale files are mentioned even when nothing could be judged, so that a run whose P files are
  // all outdated does not look like one without any.
  if (n == 0)
    return stale.empty() ? std::string() : "\nmodel: no races with probabilities" + stale + "\n";
  // Turns a sum over the judged races into a percentage; the pair rates below have their own
  // divisor, pairRaces.
  auto rate = [n](double count) { return 100.0 * count / n; };
  std::string out = format(
      "\nmodel: %d races with probabilities (%d sheets with a P file; %d judged races of "
      "theirs without%s)\n",
      n, f.sheetsWithProbabilities, f.racesWithoutProbabilities, stale.c_str());
  out += format("  top pick wins    model %5.1f%%  sheet %5.1f%%  random %5.1f%%\n",
                rate(f.topWins), rate(f.sheetTopWins), rate(f.randomTopWins));
  out += format(
      "  difference       %+5.1f points, 95%% interval %+.1f to %+.1f (paired bootstrap, %d "
      "resamples)\n",
      100 * f.topWinDifference, 100 * f.differenceLow, 100 * f.differenceHigh,
      ModelFigures::kResamples);
  if (f.pairRaces > 0)
    out += format("  pair hit         model %5.1f%%  sheet %5.1f%%  random %5.1f%%  (%d races)\n",
                  100.0 * f.pairHits / f.pairRaces, 100.0 * f.sheetPairHits / f.pairRaces,
                  100.0 * f.pairRandom / f.pairRaces, f.pairRaces);
  out += format("  log-loss         model %.3f  latest index %.3f  uniform %.3f\n", f.logLoss,
                f.indexLogLoss, f.uniformLogLoss);
  out += format("  Brier score      model %.4f  latest index %.4f  uniform %.4f\n", f.brier,
                f.indexBrier, f.uniformBrier);
  out += format(
      "  calibration slope %.2f, 95%% interval %.2f to %.2f (1 is calibrated); by tenth of the "
      "runners:\n",
      f.calibrationSlope, f.calibrationInterval.low, f.calibrationInterval.high);
  out += "    predicted  observed  runners\n";
  for (const CalibrationBin& bin : f.calibration)
    out +=
        format("    %8.1f%%  %7.1f%%  %7d\n", 100 * bin.predicted, 100 * bin.observed, bin.runners);
  if (f.blendRaces > 0) {
    out += format(
        "  blend with the market: %d races with odds before the start and a blend (%.1f%%)\n",
        f.blendRaces, 100.0 * f.blendRaces / n);
    out += format("    log-loss       blend %.3f  market %.3f  model %.3f\n", f.blendLogLoss,
                  f.marketLogLoss, f.blendModelLogLoss);
    // The difference of the two means equals the mean of the race differences, as both are over
    // the same blend races, so it belongs with the paired interval.
    out +=
        format("    blend - market %+.4f, 95%% interval %+.4f to %+.4f (paired bootstrap)\n",
               f.blendLogLoss - f.marketLogLoss, f.blendMinusMarket.low, f.blendMinusMarket.high);
    out +=
        format("    blend calibration slope %.2f, 95%% interval %.2f to %.2f\n", f.blendCalibration,
               f.blendCalibrationInterval.low, f.blendCalibrationInterval.high);
  }
  return out;
}

void writeModelJson(JsonWriter& json, const ModelFigures& f,
                    const CombinationFigures* combinations) {
  const int n = f.count();
  // Returns before anything else is written, so without judged races the stale count and the
  // combinations are left out too.
  if (n == 0) {
    json.null();
    return;
  }
  json.beginObject().key("races").integer(n);
  json.key("sheets_with_probabilities").integer(f.sheetsWithProbabilities);
  json.key("races_without_probabilities").integer(f.racesWithoutProbabilities);
  json.key("stale_p_files").integer(f.staleProbabilityFiles);
  // Rates are fractions here, where modelTable prints percentages: 3 wins in 12 races are 0.25.
  json.key("top_wins").integer(f.topWins).key("top_win_rate").number(double(f.topWins) / n);
  json.key("sheet_top_wins").integer(f.sheetTopWins);
  json.key("sheet_top_win_rate").number(double(f.sheetTopWins) / n);
  json.key("random_top_win_rate").number(f.randomTopWins / n);
  json.key("top_win_difference").number(f.topWinDifference);
  json.key("top_win_difference_ci").beginArray().number(f.differenceLow);
  json.number(f.differenceHigh).endArray();
  json.key("bootstrap_resamples").integer(ModelFigures::kResamples);
  json.key("pair_races").integer(f.pairRaces).key("pair_hits").integer(f.pairHits);
  json.key("sheet_pair_hits").integer(f.sheetPairHits);
  json.key("log_loss").number(f.logLoss).key("uniform_log_loss").number(f.uniformLogLoss);
  json.key("index_log_loss").number(f.indexLogLoss);
  json.key("brier").number(f.brier).key("uniform_brier").number(f.uniformBrier);
  json.key("index_brier").number(f.indexBrier);
  json.key("calibration_slope").number(f.calibrationSlope);
  json.key("calibration_slope_ci").beginArray().number(f.calibrationInterval.low);
  json.number(f.calibrationInterval.high).endArray();
  json.key("calibration").beginArray();
  for (const CalibrationBin& bin : f.calibration) {
    json.beginObject().key("predicted").number(bin.predicted);
    json.key("observed").number(bin.observed).key("runners").integer(bin.runners).endObject();
  }
  json.endArray();
  json.key("blend_races").integer(f.blendRaces);
  // Without blend races the key is still written, with null, so a reader can tell "not measured"
  // from a log-loss of 0.
  auto numberOrNull = [&](double value) {
    if (f.blendRaces > 0)
      json.number(value);
    else
      json.null();
  };
  auto intervalOrNull = [&](const Interval& interval) {
    if (f.blendRaces == 0) {
      json.null();
      return;
    }
    json.beginArray().number(interval.low).number(interval.high).endArray();
  };
  json.key("market_log_loss");
  numberOrNull(f.marketLogLoss);
  json.key("blend_log_loss");
  numberOrNull(f.blendLogLoss);
  json.key("blend_model_log_loss");
  numberOrNull(f.blendModelLogLoss);
  json.key("blend_minus_market");
  numberOrNull(f.blendLogLoss - f.marketLogLoss);
  json.key("blend_minus_market_ci");
  intervalOrNull(f.blendMinusMarket);
  json.key("blend_calibration");
  numberOrNull(f.blendCalibration);
  json.key("blend_calibration_ci");
  intervalOrNull(f.blendCalibrationInterval);
  // Without combinations the key is absent altogether, unlike the blend's keys.
  if (combinations != nullptr) writeCombinationsJson(json.key("combinations"), *combinations);
  json.endObject();
}

}  // namespace tavi
