/*
 * Drives the tally job through batch mode, first with calls that must be refused and then on a
 * small generated world of four days with three races each. The checks look for telling pieces of
 * the text, JSON and page, and for which stream each of them went to. Exact counts are not
 * compared, so these tests cover the job's wiring and not the arithmetic of the tally.
 */
#include "shell/tally_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/testing/test_system.h"
#include "sample/generator.h"
#include "shell/testing/run_batch.h"

namespace tavi {
namespace {

using testing::readHostFile;
using testing::runBatchJob;
using testing::TestSystem;

TEST(TallyJob, UsageErrorsNameWhatIsWrong) {
  TestSystem sys;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"tally"}, "BY is one of jockey, course,"},
      {{"tally", "horse"}, "BY is one of jockey, course,"},
      {{"tally", "jockey", "--surface", "sand"}, "--surface takes turf or dirt: sand"},
      {{"tally", "jockey", "--course", "11"}, "--course takes a course code 01 to 10: 11"},
      {{"tally", "jockey", "--class", "A9"}, "--class takes a class code A1 to D4: A9"},
      {{"tally", "jockey", "--csv", "a", "--html", "a"}, "--csv and --html name the same file"},
  };
  // Each message is searched for as a part of standard error, so the text around it may change.
  // Every case must give status 2, while the valid call on the empty drive after the loop gives 1.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--drive", sys.root()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    testing::BatchOutcome o = runBatchJob(args);
    EXPECT_EQ(o.status, 2) << c.message;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
  // No day: nothing to tally.
  testing::BatchOutcome o = runBatchJob({"--drive", sys.root(), "tally", "course"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("no day in the range had results (0 day archive(s)"), std::string::npos)
      << o.err;
}

TEST(TallyJob, TableJsonAndPageOfAGeneratedWorld) {
  TestSystem sys;
  sample::SampleOptions options;
  options.drive = sys.root();
  options.days = 4;
  options.racesPerDay = 3;
  options.method = sample::LzhMethod::kStored;
  sys.writeFile("\\TAVI\\KTIME.DAT", readHostFile(testing::sourcePath("data/KTIME.DAT")));
  sample::generateSample(options);
  // Both are host paths, outside the drive's own naming. The JSON file is read again at the very
  // end: the later runs send their JSON to "-" or are refused, so it still holds this first run's
  // jockeys.
  const std::string json = sys.root() + "/t.json", html = sys.root() + "/t.html";
  // The surface is given in the joined form with "=", the other options as separate words; the
  // heading checked below shows that the filter took effect.
  testing::BatchOutcome o = runBatchJob(
      {"--drive", sys.root(), "tally", "jockey", "--json", json, "--html", html, "--surface=turf"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("tally by jockey, turf: "), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\n計 "), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("on the sample's payouts"), std::string::npos) << o.out;
  const std::string page = readHostFile(html);
  EXPECT_NE(page.find("<table class=\"tally\">"), std::string::npos);
  EXPECT_NE(page.find("<th>計</th>"), std::string::npos);
  EXPECT_NE(page.find("written by the sample generator"), std::string::npos);
  EXPECT_NE(readHostFile(json).find("\"by\": \"jockey\""), std::string::npos);
  // "-" is standard output, which the JSON then has to itself.
  o = runBatchJob({"--drive", sys.root(), "tally", "course", "--json", "-"});
  ASSERT_EQ(o.status, 0) << o.err;
  // Testing the very start of the output, and not just searching in it, shows that no table line
  // came before the JSON. The table's heading must turn up on standard error instead.
  EXPECT_TRUE(o.out.starts_with("{\n  \"by\": \"course\"")) << o.out;
  EXPECT_NE(o.err.find("tally by course: "), std::string::npos) << o.err;
  // Two outputs cannot both have standard output to themselves, so the call is refused as a usage
  // error before anything is tallied.
  o = runBatchJob({"--drive", sys.root(), "tally", "jockey", "--csv", "-", "--json", "-"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("--csv and --json both name standard output (-)"), std::string::npos)
      << o.err;
  // A jockey is named as the sheet shows him ("小島武"), not by the jockey
  // file's raw field with its spaces and the short name after them.
  EXPECT_EQ(readHostFile(json).find("　"), std::string::npos);
}

}  // namespace
}  // namespace tavi
