#include "shell/fit_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include <sys/stat.h>

#include "common/file_table.h"
#include "common/lha_archive.h"
#include "common/paths.h"
#include "common/testing/test_system.h"
#include "model/day_races.h"
#include "model/fit.h"
#include "model/probability_files.h"
#include "sample/generator.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_reader.h"
#include "shell/testing/run_batch.h"

namespace tavi {
namespace {

using testing::readHostFile;
using testing::runBatchJob;
using testing::sourcePath;
using testing::TestSystem;

// Three courses over twelve weekends: about 370 judged races, so that the
// model of all days but the last few has its 200.
class FitAndPredict : public ::testing::Test {
 protected:
  static constexpr int kDays = 36;

  void SetUp() override {
    sys.writeFile(kStandardTimesPath, readHostFile(sourcePath("data/KTIME.DAT")));
    sys.writeFile(kTrackVariantsPath, "");
    sample::SampleOptions options;
    options.drive = sys.root();
    options.days = kDays;
    options.method = sample::LzhMethod::kStored;
    codes = sample::generateSample(options).meetingCodes;
  }

  testing::BatchOutcome run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--drive", sys.root()});
    return runBatchJob(args);
  }

  TestSystem sys;
  std::vector<std::string> codes;
};

TEST_F(FitAndPredict, FitRefusesTooFewRacesThenWritesTheModelAndKeepsTheEarlierOne) {
  testing::BatchOutcome few = run({"fit", "--to", codes[4]});
  EXPECT_EQ(few.status, 1);
  EXPECT_NE(few.err.find("at least 200 are needed; nothing written"), std::string::npos) << few.err;
  EXPECT_FALSE(sys.exists(kModelPath));

  testing::BatchOutcome first = run({"fit", "--to", codes[kDays - 4]});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("written: \\TAVI\\MODEL.DAT"), std::string::npos) << first.out;
  const std::string model = sys.readFile(kModelPath);
  EXPECT_TRUE(model.starts_with("TAVIRUNE WIN MODEL 1\nfirst_day " + codes[0] + "\n"));
  EXPECT_NE(model.find("\nlast_day " + codes[kDays - 4] + "\n"), std::string::npos);

  ASSERT_EQ(run({"fit"}).status, 0);
  EXPECT_EQ(sys.readFile("\\TAVI\\MODEL.BAK"), model);
  EXPECT_NE(sys.readFile(kModelPath), model);

  // A run-time error is told as every job tells one, and nothing is written.
  sys.remove(kStandardTimesPath);
  const std::string fitted = sys.readFile(kModelPath);
  testing::BatchOutcome missing = run({"fit"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "tavirune: 実行時エラー 53: ファイルが見つかりません (\\TAVI\\KTIME.DAT)\n");
  EXPECT_EQ(sys.readFile(kModelPath), fitted);
}

TEST_F(FitAndPredict, PredictWritesProbabilitiesBesideAnUnchangedSheet) {
  const std::string& day = codes.back();
  const std::string sheet = sheetPath("H" + day);
  ASSERT_EQ(run({"predict", day}).status, 0);
  const std::string plainSheet = sys.readFile(sheet);
  EXPECT_FALSE(sys.exists(probabilitiesPath(day)));

  // A model of the days before the last date.
  ASSERT_EQ(run({"fit", "--to", codes[kDays - 4]}).status, 0);
  testing::BatchOutcome predicted = run({"predict", day});
  ASSERT_EQ(predicted.status, 0) << predicted.err;
  EXPECT_NE(predicted.out.find("P" + day + ".CSV"), std::string::npos) << predicted.out;
  EXPECT_EQ(sys.readFile(sheet), plainSheet);
  std::string error;
  auto rows = parseProbabilityFile(sys.readFile(probabilitiesPath(day)), &error);
  ASSERT_TRUE(rows) << error;
  auto pairs = parsePairFile(sys.readFile(pairsPath(day)), &error);
  ASSERT_TRUE(pairs) << error;

  // One row per runner line of the sheet, each race adding up to one.
  int runnerLines = 0;
  for (const std::string& line : testing::crlfLines(plainSheet)) runnerLines += line[0] == '@';
  EXPECT_EQ(static_cast<int>(rows->size()), runnerLines);
  std::map<std::string, long> sums;
  for (const ProbabilityRow& row : *rows) {
    EXPECT_EQ(row.meetingCode, day);
    sums[row.race] += std::lround(row.probability * 1e6);
  }
  for (const auto& [race, sum] : sums) EXPECT_EQ(sum, 1000000) << race;
  EXPECT_EQ(pairs->size(), 6 * sums.size());

  // A model that does not read: the sheet is still written, the status says
  // the model was not used, and the probability files stay as they were.
  const std::string probabilities = sys.readFile(probabilitiesPath(day));
  std::string damaged = sys.readFile(kModelPath);
  damaged.replace(damaged.find("\npenalty "), 9, "\npenalty x");
  sys.writeFile(kModelPath, damaged);
  sys.remove(sheet);
  testing::BatchOutcome bad = run({"predict", day});
  EXPECT_EQ(bad.status, 0) << bad.err;
  EXPECT_EQ(sys.readFile(sheet), plainSheet);
  EXPECT_NE(bad.err.find("モデル不使用：MODEL.DAT 8 行目"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("model not used: \\TAVI\\MODEL.DAT: line 8: "), std::string::npos)
      << bad.err;
  EXPECT_EQ(sys.readFile(probabilitiesPath(day)), probabilities);

  // A MODEL.DAT that is no file to read is named with the reason, the sheet
  // still written.
  const std::string host = sys.hostPath(kModelPath);
  struct NoFile {
    const char* what;
    std::function<void()> make;
    const char* status;
    const char* detail;
  };
  const NoFile noFiles[] = {
      {"directory", [&] { std::filesystem::create_directory(host); }, "MODEL.DAT がディレクトリ",
       "is a directory, not a file"},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(host.c_str(), 0644), 0); }, "MODEL.DAT が読めない",
       "cannot be read: not a regular file"},
  };
  for (const NoFile& c : noFiles) {
    SCOPED_TRACE(c.what);
    sys.remove(kModelPath);
    c.make();
    sys.remove(sheet);
    testing::BatchOutcome unread = run({"predict", day});
    EXPECT_EQ(unread.status, 0) << unread.err;
    EXPECT_EQ(sys.readFile(sheet), plainSheet);
    EXPECT_NE(unread.err.find(std::string("モデル不使用：") + c.status), std::string::npos)
        << unread.err;
    EXPECT_NE(unread.err.find(std::string("\\TAVI\\MODEL.DAT: ") + c.detail), std::string::npos)
        << unread.err;
    EXPECT_EQ(sys.readFile(probabilitiesPath(day)), probabilities);
  }
  // fit refuses a directory in the model's place before it fits.
  std::filesystem::remove(host);
  std::filesystem::create_directory(host);
  testing::BatchOutcome blocked = run({"fit"});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err,
            "tavirune: fit: \\TAVI\\MODEL.DAT is a directory, not a file; nothing written\n");
  std::filesystem::remove(host);

  // A model fitted on the day itself is not used for it.
  ASSERT_EQ(run({"fit"}).status, 0);
  sys.remove(probabilitiesPath(day));
  testing::BatchOutcome late = run({"predict", day});
  EXPECT_EQ(late.status, 0);
  EXPECT_NE(late.err.find("この日以降も学習済み"), std::string::npos) << late.err;
  EXPECT_FALSE(sys.exists(probabilitiesPath(day)));
}

// A P file older than its sheet, which was written anew with other track
// variants and so ranks its runners otherwise, is not judged: evaluate
// counts it as stale and says so.
TEST_F(FitAndPredict, EvaluateLeavesAStaleProbabilityFileUnjudged) {
  const std::string& day = codes.back();
  ASSERT_EQ(run({"history", "--to", codes[kDays - 2]}).status, 0);
  ASSERT_EQ(run({"fit", "--to", codes[kDays - 4]}).status, 0);
  ASSERT_EQ(run({"predict", day}).status, 0);
  testing::BatchOutcome fresh = run({"evaluate"});
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_NE(fresh.out.find("(1 sheets with a P file; 0 judged races of theirs without)\n"),
            std::string::npos)
      << fresh.out;

  sys.remove(kModelPath);
  sys.writeFile(kTrackVariantsPath, "");
  ASSERT_EQ(run({"predict", day}).status, 0);
  ASSERT_TRUE(sys.exists(probabilitiesPath(day)));
  testing::BatchOutcome stale = run({"evaluate"});
  ASSERT_EQ(stale.status, 0) << stale.err;
  EXPECT_NE(stale.out.find("\nmodel: no races with probabilities; 1 stale P file(s) not judged: "
                           "their runners are not their sheet's\n"),
            std::string::npos)
      << stale.out;
  EXPECT_NE(stale.out.find("P file not read: stale, its runners are not the sheet's"),
            std::string::npos)
      << stale.out;
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

// The meeting codes of the P files of the drive's data directory.
std::vector<std::string> probabilityDays(const TestSystem& sys,
                                         const std::vector<std::string>& codes) {
  std::vector<std::string> days;
  for (const std::string& code : codes)
    if (sys.exists(probabilitiesPath(code))) days.push_back(code);
  return days;
}

// More than 104 days, so that two courses race on each date; four races a
// day keep it small.
sample::SampleOptions twoCourseWorld(const TestSystem& sys) {
  sample::SampleOptions options;
  options.drive = sys.root();
  options.days = 140;
  options.racesPerDay = 4;
  options.method = sample::LzhMethod::kStored;
  return options;
}

TEST_F(FitAndPredict, HistoryPredictsEachDayFromTheDaysOfEarlierDatesOnly) {
  EXPECT_EQ(run({"history", "--model"}).status, 2);
  std::filesystem::remove_all(sys.root() + "/JRA-VAN");
  codes = sample::generateSample(twoCourseWorld(sys)).meetingCodes;
  testing::BatchOutcome full = run({"history", "--predict", "--model"});
  ASSERT_EQ(full.status, 0) << full.err;
  EXPECT_NE(full.out.find("model: "), std::string::npos) << full.out;
  EXPECT_NE(sys.readFile(kModelPath).find("\nlast_day " + codes.back() + "\n"), std::string::npos);
  {
    // MODEL.DAT that cannot be written is the model's failure, not a day's.
    TestSystem blocked;
    blocked.writeFile(kStandardTimesPath, readHostFile(sourcePath("data/KTIME.DAT")));
    blocked.writeFile(kTrackVariantsPath, "");
    sample::generateSample(twoCourseWorld(blocked));
    std::filesystem::create_directory(blocked.hostPath(kModelPath));
    testing::BatchOutcome o =
        runBatchJob({"--drive", blocked.root(), "history", "--predict", "--model"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.out.find("\nmodel: not written: 実行時エラー "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\ndays skipped: 0\n"), std::string::npos) << o.out;
  }

  // No P file until the days of the earlier dates hold 200 judged races;
  // from then on every day has one.
  const std::vector<std::string> predicted = probabilityDays(sys, codes);
  ASSERT_FALSE(predicted.empty());
  const std::size_t first = std::find(codes.begin(), codes.end(), predicted[0]) - codes.begin();
  EXPECT_EQ(predicted.size(), codes.size() - first);
  auto racesBefore = [&](std::size_t day) {
    std::vector<std::string> earlier;
    for (std::size_t k = 0; k < day; ++k)
      if (codes[k].substr(0, 6) < codes[day].substr(0, 6)) earlier.push_back(codes[k]);
    int races = 0;
    fitDays(sys.drive, earlier, &races);
    return races;
  };
  EXPECT_GE(racesBefore(first), 200);
  std::size_t lastWithout = first;
  while (lastWithout > 0 && codes[lastWithout - 1].substr(0, 6) == codes[first].substr(0, 6))
    --lastWithout;
  ASSERT_GT(lastWithout, 0u);
  EXPECT_LT(racesBefore(lastWithout - 1), 200);

  // A drive of the same world without the later days, and without the day
  // raced on the same date at another course, run on one thread: the P
  // files of the days left are the same bytes.
  std::size_t keep = codes.size() - 5;
  while (codes[keep - 1].substr(0, 6) != codes[keep].substr(0, 6)) --keep;
  ASSERT_GT(keep - 1, first);
  TestSystem cut;
  cut.writeFile(kStandardTimesPath, readHostFile(sourcePath("data/KTIME.DAT")));
  cut.writeFile(kTrackVariantsPath, "");
  ASSERT_EQ(sample::generateSample(twoCourseWorld(cut)).meetingCodes, codes);
  for (std::size_t k = keep + 1; k < codes.size(); ++k) cut.remove(meetingArchivePath(codes[k]));
  cut.remove(meetingArchivePath(codes[keep - 1]));
  ASSERT_EQ(
      runBatchJob({"--drive", cut.root(), "history", "--predict", "--model", "--threads", "1"})
          .status,
      0);
  // The last days compared have the market's and the blend's columns too.
  std::string error;
  const auto kept = parseProbabilityFile(sys.readFile(probabilitiesPath(codes[keep])), &error);
  ASSERT_TRUE(kept) << error;
  EXPECT_TRUE(std::all_of(kept->begin(), kept->end(), [](const ProbabilityRow& row) {
    return row.marketProbability && row.blendProbability && row.expectedValue;
  })) << codes[keep];
  for (std::size_t k = first; k <= keep; ++k) {
    if (k == keep - 1) continue;
    EXPECT_EQ(cut.readFile(probabilitiesPath(codes[k])), sys.readFile(probabilitiesPath(codes[k])))
        << codes[k];
    EXPECT_EQ(cut.readFile(pairsPath(codes[k])), sys.readFile(pairsPath(codes[k]))) << codes[k];
  }

  // Run again from a day of the blend, the P files of the days before it
  // left as they are: the run takes the model, its exponent and the blend
  // of those days as the whole run did, so the P files from that day on and
  // MODEL.DAT are the same bytes.
  const std::string model = sys.readFile(kModelPath);
  EXPECT_NE(model.find("\nexponent "), std::string::npos);
  EXPECT_NE(model.find("\nblend_races "), std::string::npos);
  std::map<std::string, std::string> whole;
  for (std::size_t k = keep; k < codes.size(); ++k)
    whole[codes[k]] = sys.readFile(probabilitiesPath(codes[k]));
  for (std::size_t k = keep; k < codes.size(); ++k) sys.remove(probabilitiesPath(codes[k]));
  ASSERT_EQ(run({"history", "--predict", "--model", "--from", codes[keep]}).status, 0);
  for (const auto& [code, text] : whole)
    EXPECT_EQ(sys.readFile(probabilitiesPath(code)), text) << code;
  EXPECT_EQ(sys.readFile(kModelPath), model);
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

// The model's index of a runner's latest race is the sheet's: the same
// standard time, variant and weight correction, for every runner of the
// day whose latest race the sheet gives an index.
TEST_F(FitAndPredict, TheLatestIndexFeatureIsTheSheets) {
  const std::string& day = codes[kDays / 2];
  ASSERT_EQ(run({"history", "--to", day}).status, 0);  // BABA.DAT up to the day
  ASSERT_EQ(run({"predict", day}).status, 0);
  const std::vector<SheetBlock> blocks =
      readSheetBlocks(testing::crlfLines(sys.readFile(sheetPath("H" + day))));
  DecodedDay decoded;
  decoded.code = day;
  decoded.archive = readLhaArchive(sys.drive, meetingArchivePath(day));
  FileTable files(sys.drive);
  const std::vector<ModelRace> races = modelRaces(
      dayFilesOf(decoded), StandardTimeTable::load(files), TrackVariantTable::load(files), {});
  int compared = 0;
  for (const SheetBlock& block : blocks) {
    const ModelRace* race = nullptr;
    for (const ModelRace& r : races)
      if (r.raceNumber == block.raceNumberText.substr(0, 2)) race = &r;
    ASSERT_NE(race, nullptr) << block.raceNumberText;
    for (const SheetRunner& runner : block.runners) {
      const std::string index(runnerLineLayout::kSpeedIndexNumber.in(runner.line()));
      if (index.find_first_of("0123456789") == std::string::npos) continue;
      const std::string horse(runnerLineLayout::kHorseNumber.in(runner.line()));
      for (const ModelRunner& r : race->runners)
        if (r.horseNumber == horse) {
          EXPECT_EQ(r.features[kLatestIndex], std::stoi(index)) << block.raceNumberText << horse;
          ++compared;
        }
    }
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

// The files of \TAVI\DATA\ by name, MODEL.DAT and BABA.DAT.
std::map<std::string, std::string> modelRunFiles(const TestSystem& sys) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(sys.hostPath("\\TAVI\\DATA")))
    files[e.path().filename().string()] = readHostFile(e.path().string());
  files["MODEL.DAT"] = sys.readFile(kModelPath);
  files["BABA.DAT"] = sys.readFile(kTrackVariantsPath);
  return files;
}

// A run stopped after a day and run again --from an earlier day (as after a
// kill, from the first day of the group not made durable) leaves the P and
// Q files and MODEL.DAT of a run from the first day: its model has seen the
// days before --from too.
TEST_F(FitAndPredict, HistoryResumedFromADayGivesTheModelOfTheWholeRun) {
  ASSERT_EQ(run({"history", "--predict", "--model"}).status, 0);
  const std::map<std::string, std::string> whole = modelRunFiles(sys);
  const std::vector<std::string> predicted = probabilityDays(sys, codes);
  ASSERT_GE(predicted.size(), 6u);

  TestSystem resumed;
  resumed.writeFile(kStandardTimesPath, readHostFile(sourcePath("data/KTIME.DAT")));
  resumed.writeFile(kTrackVariantsPath, "");
  sample::SampleOptions options;
  options.drive = resumed.root();
  options.days = kDays;
  options.method = sample::LzhMethod::kStored;
  ASSERT_EQ(sample::generateSample(options).meetingCodes, codes);
  auto history = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--drive", resumed.root(), "history", "--predict", "--model"});
    return runBatchJob(args);
  };
  // Stopped after the third day predicted; the two before it run again.
  const std::size_t stoppedAt = std::find(codes.begin(), codes.end(), predicted[2]) - codes.begin();
  ASSERT_EQ(history({"--to", codes[stoppedAt]}).status, 0);
  testing::BatchOutcome again = history({"--from", codes[stoppedAt - 2]});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("model: the " + std::to_string(stoppedAt - 2) + " days before " +
                           codes[stoppedAt - 2] + " first"),
            std::string::npos)
      << again.err;
  std::map<std::string, std::string> got = modelRunFiles(resumed);
  for (const auto& [name, bytes] : whole) EXPECT_TRUE(got[name] == bytes) << name;
  EXPECT_EQ(got.size(), whole.size());
}

}  // namespace
}  // namespace tavi
