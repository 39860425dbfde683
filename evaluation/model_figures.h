// How the win probabilities of the P files fared: over the races the
// evaluation judges (the sheet's races with a ranking and a winner) of every
// sheet that has a P file, the model's top pick against the sheet's and a
// random pick, the hit of its six pairs (the Q file), the log-loss and Brier
// score of its probabilities against a uniform pick and against a model of
// the latest index alone, a calibration table by decile and slope, and a
// paired bootstrap interval of the difference between the model's and the
// sheet's top-pick rate.
//
// The latest-index model is fitted as the P files were, walk-forward by the
// same refit rule (model/walk_forward.h): for the races of a date, on the
// judged races of the sheets of earlier dates only, first once they hold
// kMinimumRaces races (uniform before) and again when they have grown by a
// tenth (two features: the sheet's latest index and a flag for a runner
// without one; the same penalty as the model's). Nothing is tuned on the
// races judged here.
#pragma once

#include <string>
#include <vector>

#include "common/bootstrap.h"
#include "common/drive.h"
#include "common/json_writer.h"
#include "common/task_pool.h"
#include "evaluation/combination_figures.h"
#include "evaluation/sheet_evaluation.h"
#include "model/probability_files.h"

namespace tavi {

/// One judged race with probabilities.
struct JudgedRace {
  Text meetingCode;
  Text raceNumber;
  Text topPick;  // the model's (model_rank 1), as on the sheet
  int topPickFinish = 0;
  bool sheetTopWon = false;
  bool hasPairs = false;  // the Q file has the race
  bool pairHit = false;
  double winnerProbability = 0;  // the model's, of the winner (the mean of a dead heat's)
  double logLoss = 0;
  double brier = 0;
  double indexLogLoss = 0;  // of the latest-index model
  double indexBrier = 0;
  int fieldSize = 0;
};

struct CalibrationBin {
  double predicted = 0;  // mean probability of the bin's runners
  double observed = 0;   // share of them that won
  int runners = 0;
};

struct ModelFigures {
  int sheetsWithProbabilities = 0;    // judged P files; stale ones are not among them
  int staleProbabilityFiles = 0;      // P files whose runners are not their sheet's
  int racesWithoutProbabilities = 0;  // judged races of those sheets the P file lacks
  std::vector<JudgedRace> races;      // in sheet order
  int topWins = 0;
  int sheetTopWins = 0;
  double randomTopWins = 0;  // the sum of 1/n (winners/n) over the races
  int pairRaces = 0;
  int pairHits = 0;
  int sheetPairHits = 0;  // over the same pair races
  double pairRandom = 0;  // the sum of the random pair rates
  double logLoss = 0;     // means over the races
  double uniformLogLoss = 0;
  double indexLogLoss = 0;
  double brier = 0;
  double uniformBrier = 0;
  double indexBrier = 0;
  double calibrationSlope = 0;   // b of p^b / sum p^b fitted to the winners; 1 is calibrated
  Interval calibrationInterval;  // its 95 % bootstrap interval
  std::vector<CalibrationBin> calibration;       // ten bins of equal count, by probability
  double topWinDifference = 0;                   // model's rate minus the sheet's
  double differenceLow = 0, differenceHigh = 0;  // its 95 % paired bootstrap interval
  static constexpr int kResamples = 2000;        // seeded by the races judged
  // Over the judged races whose P file rows all have the blend's column
  // (so the market's too): the mean log-losses of the market, the blend
  // and the model on the same races, the blend's minus the market's with
  // its paired bootstrap interval, and the blend's exponent.
  int blendRaces = 0;
  double marketLogLoss = 0;
  double blendLogLoss = 0;
  double blendModelLogLoss = 0;
  Interval blendMinusMarket;
  double blendCalibration = 0;
  Interval blendCalibrationInterval;

  int count() const { return static_cast<int>(races.size()); }
};

/// Whether the rows of a P file are the runners of the sheet as it is now:
/// every race of the sheet has its runners, each with its horse number at
/// its place in the sheet's ranking (sheet_rank), and no other race or row.
/// A P file that was written before its sheet was written anew (with other
/// tables, so with another ranking) is stale: its probabilities belong to
/// another sheet.
bool probabilitiesMatchSheet(const std::vector<ProbabilityRow>& rows, const SheetEvaluation& sheet);

/// Reads the P and Q files of the sheets' days from \TAVI\DATA\ and judges
/// them. A P file that does not read is skipped as if it were not there; a
/// stale one (see above) is counted, and neither it nor its Q file is judged.
/// The latest-index model compared with it is fitted on the threads of
/// `pool` (null: on the caller's alone); the figures are the same bits with
/// any number.
ModelFigures judgeModel(const Drive& drive, const std::vector<SheetEvaluation>& sheets,
                        TaskPool* pool = nullptr);

/// The "model" section of the table; empty without races.
std::string modelTable(const ModelFigures& figures);
/// Writes the "model" object of the JSON (null without races).
/// With `combinations`, its model.combinations object too.
void writeModelJson(JsonWriter& json, const ModelFigures& figures,
                    const CombinationFigures* combinations = nullptr);

}  // namespace tavi
