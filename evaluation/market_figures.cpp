/*
 * Measures how well the betting odds, and the model's probabilities beside them, match the winners
 * found in the payout files. addDrive adds the raw counts and sums of one drive to a shared Sums;
 * marketFigures then derives the exponent, the most shared odds and the mean losses, and
 * marketFiguresTable prints them. Means are taken only after the last drive, so a race weighs the
 * same whichever drive holds it.
 */
#include "evaluation/market_figures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "common/output_text.h"
#include "common/paths.h"
#include "model/probability_files.h"
#include "payouts/payouts_file.h"

namespace tavi {

namespace {

// The association's flat races: win rate of each popularity, 2006 to April
// 2011 (1st to 10th, then every runner beyond).
constexpr double kAssociationWinRate[kPopularityGroups] = {0.331, 0.195, 0.138, 0.092, 0.069, 0.054,
                                                           0.036, 0.027, 0.019, 0.015, 0.006};

// The entries of q sum to 1. The winner stays -1 until a runner matches the win row, and
// calibrationExponent must only be given races where it was found, since it uses it as an index.
struct RaceOdds {
  std::vector<double> q;  // 1 / odds, renormalised
  int winner = -1;        // index into q
};

// The b that maximises the likelihood of the winners under q^b renormalised:
// Newton's method on the concave log-likelihood.
double calibrationExponent(const std::vector<RaceOdds>& races) {
  // The search starts at 1, where the odds' chances are used as they stand.
  double b = 1;
  for (int iteration = 0; iteration < 50; ++iteration) {
    double gradient = 0, curvature = 0;
    for (const RaceOdds& race : races) {
      double total = 0, first = 0, second = 0;
      for (double q : race.q) {
        // With w as weights, first / total is the mean of ln q and second / total the mean of its
        // square. A race adds ln q of the winner minus that mean to the gradient, and takes the
        // variance from the curvature.
        const double w = std::pow(q, b);
        const double l = std::log(q);
        total += w;
        first += w * l;
        second += w * l * l;
      }
      const double mean = first / total;
      gradient += std::log(race.q[static_cast<std::size_t>(race.winner)]) - mean;
      curvature -= second / total - mean * mean;
    }
    // The curvature is 0 when the runners within each race all have equal chances. Then b has no
    // effect and the division below has no meaning, so the current value is kept.
    if (curvature >= 0) break;
    const double step = gradient / curvature;
    b -= step;
    if (std::abs(step) < 1e-9) break;
  }
  return b;
}

}  // namespace

namespace {

struct Sums {
  MarketFigures f;
  std::vector<RaceOdds> calibration;
  std::map<long long, long long> oddsCount;
  double publicLoss = 0, modelLoss = 0;
};

void addDrive(const Drive& drive, Sums& sums) {
  MarketFigures& f = sums.f;
  std::vector<RaceOdds>& calibration = sums.calibration;
  std::map<long long, long long>& oddsCount = sums.oddsCount;
  double& publicLoss = sums.publicLoss;
  double& modelLoss = sums.modelLoss;
  std::vector<DirectoryEntry> entries;
  const std::optional<std::string> directory = drive.hostPath(kPayoutDirectory);
  // A drive without a payout directory, or with one that cannot be listed, adds nothing, and the
  // other drives still count.
  if (!directory || drive.fileSystem().listDirectory(*directory, &entries) != 0) return;
  std::vector<std::string> codes;
  for (const DirectoryEntry& entry : entries)
    if (std::string code = payoutMeetingCode(entry.name); !code.empty()) codes.push_back(code);
  // Sorting makes the order in which the floating-point sums grow independent of the order of the
  // directory listing.
  std::sort(codes.begin(), codes.end());
  const PayoutDirectory payouts(drive);
  for (const std::string& code : codes) {
    const DayPayouts day = payouts.read(code, nullptr);
    if (!day.found) continue;
    ++f.days;
    // Chances by race and horse number. If the file is absent or does not parse, this stays empty:
    // the day's races still count for popularity and calibration but not for the comparison of
    // losses.
    std::map<std::string, std::map<int, double>> model;
    if (std::optional<std::string> text = drive.readFile(probabilitiesPath(code))) {
      std::string error;
      if (auto rows = parseProbabilityFile(*text, &error, code))
        for (const ProbabilityRow& row : *rows)
          model[row.race][std::stoi(row.horseNumber)] = row.probability;
    }
    std::vector<std::string> races;
    for (const PayoutRow& row : day.rows)
      if (std::find(races.begin(), races.end(), row.race) == races.end()) races.push_back(row.race);
    for (const std::string& race : races) {
      const std::vector<const PayoutRow*> rows = day.ofRace(race);
      std::vector<const PayoutRow*> odds;
      const PayoutRow* win = nullptr;
      int wins = 0;
      for (const PayoutRow* row : rows) {
        // Both values must be positive: the yen is a divisor below, and a popularity of 0 would
        // give the group index -1.
        if (row->bet == BetType::kOdds && row->yen > 0 && row->popularity > 0) odds.push_back(row);
        if (row->bet == BetType::kWin) {
          win = row;
          ++wins;
        }
      }
      // A dead heat with two win rows is skipped, as is a race without one, because a single
      // winner is needed. One priced runner alone would get a chance of 1 and say nothing.
      if (odds.size() < 2 || wins != 1) continue;
      ++f.races;
      RaceOdds r;
      double total = 0;
      // The yen are per 100 staked, so 100 / yen is 1 / odds. Two runners at 150 and 250 give
      // 0.667 and 0.4, total 1.067, and chances of 0.625 and 0.375.
      for (const PayoutRow* row : odds) total += 100.0 / static_cast<double>(row->yen);
      for (const PayoutRow* row : odds) {
        const bool won = row->first == win->first;
        // The size before the push is the index that this runner is about to get.
        if (won) r.winner = static_cast<int>(r.q.size());
        r.q.push_back(100.0 / static_cast<double>(row->yen) / total);
        const int group = std::min(row->popularity, kPopularityGroups) - 1;
        // A runner counts in its own group, in the total and, from popularity 10 on, in tenthOn as
        // well, which therefore overlaps the last groups.
        for (PopularityFigures* p : {&f.byPopularity[static_cast<std::size_t>(group)], &f.all,
                                     row->popularity >= 10 ? &f.tenthOn : nullptr}) {
          if (p == nullptr) continue;
          ++p->runners;
          p->wins += won;
          p->payout += won ? win->yen : 0;
        }
        ++oddsCount[row->yen];
        ++f.runners;
        if (row->popularity == 1) {
          bool placeRows = false;
          for (const PayoutRow* other : rows) {
            if (other->bet != BetType::kPlace) continue;
            placeRows = true;
            if (other->first == row->first) f.favouritePlacePayout += other->yen;
          }
          // A race counts only if it has place rows, so missing place payouts do not lower the
          // favourite's return. A favourite that was not placed adds 0 yen but still counts.
          f.favouritePlaceRaces += placeRows;
        }
      }
      // The winner has no usable odds here. The runners are already counted above, but the race
      // cannot enter the calibration or the losses.
      if (r.winner < 0) continue;
      calibration.push_back(r);
      auto p = model.find(race);
      // Both losses are summed over the same races, those where the model has a chance for the
      // winner, so that their means can be compared.
      if (p != model.end() && p->second.count(win->first)) {
        ++f.comparedRaces;
        publicLoss -= std::log(r.q[static_cast<std::size_t>(r.winner)]);
        // The floor keeps the logarithm finite: a winner given 0 costs about 13.8.
        modelLoss -= std::log(std::max(p->second[win->first], 1e-6));
      }
    }
  }
}

}  // namespace

MarketFigures marketFigures(const Drive& drive) { return marketFigures({&drive}); }

MarketFigures marketFigures(const std::vector<const Drive*>& drives) {
  Sums sums;
  for (const Drive* drive : drives) addDrive(*drive, sums);
  MarketFigures& f = sums.f;
  const std::vector<RaceOdds>& calibration = sums.calibration;
  const double publicLoss = sums.publicLoss, modelLoss = sums.modelLoss;
  // 0 marks that there was no race to calibrate on.
  f.calibrationExponent = calibration.empty() ? 0 : calibrationExponent(calibration);
  for (const auto& [yen, count] : sums.oddsCount) {
    // The map runs from low to high yen and the comparison is strict, so of equally frequent odds
    // the lowest is kept.
    if (count > f.mostSharedOdds) {
      f.mostSharedOdds = count;
      f.mostSharedOddsYen = yen;
    }
  }
  if (f.comparedRaces > 0) {
    f.publicLogLoss = publicLoss / static_cast<double>(f.comparedRaces);
    f.modelLogLoss = modelLoss / static_cast<double>(f.comparedRaces);
  }
  return f;
}

std::string marketFiguresTable(const MarketFigures& f) {
  using output::format;
  std::string out = format("%d days, %lld races, %lld runners\n\n", f.days, f.races, f.runners);
  out += "popularity   runners   wins  win rate  association  return\n";
  for (int k = 0; k < kPopularityGroups; ++k) {
    const PopularityFigures& p = f.byPopularity[static_cast<std::size_t>(k)];
    out += format("%-10s %9lld %6lld %8.1f%% %11.1f%% %6.1f%%\n",
                  k + 1 < kPopularityGroups ? std::to_string(k + 1).c_str() : "11+", p.runners,
                  p.wins, 100 * p.winRate(), 100 * kAssociationWinRate[k], 100 * p.returnRate());
  }
  // This row repeats the runners of rows 10 and 11+, so adding up all the rows would exceed the
  // total. The empty string fills the association column, which has no value here.
  out += format("%-10s %9lld %6lld %8.1f%% %11s %6.1f%%\n", "10+", f.tenthOn.runners,
                f.tenthOn.wins, 100 * f.tenthOn.winRate(), "", 100 * f.tenthOn.returnRate());
  out += format("%-10s %9lld %6lld %8.1f%% %11s %6.1f%%\n\n", "all", f.all.runners, f.all.wins,
                100 * f.all.winRate(), "", 100 * f.all.returnRate());
  // Yen paid per race on a stake of 100 is already a percentage: an average of 85 yen prints as
  // 85.0%.
  out += format("favourite place return %.1f%% (%lld races)\n",
                f.favouritePlaceRaces == 0
                    ? 0.0
                    : double(f.favouritePlacePayout) / double(f.favouritePlaceRaces),
                f.favouritePlaceRaces);
  out += format("calibration exponent b %.3f (1 is calibrated)\n", f.calibrationExponent);
  out += format("most shared odds %.1f: %lld runners (%.2f%%)\n",
                double(f.mostSharedOddsYen) / 100.0, f.mostSharedOdds,
                f.runners == 0 ? 0.0 : 100.0 * double(f.mostSharedOdds) / double(f.runners));
  out += format("log-loss over %lld races: public %.4f, P files %.4f\n", f.comparedRaces,
                f.publicLogLoss, f.modelLogLoss);
  return out;
}

}  // namespace tavi
