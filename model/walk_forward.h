// The model's history: raced days taken in race day order, and the model
// for the next race date fitted on the days of the dates before it. This is
// the one place of the refit rule, which `fit`, `predict` and the history
// job all follow:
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
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

class WalkForward {
 public:
  /// `threads` besides the caller's share the passes of each fit over the
  /// races (the fits are the same bits with any number).
  explicit WalkForward(int threads = 0);
  ~WalkForward();
  WalkForward(const WalkForward&) = delete;
  WalkForward& operator=(const WalkForward&) = delete;

  /// Moves on to the date of meeting `code` (its first six digits): the
  /// days taken before, of earlier dates, join the fitting races and the
  /// jockeys' records. REQUIRES: codes come in race day order.
  void beginDay(std::string_view code);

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
  void addRacedDay(std::string_view code, std::vector<ModelRace> races, JockeyRecords records);

  /// Told the meeting code of the day that comes next (empty when none
  /// does): when it is of another date than the current one, the days
  /// taken join the fitting races and the model for the next date is
  /// fitted: with threads on them, while the caller goes on (model() takes
  /// it), else now. Called after every day, it makes the fits those of
  /// every new date, whether model() is asked for on it or not.
  void expectDay(std::string_view code);

  /// Every day taken joins, whatever its date: the end of a `fit`.
  void finish();

  /// The model for the current date; nullopt before kMinimumRaces judged
  /// races. Fitted when asked for (or taken from the fit expectDay began)
  /// when refitDue, or after finish() when the races have grown at all;
  /// else the last model, with the jockeys' records as they stand.
  const std::optional<WinModel>& model();

  /// What model() gives for the current date, for a caller that goes on
  /// while the fit expectDay began ends: its coefficients (that fit's, or
  /// ready) and the jockeys' records (valid until the next call that takes
  /// a day or moves the date). nullopt when model() gives none.
  struct ComingModel {
    std::shared_future<LogitFit> fit;
    const JockeyRecords& jockeys;
  };
  std::optional<ComingModel> comingModel();

  /// The judged races of the days admitted.
  int fittedRaces() const { return static_cast<int>(admittedRaces()); }
  /// The threads besides the caller's.
  int threads() const { return workers_->threads(); }

 private:
  void admitPending();
  // Joins the races of the days admitted while a fit was under way.
  void joinRaces();
  std::size_t admittedRaces() const { return data_.races() + unjoinedRaces_; }
  // The fit of the races admitted, from `start`.
  LogitFit fit(const LogitFit* start) const;
  // Makes `fit` of the races admitted the model.
  void keep(LogitFit fit);
  // Keeps the fit expectDay began, if any, once it has ended, and joins
  // the races admitted meanwhile.
  void takeFit();

  std::string date_;  // YYMMDD of the current date
  RaceData data_{kFeatureCount, {}, {}, {}};
  JockeyRecords jockeys_;
  std::string firstDay_, lastDay_;
  int days_ = 0;
  // Taken on the current date, not yet admitted.
  struct Pending {
    std::string code;
    std::vector<ModelRace> races;
    JockeyRecords records;  // the day's own starts and wins
  };
  std::vector<Pending> pending_;
  // Admitted (their jockeys' records counted) while a fit was under way,
  // which reads data_: their races join it when that fit is taken.
  std::vector<Pending> unjoined_;
  std::size_t unjoinedRaces_ = 0;  // the judged races of unjoined_
  std::size_t fittedOn_ = 0;       // the races of the last fit taken
  std::size_t fittingOn_ = 0;      // the races of the fit under way
  bool finished_ = false;          // finish() was called: every day is fitted
  bool jockeysMoved_ = false;      // jockeys_ has changed since model_ took them
  std::optional<WinModel> model_;
  std::unique_ptr<BlockWorkers> workers_;
  // A fit under way on a thread of its own, of the races admitted; callers
  // of comingModel() may hold it too, so the destructor waits for it.
  std::shared_future<LogitFit> fitting_;
};

}  // namespace tavi
