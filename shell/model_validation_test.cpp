// The win model judged walk-forward on generated seasons, as a user would
// run it: history --predict --model, then evaluate. Several seeds, each of
// the sample's harder worlds and a season of ten courses; every figure is
// of days after those the model was fitted on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "evaluation/evaluate.h"
#include "evaluation/market_figures.h"
#include "model/probability_files.h"
#include "odds/odds_file.h"
#include "results/day_results.h"
#include "results/result_record.h"
#include "sample/generator.h"
#include "shell/testing/run_batch.h"

namespace tavi {
namespace {

using testing::readHostFile;
using testing::runBatchJob;
using testing::sourcePath;
using testing::TestSystem;

struct World {
  const char* name;
  uint64_t seed;
  double jockeyEffect = 0;
  bool goingByDistance = false;
  bool handicap = false;
  bool season = false;  // a season of all ten courses rather than 120 days of two
};

void PrintTo(const World& w, std::ostream* os) { *os << w.name; }

// The market of a season of the sample world against the association's
// (sample/README.md has the table): how often each popularity wins, what
// the favourites and the longshots return, how calibrated the odds are, and
// that the public reads the races better than the model's P files.
void expectAMarketLikeTheAssociations(const Drive& drive) {
  const MarketFigures f = marketFigures(drive);
  ASSERT_GT(f.races, 3000);
  const double association[] = {0.331, 0.195, 0.138, 0.092, 0.069, 0.054,
                                0.036, 0.027, 0.019, 0.015, 0.006};
  for (int k = 0; k < kPopularityGroups; ++k) {
    const double rate = f.byPopularity[static_cast<std::size_t>(k)].winRate();
    const double a = association[k];
    EXPECT_NEAR(rate, a, std::max(0.02, a / 4)) << "popularity " << k + 1;
  }
  const PopularityFigures& favourite = f.byPopularity[0];
  EXPECT_GE(favourite.winRate(), 0.29);
  EXPECT_LE(favourite.winRate(), 0.36);
  EXPECT_GE(favourite.returnRate(), 0.70);
  EXPECT_LE(favourite.returnRate(), 0.88);
  for (int k : {1, 2}) {
    const double back = f.byPopularity[static_cast<std::size_t>(k)].returnRate();
    EXPECT_GE(back, 0.70) << "popularity " << k + 1;
    EXPECT_LE(back, 0.90) << "popularity " << k + 1;
    EXPECT_LT(f.tenthOn.returnRate(), back) << "popularity " << k + 1;
  }
  EXPECT_LT(f.tenthOn.returnRate(), favourite.returnRate());
  EXPECT_GE(f.all.returnRate(), 0.60);
  EXPECT_LE(f.all.returnRate(), 0.80);
  EXPECT_GE(f.calibrationExponent, 0.85);
  EXPECT_LE(f.calibrationExponent, 1.15);
  EXPECT_LE(static_cast<double>(f.mostSharedOdds), 0.02 * static_cast<double>(f.runners))
      << "odds " << f.mostSharedOddsYen;
  ASSERT_GT(f.comparedRaces, 2500);
  EXPECT_LT(f.publicLogLoss, f.modelLogLoss);
}

class ModelValidation : public ::testing::TestWithParam<World> {
 protected:
  // 120 days: two courses a date from April to December, about 1,300
  // judged races, of which about 1,100 come after the first 200. A season:
  // 288 days at ten courses, 47,000 starts, about 3,000 judged races.
  void SetUp() override {
    sys.writeFile(kStandardTimesPath, readHostFile(sourcePath("data/KTIME.DAT")));
    sys.writeFile(kTrackVariantsPath, "");
    sample::SampleOptions options;
    options.drive = sys.root();
    options.days = GetParam().season ? 288 : 120;
    if (GetParam().season) {
      options.courses = 10;
      options.starts = 47000;
    }
    options.seed = GetParam().seed;
    options.jockeyEffect = GetParam().jockeyEffect;
    options.goingByDistance = GetParam().goingByDistance;
    options.handicap = GetParam().handicap;
    options.method = sample::LzhMethod::kStored;
    codes = sample::generateSample(options).meetingCodes;
    testing::BatchOutcome o =
        runBatchJob({"--drive", sys.root(), "history", "--predict", "--model"});
    ASSERT_EQ(o.status, 0) << o.err;
  }

  TestSystem sys;
  std::vector<std::string> codes;
};

TEST_P(ModelValidation, BeatsTheSheetAndTheLatestIndexAndIsCalibrated) {
  const Evaluation e = evaluate(sys.drive);
  const ModelFigures& m = e.model;
  ASSERT_GT(m.count(), 800);
  EXPECT_GT(m.differenceLow, 0) << "model " << m.topWins << " sheet " << m.sheetTopWins << " of "
                                << m.count();
  EXPECT_LT(m.logLoss, m.indexLogLoss);
  EXPECT_LT(m.indexLogLoss, m.uniformLogLoss);
  EXPECT_GE(m.calibrationSlope, 0.9);
  EXPECT_LE(m.calibrationSlope, 1.1);

  // The figures against a count made here from the P files and the day's
  // results records alone: runner block k of a record is horse number k.
  std::map<std::pair<std::string, std::string>, bool> judged;
  for (const JudgedRace& race : m.races) judged[{race.meetingCode, race.raceNumber}] = true;
  int races = 0, topWins = 0, runners = 0, blendRaces = 0;
  long long topWinPayout = 0, topPlacePayout = 0, blendTickets = 0, blendPayout = 0;
  double logLoss = 0, marketLogLoss = 0, blendLogLoss = 0, blendModelLogLoss = 0;
  for (const std::string& code : codes) {
    if (!sys.exists(probabilitiesPath(code))) continue;
    std::string error;
    auto rows = parseProbabilityFile(sys.readFile(probabilitiesPath(code)), &error);
    ASSERT_TRUE(rows) << error;
    const DayResults results = readDayResults(sys.drive, code);
    std::map<std::string, std::string> recordOf;
    for (const std::string& r : results.records)
      recordOf[std::string(jvResult::kRaceNumber.in(r))] = r;
    std::map<std::string, std::vector<const ProbabilityRow*>> byRace;
    for (const ProbabilityRow& row : *rows) byRace[row.race].push_back(&row);
    // What the payouts file paid each race's win and place, by horse.
    std::map<std::tuple<std::string, std::string, int>, long long> paidOf;
    std::istringstream payouts(sys.readFile(payoutPath(code)));
    std::string line;
    while (std::getline(payouts, line)) {
      std::vector<std::string> f;
      std::istringstream fields(line);
      for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
      if (f.size() >= 4 && (f[1] == "win" || f[1] == "place"))
        paidOf[{f[0], f[1], std::stoi(f[2])}] = std::stoll(f[3]);
    }
    // The odds before the start, by race and horse.
    std::map<std::pair<std::string, int>, long long> earlyYen;
    for (const OddsRow& row : parseOdds(sys.readFile(oddsPath(code)), nullptr).rows)
      earlyYen[{row.race, row.horse}] = row.yen;
    for (const auto& [race, rs] : byRace) {
      if (!judged.count({code, race})) continue;
      ++races;
      runners += static_cast<int>(rs.size());
      const bool blended = std::all_of(rs.begin(), rs.end(), [](const ProbabilityRow* row) {
        return row->marketProbability && row->blendProbability;
      });
      blendRaces += blended;
      for (const ProbabilityRow* row : rs) {
        if (row->modelRank == 1) {
          const int horse = std::stoi(row->horseNumber);
          auto win = paidOf.find({race, "win", horse});
          auto place = paidOf.find({race, "place", horse});
          topWinPayout += win == paidOf.end() ? 0 : win->second;
          topPlacePayout += place == paidOf.end() ? 0 : place->second;
        }
        if (row->blendProbability) {
          const int horse = std::stoi(row->horseNumber);
          auto early = earlyYen.find({race, horse});
          if (early != earlyYen.end() &&
              *row->blendProbability * static_cast<double>(early->second) > 100) {
            ++blendTickets;
            auto win = paidOf.find({race, "win", horse});
            blendPayout += win == paidOf.end() ? 0 : win->second;
          }
        }
        const int k = std::stoi(row->horseNumber);
        const std::string finish(
            jvResult::inRunner(k, jvResultRunner::kFinishPosition).in(recordOf.at(race)));
        if (finish != "01") continue;
        logLoss -= std::log(row->probability);
        topWins += row->modelRank == 1;
        if (blended) {
          marketLogLoss -= std::log(*row->marketProbability);
          blendLogLoss -= std::log(*row->blendProbability);
          blendModelLogLoss -= std::log(row->probability);
        }
      }
    }
  }
  EXPECT_EQ(races, m.count());
  EXPECT_EQ(topWins, m.topWins);
  EXPECT_NEAR(logLoss / races, m.logLoss, 1e-9);
  EXPECT_EQ(blendRaces, m.blendRaces);
  if (blendRaces > 0) {
    EXPECT_NEAR(marketLogLoss / blendRaces, m.marketLogLoss, 1e-9);
    EXPECT_NEAR(blendLogLoss / blendRaces, m.blendLogLoss, 1e-9);
    EXPECT_NEAR(blendModelLogLoss / blendRaces, m.blendModelLogLoss, 1e-9);
  }
  int binned = 0;
  for (const CalibrationBin& bin : m.calibration) binned += bin.runners;
  EXPECT_EQ(binned, runners);

  // The model's top pick's returns against the same count and the payouts
  // files: the sample's, and so said.
  const ReturnTally& topWin = e.returns.all.of(ReturnBet::kModelTopWin);
  const ReturnTally& topPlace = e.returns.all.of(ReturnBet::kModelTopPlace);
  EXPECT_EQ(topWin.tickets, races);
  EXPECT_EQ(topPlace.tickets, races);
  EXPECT_EQ(topWin.payout, topWinPayout);
  EXPECT_EQ(topPlace.payout, topPlacePayout);
  EXPECT_EQ(e.returns.source(), ReturnsSource::kSample);
  // The blend's value bets: its probability x the odds before the start
  // above 1, paid at the final payouts.
  const ReturnTally& blendValue = e.returns.all.of(ReturnBet::kBlendValueWin);
  EXPECT_EQ(blendValue.tickets, blendTickets);
  EXPECT_EQ(blendValue.payout, blendPayout);
  long long banded = 0;
  for (const ReturnTally& band : e.returns.blendValueByOdds) banded += band.tickets;
  EXPECT_EQ(banded, blendTickets);
  // The flat bankroll bets them all while it can cover them.
  EXPECT_LE(e.returns.flat.tickets, blendTickets);
  if (e.returns.flat.tickets == blendTickets) {
    EXPECT_EQ(e.returns.flat.finalBank, Bankroll::kStart - 100 * blendTickets + blendPayout);
  }

  if (GetParam().season) {
    expectAMarketLikeTheAssociations(sys.drive);
    // With the odds before the start, the blend reads the races better
    // than the market and the model alone, and is calibrated.
    EXPECT_GE(m.blendRaces, 0.7 * m.count());
    EXPECT_LT(m.blendLogLoss, m.marketLogLoss);
    EXPECT_LT(m.blendLogLoss, m.blendModelLogLoss);
    EXPECT_GE(m.blendCalibration, 0.9);
    EXPECT_LE(m.blendCalibration, 1.1);
  }
}

INSTANTIATE_TEST_SUITE_P(Worlds, ModelValidation,
                         ::testing::Values(World{"seed1", 1}, World{"seed2", 2}, World{"seed3", 3},
                                           World{"jockeyEffect", 4, 1.0, false, false},
                                           World{"goingByDistance", 5, 0, true, false},
                                           World{"handicap", 6, 0, false, true},
                                           World{"season", 9, 0, false, false, true}),
                         [](const ::testing::TestParamInfo<World>& world) {
                           return std::string(world.param.name);
                         });

}  // namespace
}  // namespace tavi
