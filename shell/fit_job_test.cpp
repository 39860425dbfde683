#include "shell/fit_job.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "model/probability_files.h"
#include "sample/generator.h"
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
  EXPECT_EQ(sys.readFile(probabilitiesPath(day)), probabilities);

  // A model fitted on the day itself is not used for it.
  ASSERT_EQ(run({"fit"}).status, 0);
  sys.remove(probabilitiesPath(day));
  testing::BatchOutcome late = run({"predict", day});
  EXPECT_EQ(late.status, 0);
  EXPECT_NE(late.err.find("この日以降も学習済み"), std::string::npos) << late.err;
  EXPECT_FALSE(sys.exists(probabilitiesPath(day)));
}

}  // namespace
}  // namespace tavi
