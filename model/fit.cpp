/*
 * Fits a win model on a range of race days and writes it out with a text report. runFit refuses a
 * directory as destination, hands the day codes to fitDays, and writes only when a model comes
 * back. fitDays makes one pass over the days: a walk-forward history predicts each raced day
 * before that day's results join it, and those predictions later set the place discounts. A
 * RunError thrown from the listing of the days onwards is returned in the FitOutcome.
 */
#include "model/fit.h"

#include <cmath>
#include <cstdio>

#include "common/day_reader.h"
#include "common/file_table.h"
#include "common/meeting_days.h"
#include "common/numbered_backup.h"
#include "common/output_text.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "model/walk_forward.h"

namespace tavi {

namespace {

constexpr int kModelFile = 2;
constexpr std::string_view kBackupStem = "MODEL";

using output::format;

std::string describe(const WinModel& m) {
  std::string text = format("fitted: %d race days (%s to %s), %d races, %d runners\n", m.days,
                            m.firstDay.c_str(), m.lastDay.c_str(), m.races, m.runners);
  // Log-loss is the negated log-likelihood spread over the races: -6712.5 over 3240 races prints
  // 2.0718.
  text += format("log-likelihood %.3f (log-loss %.4f a race), penalty %g, %d Newton steps%s\n",
                 m.fit.logLikelihood, -m.fit.logLikelihood / m.races, m.fit.penalty,
                 m.fit.iterations, m.fit.converged ? "" : ", NOT converged");
  // Coefficients apply to standardised features, so the weight of one raw unit is coefficient /
  // sd.
  text += "feature                   mean         sd  coefficient (standardised)\n";
  for (std::size_t j = 0; j < kFeatureCount; ++j)
    text += format("%-20s %10.3f %10.3f %12.4f\n", std::string(featureNames()[j]).c_str(),
                   m.fit.mean[j], m.fit.sd[j], m.fit.coefficient[j]);
  text += format("jockeys: %zu\n", m.jockeys.size());
  text += format("place discounts: second %.3f, third %.3f (1 is Harville's formula)\n",
                 m.discounts.second, m.discounts.third);
  return text;
}

}  // namespace

void addFinishedRaces(const std::vector<ModelRace>& races, const LogitFit& fit,
                      std::vector<FinishedRace>& out) {
  for (const ModelRace& race : races) {
    if (!race.judged()) continue;
    std::vector<std::vector<double>> x;
    FinishedRace finished;
    // Entry i of x and entry i of positions are the same runner; skipping a runner in only one of
    // them would pair probabilities with the wrong finishes.
    for (const ModelRunner& runner : race.runners) {
      x.emplace_back(runner.features.begin(), runner.features.end());
      finished.positions.push_back(runner.finish);
    }
    finished.probabilities = winProbabilities(fit, x);
    out.push_back(std::move(finished));
  }
}

std::optional<WinModel> fitDays(const Drive& drive, const std::vector<std::string>& codes,
                                int* races, const ProgressCallback& progress) {
  FileTable files(drive);
  const StandardTimeTable standardTimes = StandardTimeTable::load(files);
  const TrackVariantTable variants = TrackVariantTable::load(files);
  // One pool: the days decoded ahead and the passes of the fit.
  TaskPool pool(automaticWorkers());
  DayReaderOptions readOptions;
  // Declared before the reader and the walk that are given it, the pool is destroyed after both.
  readOptions.pool = &pool;
  DayReader reader(drive, codes, readOptions);
  WalkForward history(pool);
  DecodedDay day;
  int done = 0;
  const int total = static_cast<int>(codes.size());
  // The place discounts are fitted on the races as the walk's model of
  // their date predicted them, before their results joined it.
  std::vector<FinishedRace> predicted;
  while (reader.next(&day)) {
    // Counts days already finished: with three days the calls give 0, 1 and 2 of 3, and the call
    // after the loop 3 of 3.
    if (progress) progress(done++, total, day.code);
    history.beginDay(day.code);
    const DayFiles dayFiles = dayFilesOf(day);
    // A day without results goes neither into `predicted` nor through addRacedDay.
    if (dayFiles.results.empty()) continue;
    std::vector<ModelRace> dayRaces = history.racesOf(dayFiles, standardTimes, variants);
    // Must come before addRacedDay: the model used here may not have seen this day's results, and
    // that call moves dayRaces away. While there is no model yet, the day is left out of
    // `predicted`.
    if (std::optional<WalkForward::ComingModel> coming = history.comingModel())
      addFinishedRaces(dayRaces, coming->fit.get(), predicted);
    history.addRacedDay(day.code, dayFiles, std::move(dayRaces));
  }
  if (progress) progress(total, total, {});
  if (progress) progress(total, total, "fitting the model");
  // The race count is handed out even when no model follows, as runFit quotes it in its refusal.
  history.finish();
  *races = history.fittedRaces();
  std::optional<WinModel> model = history.model();
  if (model) model->discounts = fitPlaceDiscounts(predicted);
  return model;
}

FitOutcome runFit(const Drive& drive, std::string_view from, std::string_view to,
                  const ProgressCallback& progress) {
  FitOutcome outcome;
  // Told before the fitting, which may take long, rather than by the backup
  // that follows it.
  const std::optional<std::string> host = drive.hostPath(kModelPath);
  if (host && drive.fileSystem().stat(*host).isDirectory) {
    outcome.status = 1;
    outcome.error = std::string(kModelPath) + " is a directory, not a file; nothing written";
    return outcome;
  }
  try {
    const std::vector<std::string> codes = daysBetween(listMeetingDays(drive), from, to);
    int races = 0;
    std::optional<WinModel> model = fitDays(drive, codes, &races, progress);
    if (!model) {
      outcome.status = 1;
      outcome.error = format(
          "%zu race days, %d judged races (a race of the sheet whose results name its "
          "winner): at least %d are needed; nothing written",
          codes.size(), races, kMinimumRaces);
      return outcome;
    }
    outcome.report = describe(*model);
    // The backup comes before the opening for writing, so that it holds the earlier model and not
    // the new one.
    const std::string backup = keepNumberedBackup(drive, kModelPath, kBackupStem);
    FileTable files(drive);
    files.openForWriting(kModelFile, kModelPath);
    files.writeField(kModelFile, modelFileText(*model));
    files.close(kModelFile);
    if (!backup.empty()) outcome.report += "the earlier model is kept as " + backup + "\n";
    outcome.report += "written: \\TAVI\\MODEL.DAT\n";
  } catch (const RunError& e) {
    outcome.status = 1;
    outcome.error =
        format("error %d", e.number()) + (e.context().empty() ? "" : ": " + e.context());
    outcome.runError = e;
  }
  return outcome;
}

}  // namespace tavi
