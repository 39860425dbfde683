// The model benchmark: the fit of one season, and `history --predict
// --model` beside `history --predict` in the same run.
//
// It makes a world with the sample generator (one season by default: 288
// race days, 47,000 starts), then
//  - reads every day's race card, horse file and results in this process
//    and fits the model on all of them, timing the reading and the fit
//    apart (the fit: the conditional logit's Newton steps from zero on
//    every judged race), and runs `tavirune fit` as its own process;
//  - runs `history --predict` and `history --predict --model` alternately
//    on a fresh drive each time, `--repeat` times each, the fastest of each
//    counting, and reports their ratio (target at most 1.5).
// Nothing here is a test: it only measures and reports.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "common/day_reader.h"
#include "common/drive.h"
#include "common/file_system.h"
#include "common/file_table.h"
#include "common/meeting_days.h"
#include "model/walk_forward.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tavi::bench::Output;
using tavi::bench::Repeats;
using tavi::bench::Run;
using tavi::bench::spawn;
using tavi::bench::succeeded;

struct Options : tavi::bench::WorldOptions {
  int repeat = 3;
};

constexpr const char kUsage[] =
    "usage: model_bench [--seed N] [--days N] [--starts N] [--courses N]\n"
    "                   [--seasons N] [--repeat N] [--dir DIR]\n"
    "  --repeat N      run each job N times, alternately, and count the fastest\n"
    "                  (default 3; the machine may be shared)\n";

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int benchmark(Options o) {
  const std::string drive = tavi::bench::makeDrive(&o, "model-bench");
  const std::string out = o.dir + "/stdout.log", err = o.dir + "/stderr.log";
  std::printf("%s\n", tavi::bench::machineLine(o.dir).c_str());
  std::printf("world: seed %llu, %d race days, %lld starts\n", o.seed, o.allDays(), o.allStarts());
  Run gen = tavi::bench::generateWorld(o, drive, out, err);
  std::printf("generated in %.2f s\n", gen.seconds);

  // The fit in this process, the days read first.
  tavi::RealFileSystem realFs;
  tavi::Drive d(realFs, drive);
  double bestRead = 1e9, bestFit = 1e9;
  int races = 0, runners = 0, iterations = 0;
  for (int i = 0; i < o.repeat; ++i) {
    auto start = Clock::now();
    tavi::FileTable files(d);
    const auto standardTimes = tavi::StandardTimeTable::load(files);
    const auto variants = tavi::TrackVariantTable::load(files);
    tavi::TaskPool pool(tavi::automaticWorkers());
    tavi::DayReaderOptions readOptions;
    readOptions.pool = &pool;
    tavi::DayReader reader(d, tavi::listMeetingDays(d), readOptions);
    tavi::WalkForward walk(pool);
    tavi::DecodedDay day;
    while (reader.next(&day)) {
      walk.beginDay(day.code);
      walk.addRacedDay(day.code, tavi::dayFilesOf(day), standardTimes, variants);
    }
    walk.finish();
    bestRead = std::min(bestRead, since(start));
    start = Clock::now();
    const std::optional<tavi::WinModel>& model = walk.model();
    bestFit = std::min(bestFit, since(start));
    if (!model) throw std::runtime_error("no model: too few races");
    races = model->races;
    runners = model->runners;
    iterations = model->fit.iterations;
  }
  std::printf(
      "fit of %d races, %d runners: %.3f s (%d Newton steps); reading and features "
      "of the days: %.3f s\n",
      races, runners, bestFit, iterations, bestRead);

  // The refits of the history job in this process: the model of each
  // race date the refit rule fits at, on the days before it, as
  // `history --model` fits them, timed apart from everything else.
  double bestRefits = 1e9;
  int refits = 0;
  for (int i = 0; i < o.repeat; ++i) {
    tavi::FileTable files(d);
    const auto standardTimes = tavi::StandardTimeTable::load(files);
    const auto variants = tavi::TrackVariantTable::load(files);
    tavi::TaskPool pool(tavi::automaticWorkers());
    tavi::DayReaderOptions readOptions;
    readOptions.pool = &pool;
    tavi::DayReader reader(d, tavi::listMeetingDays(d), readOptions);
    tavi::WalkForward walk(pool);
    tavi::DecodedDay day;
    double seconds = 0;
    int fitted = 0, lastRaces = 0;
    while (reader.next(&day)) {
      walk.beginDay(day.code);
      const tavi::DayFiles dayFiles = tavi::dayFilesOf(day);
      std::vector<tavi::ModelRace> dayRaces = walk.racesOf(dayFiles, standardTimes, variants);
      const auto start = Clock::now();
      const std::optional<tavi::WinModel>& model = walk.model();
      seconds += since(start);
      if (model && model->races != lastRaces) {
        ++fitted;
        lastRaces = model->races;
      }
      walk.addRacedDay(day.code, dayFiles, std::move(dayRaces));
    }
    bestRefits = std::min(bestRefits, seconds);
    refits = fitted;
  }
  std::printf("refits of the history job (%d race dates): %.3f s\n", refits, bestRefits);

  Repeats fitJobs;
  for (int i = 0; i < o.repeat; ++i)
    fitJobs.add(succeeded(spawn({o.tavirune, "--drive", drive, "fit"}, out, err, Output::kReplace),
                          "fit", out, err));
  const double bestFitJob = fitJobs.fastest();
  std::printf("tavirune fit (a process: reading, features, fit, MODEL.DAT): %.3f s\n", bestFitJob);

  auto resetDrive = [&] {
    tavi::bench::resetDrive(drive);
    fs::remove(drive + "/TAVI/MODEL.DAT");
  };
  Repeats plainRuns, modelRuns;
  for (int i = 0; i < o.repeat; ++i) {
    resetDrive();
    plainRuns.add(succeeded(
        spawn({o.tavirune, "--drive", drive, "history", "--predict"}, out, err, Output::kReplace),
        "history", out, err));
    resetDrive();
    modelRuns.add(succeeded(spawn({o.tavirune, "--drive", drive, "history", "--predict", "--model"},
                                  out, err, Output::kReplace),
                            "history --model", out, err));
  }
  const double plain = plainRuns.fastest(), withModel = modelRuns.fastest();
  std::printf(
      "history --predict: %.3f s, peak %.1f MiB; with --model: %.3f s, peak %.1f MiB; "
      "ratio %.2f (target at most 1.5)\n",
      plain, static_cast<double>(plainRuns.peakKiB()) / 1024.0, withModel,
      static_cast<double>(modelRuns.peakKiB()) / 1024.0, withModel / plain);
  std::printf(
      "RESULT fit_s=%.3f refits_s=%.3f fit_job_s=%.3f history_s=%.3f history_model_s=%.3f "
      "ratio=%.3f\n",
      bestFit, bestRefits, bestFitJob, plain, withModel, withModel / plain);
  fs::remove_all(o.dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  return tavi::bench::benchmarkMain("model_bench", kUsage,
                                    tavi::bench::parseWithRepeat(argc, argv, &o, &o.repeat),
                                    [&] { return benchmark(o); });
}
