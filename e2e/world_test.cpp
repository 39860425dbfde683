// A generated season, processed day by day in date order with the batch jobs
// a user would script: predict, bets and results for every race day.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "common/testing/test_system.h"
#include "sample/generator.h"
#include "shell/testing/run_batch.h"

namespace tavi {
namespace {

using testing::crlfLines;
using testing::TestSystem;

int batch(std::vector<std::string> args, std::string* out = nullptr) {
  testing::BatchOutcome o = testing::runBatchJob(args);
  if (out != nullptr) *out = o.out;
  if (o.status != 0) ADD_FAILURE() << args[2] << " " << args.back() << ": " << o.err;
  return o.status;
}

// What the past-race blocks of a sheet show.
struct SheetCounts {
  int blocks = 0;    // past races with a summary
  int indices = 0;   // of them with a speed index (not a mark)
  int variants = 0;  // of them with a track variant other than 0
};

SheetCounts countSheet(const std::string& sheet) {
  SheetCounts c;
  for (const std::string& line : crlfLines(sheet)) {
    if (line.size() < 76 || (line[0] != '@' && line[0] != 'D') || line[32] != '[') continue;
    if (line.substr(56, 18).find_first_not_of(' ') == std::string::npos) continue;
    ++c.blocks;
    std::string index = line.substr(37, 5);
    if (index != sj("未   ") && index != sj("休   ")) ++c.indices;
    if (line.substr(49, 4) != "   0") ++c.variants;
  }
  return c;
}

TEST(World, EveryDayOfASeasonGivesASheetABettingFileAndItsTrackVariants) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\KTIME.DAT", testing::readHostFile(testing::sourcePath("data/KTIME.DAT")));
  sample::SampleOptions options;
  options.drive = sys.root();
  options.seed = 7;
  options.days = 12;
  sample::SampleSummary world = sample::generateSample(options);
  ASSERT_EQ(world.meetingCodes.size(), 12u);

  SheetCounts first, later;
  for (std::size_t day = 0; day < world.meetingCodes.size(); ++day) {
    const std::string& code = world.meetingCodes[day];
    std::string out;
    ASSERT_EQ(batch({"--drive", sys.root(), "predict", code}, &out), 0);
    std::string sheetPath = "\\TAVI\\DATA\\H" + code + ".DAT";
    ASSERT_TRUE(sys.exists(sheetPath)) << code;
    EXPECT_NE(out.find("H" + code + ".DAT"), std::string::npos);
    ASSERT_EQ(batch({"--drive", sys.root(), "bets", "H" + code}), 0);
    std::vector<std::string> bets = crlfLines(sys.readFile("\\TAVI\\DATA\\K" + code + ".DAT"));
    EXPECT_GE(bets.size(), 5u) << code;
    ASSERT_EQ(batch({"--drive", sys.root(), "results", code}), 0);
    std::vector<std::string> baba = crlfLines(sys.readFile("\\TAVI\\BABA.DAT"));
    ASSERT_EQ(baba.size(), day + 1) << code;
    EXPECT_EQ(baba.back().size(), 16u);
    EXPECT_EQ(baba.back().substr(0, 2) + baba.back().substr(2, 2) + baba.back().substr(4, 4),
              baba.back().substr(0, 8));

    SheetCounts c = countSheet(sys.readFile(sheetPath));
    SheetCounts& into = day < 3 ? first : later;
    into.blocks += c.blocks;
    into.indices += c.indices;
    into.variants += c.variants;
  }
  // Later predictions find the track variants that earlier results made.
  EXPECT_GT(later.variants, 0);
  EXPECT_GT(later.variants, first.variants);
  // Most past races get an index, not a mark.
  EXPECT_GT(later.indices * 2, later.blocks) << later.indices << " of " << later.blocks;
  // Each job leaves the work directory without the day's work files.
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\UMA3.DAT"));
}

}  // namespace
}  // namespace tavi
