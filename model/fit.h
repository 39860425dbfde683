// The fit job: the model fitted on the race days of a range, from the day
// archives read in memory, written to \TAVI\MODEL.DAT in one piece with the
// earlier file kept as a numbered backup (MODEL.BAK, MODEL.BA1, ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"
#include "common/progress_bar.h"
#include "common/run_error.h"
#include "model/day_races.h"
#include "model/model_file.h"

namespace tavi {

struct FitOutcome {
  int status = 0;                    // 0 written, 1 refused or failed (nothing written)
  std::string report;                // what was fitted, for standard output
  std::string error;                 // why not, for standard error
  std::optional<RunError> runError;  // the run-time error that ended the fit, if one did
};

/// The model of every day from `from` to `to` (meeting bounds, empty for
/// the first or last day) whose archive holds results, each day's features
/// with the jockeys' records of the dates before its own (the walk-forward
/// rule, model/walk_forward.h). Fewer than kMinimumRaces judged races: refused.
/// REQUIRES: the bounds are empty or isMeetingBound.
FitOutcome runFit(const Drive& drive, std::string_view from, std::string_view to,
                  const ProgressCallback& progress = {});

/// Adds the judged races of `races` to `out` with their runners' win
/// probabilities by `fit` and their finishing positions.
void addFinishedRaces(const std::vector<ModelRace>& races, const LogitFit& fit,
                      std::vector<FinishedRace>& out);

/// The model of the days `codes` (in race day order) as runFit fits it,
/// its place discounts fitted on each raced day as the model of its date
/// predicted it (the days before the first model give none),
/// without writing anything; nullopt below kMinimumRaces races. `races`
/// gets the judged races read.
std::optional<WinModel> fitDays(const Drive& drive, const std::vector<std::string>& codes,
                                int* races, const ProgressCallback& progress = {});

}  // namespace tavi
