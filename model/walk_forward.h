// The model's history: raced days taken in race day order, and the model
// for the next race date fitted on the days of the dates before it. This is
// the one place of the refit rule, which `fit`, `predict`, the history job
// and the evaluation's baseline all follow:
//
//   The model that predicts a day is fitted on the judged races of every
//   day of an earlier race date than its own, with the jockeys' records of
//   those days, and on nothing else. Days of the same date (other courses)
//   race at the same time, so none sees another's results. The model is
//   first fitted at the first date with kMinimumRaces races, and fitted
//   again, from the coefficients of the last fit, at a new race date only
//   when the races admitted have grown by kRefitGrowthPercent since that
//   fit (refitDue); the dates between are predicted by the last model.
//   Before kMinimumRaces races there is no model. After finish() (the end
//   of a `fit` or of the history) the model is of every day taken.
//
// A refit at every date would pass over all the races known at each of
// them, work growing with the square of the history; with a fixed share
// it grows with the history's length.
//
// A day's races enter with the features they had when the day was
// predicted: the jockeys' records of the dates before its own, and the
// tables as they stand when the day is taken.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/task_pool.h"
#include "model/conditional_logit.h"
#include "model/day_races.h"
#include "model/model_file.h"

namespace tavi {

/// Fewer judged races than this give no model.
inline constexpr int kMinimumRaces = 200;
/// The ridge penalty on the standardised coefficients. Fixed before any
/// figure was looked at, not tuned: with thousands of races it only keeps
/// coefficients of features that barely vary from growing without need.
inline constexpr double kRidgePenalty = 1.0;
/// The growth of the races admitted, in percent of those of the last fit,
/// that brings a refit. Fixed before any figure was looked at, not tuned:
/// a tenth more races moves the coefficients little.
inline constexpr int kRefitGrowthPercent = 10;

/// Whether a model last fitted on `fittedRaces` (0: none yet) is fitted
/// again now that `races` are admitted.
constexpr bool refitDue(std::size_t fittedRaces, std::size_t races) {
  if (races < static_cast<std::size_t>(kMinimumRaces)) return false;
  if (fittedRaces == 0) return true;
  return races * 100 >= fittedRaces * (100 + kRefitGrowthPercent);
}

/// The refit rule over races of any features: days taken in race day
/// order, each with its judged races, and the fit of each date. The win
/// model walks its features forward with it (WalkForward), and so does
/// the evaluation's baseline of the latest index alone.
class WalkForwardFits {
 public:
  /// A fit and the days it is of.
  struct Fit {
    Task<LogitFit> coefficients;  // ready, or on the pool
    int races = 0;                // judged races
    int runners = 0;
    int days = 0;  // days with a judged race
    std::string firstDay, lastDay;
  };

  /// Races of runners of `features` features; the fits run as tasks of
  /// `pool`, each pass over the races shared with its threads (the fits
  /// are the same bits on any number). REQUIRES: `pool` outlives the fits.
  WalkForwardFits(std::size_t features, TaskPool& pool);

  /// Moves on to the date of meeting `code` (its first six digits): the
  /// days taken before, of earlier dates, are admitted. Whether the date
  /// moved. REQUIRES: codes come in race day order.
  bool beginDay(std::string_view code);
  /// Takes a day of the current date with its judged races (each with a
  /// winner); they are admitted at the next date, or by finish().
  void addDay(std::string_view code, RaceData judged);
  /// Every day taken is admitted, whatever its date, and fitted when the
  /// races admitted have grown at all since the last fit: the end of a
  /// history.
  void finish();

  /// The fit of the current date; null before kMinimumRaces judged races.
  /// When refitDue, the fit begins on the pool and the caller goes on: the
  /// coefficients are there once the task has ended. Asked for at every
  /// date, the fits are those of the rule.
  const Fit* fit();
  /// The judged races admitted.
  int races() const { return admitted_.races; }

 private:
  struct Day {
    std::string code;
    RaceData races;
  };
  void admitTaken();
  void beginFit();

  TaskPool& pool_;
  std::string date_;          // YYMMDD of the current date
  std::vector<Day> taken_;    // of the current date, not yet admitted
  std::vector<Day> joining_;  // admitted, joined to the races by the next fit
  Fit admitted_;              // what the next fit is of, without coefficients
  std::optional<Fit> fit_;    // the last fit begun
  // The races of the fits, in the order admitted: each fit, once the one
  // before has ended, joins the days admitted since and is fitted on them.
  std::shared_ptr<RaceData> data_;
};

/// The win model's history: the refit rule over the features of
/// model/features.h, with the jockeys' records of the days admitted.
class WalkForward {
 public:
  /// The fits run on `pool`. REQUIRES: `pool` outlives the history.
  explicit WalkForward(TaskPool& pool);

  /// Moves on to the date of meeting `code` (its first six digits): the
  /// days taken before, of earlier dates, join the fitting races and the
  /// jockeys' records. REQUIRES: codes come in race day order.
  void beginDay(std::string_view code);
  /// beginDay(code), and the fit of its date begins on the pool when it is
  /// due: told the next day's code as soon as a day is done, the fit runs
  /// while the caller goes on, and the fits are those of every date.
  void expectDay(std::string_view code);

  /// The races of a day of the current date, for predicting it: features
  /// from the jockeys' records of the earlier dates.
  std::vector<ModelRace> racesOf(const DayFiles& day, const StandardTimeTable& standardTimes,
                                 const TrackVariantTable& variants) const;

  /// Takes a raced day of the current date (its results in `day`); it
  /// joins the fitting races at the next date (or finish()).
  void addRacedDay(std::string_view code, const DayFiles& day,
                   const StandardTimeTable& standardTimes, const TrackVariantTable& variants);
  /// As above, with the day's races as racesOf gave them (their finishes
  /// read from the same results).
  void addRacedDay(std::string_view code, const DayFiles& day, std::vector<ModelRace> races);
  /// As above, with the day's own jockeys' records too (addJockeyRecords of
  /// the same results).
  void addRacedDay(std::string_view code, const std::vector<ModelRace>& races,
                   JockeyRecords records);

  /// Every day taken joins, whatever its date: the end of a `fit`.
  void finish();

  /// The model of the current date, once its fit has ended; nullopt before
  /// kMinimumRaces judged races. Its jockeys' records are those of every
  /// day admitted.
  std::optional<WinModel> model();

  /// What model() gives, for a caller that goes on while its fit ends: the
  /// coefficients (ready, or on the pool) and the jockeys' records (valid
  /// until the next call that takes a day or moves the date). nullopt when
  /// model() gives none.
  struct ComingModel {
    Task<LogitFit> fit;
    const JockeyRecords& jockeys;
  };
  std::optional<ComingModel> comingModel();

  /// The judged races of the days admitted.
  int fittedRaces() const { return fits_.races(); }

 private:
  void admitJockeys();

  WalkForwardFits fits_;
  JockeyRecords jockeys_;             // of the days admitted
  std::vector<JockeyRecords> taken_;  // the own records of the current date's days
};

}  // namespace tavi
