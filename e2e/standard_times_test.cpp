// What a standard-time table made from the results is worth: the second half
// of a generated season predicted with a table that is wrong, and predicted
// with the table the standard-times job made from the first half's results,
// both judged by the evaluation against the day's results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/meeting_days.h"
#include "common/paths.h"
#include "common/testing/test_system.h"
#include "evaluation/evaluate.h"
#include "sample/generator.h"
#include "shell/main_menu.h"
#include "shell/testing/run_batch.h"
#include "speedindex/standard_time_table.h"
#include "standardtimes/standard_times_job.h"
#include "standardtimes/table_check.h"

namespace tavi {
namespace {

using testing::crlfLines;
using testing::readHostFile;
using testing::runBatchJob;
using testing::sourcePath;
using testing::TestSystem;

constexpr int kDays = 144;  // three courses, 1728 races; the first 72 days make the table

// The shipped table, from which the world is generated, with the dirt times
// of course 05 up to 1400 m two seconds slow. (All of a course's dirt times
// wrong by the same amount would do little harm: the day's dirt variant,
// converted from the results with the same table, takes it back out.)
std::string wrongTable() {
  std::string out;
  for (std::string line : crlfLines(readHostFile(sourcePath("data/KTIME.DAT")))) {
    if (standardTimeLine::kCourseCode.in(line) == "05" &&
        line[standardTimeLine::kSurfaceTag.offset] == 'D' &&
        textValue(standardTimeLine::kDistance.in(line)) <= 1400) {
      const int tenths = static_cast<int>(timeTextTenths(standardTimeLine::kTime.in(line)));
      standardTimeLine::kTime.put(line, tenthsTimeText(tenths + 20));
    }
    out += line + "\r\n";
  }
  return out;
}

struct Season {
  Evaluation evaluation;
  std::string derivation;  // the standard-times job's report
};

// The world predicted and converted day by day in date order, with the
// wrong table, or with the table made from the first half's results in its
// place (the wrong table's lines the results never reach are kept).
Season predictTheSecondHalf(bool deriveFromTheFirstHalf) {
  TestSystem sys;
  sys.writeFile(kStandardTimesPath, wrongTable());
  sample::SampleOptions options;
  options.drive = sys.root();
  options.days = kDays;
  options.ktime = sourcePath("data/KTIME.DAT");
  options.method = sample::LzhMethod::kStored;
  std::vector<std::string> codes = sample::generateSample(options).meetingCodes;
  // In date order; the halves part between two dates.
  std::sort(codes.begin(), codes.end());
  std::size_t half = codes.size() / 2;
  while (half < codes.size() && codes[half].substr(0, 6) == codes[half - 1].substr(0, 6)) ++half;
  const std::string& lastOfFirstHalf = codes[half - 1];

  Season season;
  if (deriveFromTheFirstHalf) {
    StandardTimesRequest request;
    request.to = lastOfFirstHalf;
    request.install = true;
    request.minWinners = 1;  // every par, as the manual's figures were made
    StandardTimesOutcome outcome = runStandardTimes(sys.drive, request);
    EXPECT_EQ(outcome.status, 0) << outcome.error;
    season.derivation = outcome.report;
  }
  std::vector<std::string> jobs = {"--drive", sys.root()};
  for (const std::string& code : codes) {
    if (code > lastOfFirstHalf) jobs.insert(jobs.end(), {"predict", code});
    jobs.insert(jobs.end(), {"results", code});
  }
  testing::BatchOutcome o = runBatchJob(jobs);
  EXPECT_EQ(o.status, 0) << o.err;
  season.evaluation = evaluate(sys.drive, codes[half]);
  return season;
}

TEST(DerivedStandardTimes, PredictBetterThanAWrongTable) {
  const Season wrong = predictTheSecondHalf(false);
  const Season derived = predictTheSecondHalf(true);
  ASSERT_EQ(wrong.evaluation.sheets.size(), derived.evaluation.sheets.size());
  ASSERT_GE(wrong.evaluation.sheets.size(), static_cast<std::size_t>(kDays / 2 - 2));

  // The derived table has keys the wrong one lacks, so more races get an
  // index; the two are compared on the races both could rank.
  std::map<std::string, const RaceEvaluation*> wrongRaces;
  for (const SheetEvaluation& sheet : wrong.evaluation.sheets)
    for (const RaceEvaluation& race : sheet.races)
      if (race.outcome == RaceOutcome::kEvaluated)
        wrongRaces[race.meetingCode + race.raceNumber] = &race;
  Tally withWrong, withDerived;
  for (const SheetEvaluation& sheet : derived.evaluation.sheets)
    for (const RaceEvaluation& race : sheet.races) {
      auto other = wrongRaces.find(race.meetingCode + race.raceNumber);
      if (race.outcome != RaceOutcome::kEvaluated || other == wrongRaces.end()) continue;
      withDerived.add(race);
      withWrong.add(*other->second);
    }

  auto line = [](const char* name, const Tally& t) {
    std::printf(
        "%-8s %4d races: top pick wins %.1f%%, in first three %.1f%%, pair hit %.1f%%, "
        "winner's mean rank %.2f (random %.1f%%, %.2f)\n",
        name, t.races, 100 * t.topWinRate(), 100 * t.topInFirstThreeRate(), 100 * t.pairHitRate(),
        t.meanWinnerRank(), 100 * t.random().win, t.random().winnerRank);
  };
  line("wrong", withWrong);
  line("derived", withDerived);
  line("all", derived.evaluation.figures.all);
  std::printf("all evaluated races: wrong %d, derived %d\n%s", wrong.evaluation.figures.all.races,
              derived.evaluation.figures.all.races, derived.derivation.c_str());

  EXPECT_GE(withDerived.races, 600);
  EXPECT_GT(withDerived.topWinRate(), withWrong.topWinRate());
  EXPECT_GT(withDerived.topInFirstThreeRate(), withWrong.topInFirstThreeRate());
  EXPECT_LT(withDerived.meanWinnerRank(), withWrong.meanWinnerRank());
}

// --check predicts the second half in memory: it leaves the drive as it
// was, and its figure for the current table is what predicting and
// converting those days on the drive itself gives.
// A run-time error of the job is told as every job tells one: its number,
// the program's message and the file.
TEST(DerivedStandardTimes, RunErrorsAreToldAsEveryJobTellsThem) {
  TestSystem sys;
  sys.writeFile(kStandardTimesPath, readHostFile(sourcePath("data/KTIME.DAT")));
  sys.remove("\\JRA-VAN");
  testing::BatchOutcome o = runBatchJob({"--drive", sys.root(), "standard-times"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "tavirune: 実行時エラー 53: ファイルが見つかりません (\\JRA-VAN\\)\n");

  sample::SampleOptions options;
  options.drive = sys.root();
  options.days = 2;
  options.racesPerDay = 2;
  options.method = sample::LzhMethod::kStored;
  sample::generateSample(options);
  const std::string missing = sys.root() + "/missing/KTIME.NEW";
  o = runBatchJob({"--drive", sys.root(), "standard-times", "--out", missing});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "tavirune: 実行時エラー 76: 予想できないエラーが発生しました。 パスが見つかりません (" +
                missing + ")\n");

  // "-" is standard output: the table alone goes there, the report beside
  // it to standard error, and no file is made.
  const std::string file = sys.root() + "/KTIME.NEW";
  ASSERT_EQ(runBatchJob({"--drive", sys.root(), "standard-times", "--out", file}).status, 0);
  o = runBatchJob({"--drive", sys.root(), "standard-times", "--out", "-"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, readHostFile(file));
  EXPECT_NE(o.err.find("written: standard output\n"), std::string::npos) << o.err;
  EXPECT_FALSE(std::filesystem::exists("-"));
}

TEST(DerivedStandardTimes, TheCheckPredictsTheSecondHalfAsTheJobsWouldAndWritesNothing) {
  TestSystem sys;
  sys.writeFile(kStandardTimesPath, wrongTable());
  sample::SampleOptions options;
  options.drive = sys.root();
  options.days = 16;
  options.racesPerDay = 6;
  options.ktime = sourcePath("data/KTIME.DAT");
  options.method = sample::LzhMethod::kStored;
  std::vector<std::string> codes = sample::generateSample(options).meetingCodes;
  std::sort(codes.begin(), codes.end(), [](const std::string& a, const std::string& b) {
    return raceDayOrder(a) < raceDayOrder(b);
  });
  const std::string before = sys.readFile(kStandardTimesPath);

  StandardTimesRequest request;
  request.check = true;
  request.minWinners = 1;
  request.stages = {menuStagesOf(1), menuStagesOf(3), menuStagesOf(4)};
  // After the first half's days, each pass of the check is a stage of the bar.
  std::vector<std::string> stagesTold;
  request.progress = [&](int done, int total, std::string_view item) {
    if (done == total && !item.empty()) stagesTold.push_back(std::string(item));
  };
  StandardTimesOutcome outcome = runStandardTimes(sys.drive, request);
  ASSERT_EQ(outcome.status, 0) << outcome.error;
  const std::string secondHalf = std::to_string(codes.size() - secondHalfStart(codes));
  EXPECT_EQ(stagesTold,
            (std::vector<std::string>{"checking " + secondHalf + " days with the current table",
                                      "checking " + secondHalf + " days with the derived table"}));
  EXPECT_EQ(sys.readFile(kStandardTimesPath), before);
  EXPECT_EQ(sys.readFile(kTrackVariantsPath), "");
  EXPECT_TRUE(std::filesystem::is_empty(sys.hostPath("\\TAVI\\DATA")));

  EXPECT_NE(outcome.report.find("top pick wins, derived table: "), std::string::npos)
      << outcome.report;
  std::printf("%s", outcome.report.c_str());

  // With the current table as the derived one too, both figures are those
  // of predicting and converting the same days on the drive itself.
  const std::size_t half = secondHalfStart(codes);
  const HistoryStages stages = request.stages;
  const std::vector<Text> table = crlfLines(before);
  const TableCheck same = checkTables(sys.drive, codes, half, table, table, stages);
  std::vector<std::string> jobs = {"--drive", sys.root()};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i >= half) jobs.insert(jobs.end(), {"predict", codes[i]});
    jobs.insert(jobs.end(), {"results", codes[i]});
  }
  ASSERT_EQ(runBatchJob(jobs).status, 0);
  int races = 0, wins = 0;
  for (const SheetEvaluation& sheet : evaluate(sys.drive, codes[half]).sheets)
    for (const RaceEvaluation& race : sheet.races)
      if (race.outcome == RaceOutcome::kEvaluated) {
        ++races;
        wins += race.topPickFinish == 1 ? 1 : 0;
      }
  EXPECT_GT(races, 20);
  EXPECT_EQ(same.races, races);
  EXPECT_EQ(same.currentWins, wins);
  EXPECT_EQ(same.derivedWins, wins);
  EXPECT_EQ(same.differenceLow, 0);
  EXPECT_EQ(same.differenceHigh, 0);
}

}  // namespace
}  // namespace tavi
