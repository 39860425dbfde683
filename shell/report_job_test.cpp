/*
 * Runs the report job through batch mode on throwaway drives and checks exit statuses, printed
 * paths and the files left behind, then calls writeIndexPages directly on a file system that stops
 * at a chosen change. Status 2 stands for a call refused for its arguments and 1 for a job that
 * failed while running. The sheets are the smallest the report accepts here: a header between two
 * rules of 76 characters, with no races.
 */
#include "shell/report_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/paths.h"
#include "common/run_error.h"
#include "common/task_pool.h"
#include "common/testing/killed_file_system.h"
#include "common/testing/test_system.h"
#include "shell/testing/run_batch.h"

namespace tavi {
namespace {

using testing::runBatchJob;
using testing::TestSystem;

// The steps share one drive and depend on their order: the missing-sheet run must come before the
// sheet is written, and the run to standard output is compared with the page that the first
// successful run left on the drive.
TEST(ReportJob, UsageErrorsAMissingSheetAndThePathsWritten) {
  TestSystem sys;
  for (std::vector<std::string> call : {std::vector<std::string>{"report"},
                                        {"report", "--index", "--out", "x.html"},
                                        {"report", "H9505075", "H9505063"},
                                        {"report", "H9505075", "--out"},
                                        {"report", "--bogus"}}) {
    // The drive option goes in front of the job's name. No sheet exists yet, so a call that
    // slipped past the argument checks would end in 1, as the next run does, and not in 2.
    call.insert(call.begin(), {"--drive", sys.root()});
    EXPECT_EQ(runBatchJob(call).status, 2) << call.back();
  }
  testing::BatchOutcome missing = runBatchJob({"--drive", sys.root(), "report", "H9505075"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("53"), std::string::npos) << missing.err;

  sys.writeFile(sheetPath("H9505075"),
                std::string(76, '=') + "\r\nheader\r\n" + std::string(76, '-') + "\r\n");
  testing::BatchOutcome o = runBatchJob({"--drive", sys.root(), "report", "H9505075"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, sys.hostPath("\\TAVI\\DATA\\H9505075.html") + "\n");
  const std::string out = sys.root() + "/page.html";
  o = runBatchJob({"--drive", sys.root(), "report", "H9505075", "--out", out});
  EXPECT_EQ(o.out, out + "\n");
  EXPECT_TRUE(std::filesystem::exists(out));
  // The exact file named, never one of the drive's own.
  sys.writeFile("\\notes.txt", "notes");
  o = runBatchJob(
      {"--drive", sys.root(), "report", "H9505075", "--out", sys.root() + "/NOTES.TXT"});
  EXPECT_EQ(o.out, sys.root() + "/NOTES.TXT\n");
  EXPECT_EQ(sys.readFile("\\notes.txt"), "notes");
  // The sheet itself is given as the output. The run must fail and leave the sheet's bytes as they
  // were, so they are kept here to compare.
  const std::string sheet = sys.readFile(sheetPath("H9505075"));
  o = runBatchJob(
      {"--drive", sys.root(), "report", "H9505075", "--out", sys.hostPath(sheetPath("H9505075"))});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("75"), std::string::npos) << o.err;
  EXPECT_EQ(sys.readFile(sheetPath("H9505075")), sheet);
  // The day's meeting code names its sheet; "-" is standard output, where
  // the page goes alone.
  o = runBatchJob({"--drive", sys.root(), "report", "9505075", "--out", "-"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, testing::readHostFile(sys.hostPath("\\TAVI\\DATA\\H9505075.html")));
  // A "-" taken for a file name would leave a file of that name in the working directory.
  EXPECT_FALSE(std::filesystem::exists("-"));
  o = runBatchJob({"--drive", sys.root(), "report", "--index"});
  EXPECT_EQ(o.status, 0) << o.err;
  // The index page comes last in the list, after the sheets' pages. The pages written elsewhere
  // with --out are not part of it.
  EXPECT_EQ(o.out, sys.hostPath("\\TAVI\\DATA\\H9505075.html") + "\n" +
                       sys.hostPath("\\TAVI\\DATA\\INDEX.html") + "\n");
}

TEST(ReportJob, TakesTheNameWithItsExtensionRefusesABettingFileAndNamesWhatFailed) {
  TestSystem sys;
  const std::string sheet = std::string(76, '=') + "\r\nheader\r\n" + std::string(76, '-') + "\r\n";
  sys.writeFile(sheetPath("H9505075"), sheet);
  // The betting file really is on the drive, so the refusal below is about the kind of file and
  // not about a missing one.
  sys.writeFile(bettingPath("H9505075"), " 1R m 11\r\n");

  testing::BatchOutcome o = runBatchJob({"--drive", sys.root(), "report", "H9505075.DAT"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, sys.hostPath("\\TAVI\\DATA\\H9505075.html") + "\n");

  o = runBatchJob({"--drive", sys.root(), "report", "K9505075"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("K9505075 は買い目ファイルです"), std::string::npos) << o.err;
  EXPECT_FALSE(sys.exists("\\TAVI\\DATA\\K9505075.html"));

  // The cause and the whole path, not only the file's name.
  const std::string out = sys.root() + "/nonexistent/a.html";
  o = runBatchJob({"--drive", sys.root(), "report", "H9505075", "--out", out});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("パスが見つかりません (" + out + ")"), std::string::npos) << o.err;
}

// Killed at every change it makes to the disk, report --index leaves each
// page its old version or its new one whole; on one thread or several the
// pages are the same bytes.
TEST(ReportJob, EveryPageIsOldOrNewWholeWhereverTheIndexIsKilled) {
  const std::string sheet = std::string(76, '=') + "\r\nheader\r\n" + std::string(76, '-') + "\r\n";
  const std::vector<std::string> pages = {
      "\\TAVI\\DATA\\H9505075.html", "\\TAVI\\DATA\\H9505086.html", "\\TAVI\\DATA\\INDEX.html"};
  // Gives every run the same start: two sheets and an old text for each of the three pages. The
  // old text holds the page's own path, so a page that received another's content would not pass
  // for old.
  auto prepare = [&](TestSystem& sys) {
    sys.writeFile(sheetPath("H9505075"), sheet);
    sys.writeFile(sheetPath("H9505086"), sheet);
    for (const std::string& page : pages) sys.writeFile(page, "old " + page);
  };
  // The reference bytes come from an undisturbed run without workers. The runs below use three, so
  // comparing with these also shows that the number of threads does not change a page.
  std::vector<std::string> fresh;
  {
    TestSystem sys;
    prepare(sys);
    writeIndexPages(sys.drive, kNoWorkers);
    for (const std::string& page : pages) fresh.push_back(sys.readFile(page));
  }
  // The kill point moves one change further each round, 1, 2, 3 and so on, each on a newly
  // prepared drive. The loop has no fixed end: it stops at the first round that finishes before
  // its kill point is reached, by which time every earlier change has been tried.
  for (int killAt = 1;; ++killAt) {
    SCOPED_TRACE(killAt);
    TestSystem sys;
    prepare(sys);
    RealFileSystem real;
    testing::KilledFileSystem killed(real, killAt);
    const Drive drive(killed, sys.root());
    bool threw = false;
    try {
      writeIndexPages(drive, 3);
    } catch (const RunError&) {
      threw = true;
    }
    // A stopped run must report the failure by throwing, and a run that was not stopped must not
    // throw.
    EXPECT_EQ(threw, killed.killed());
    for (std::size_t k = 0; k < pages.size(); ++k) {
      const std::string now = sys.readFile(pages[k]);
      // After a kill, a page equal to the new bytes is accepted as it is and anything else must be
      // exactly the old text, so a half-written page fails. Without a kill the old text is no
      // longer accepted: all three pages must be new.
      if (now != fresh[k] || !killed.killed()) {
        EXPECT_EQ(now, killed.killed() ? "old " + pages[k] : fresh[k]);
      }
    }
    if (!killed.killed()) break;
  }
}

}  // namespace
}  // namespace tavi
