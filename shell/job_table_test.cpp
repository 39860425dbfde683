/*
 * Checks the job table from the outside: most tests build a command line, run it through the batch
 * entry point and look at the exit status and the captured output, while one calls findJob and
 * parseJobCall directly. Two tests walk jobTable() itself, so a job added to the table is covered
 * at once, but the first of them also needs a sample call in exampleCalls(). Drives are temporary
 * TestSystem trees, and a file system that refuses every change stands in for a read-only mount.
 */
#include "shell/job_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "common/testing/test_system.h"
#include "shell/batch.h"
#include "shell/testing/run_batch.h"

namespace tavi {
namespace {

using testing::runBatchJob;
using testing::TestSystem;

// A drive that can be read but not changed, as a read-only mount is (root
// may write where the permissions say no, so the refusal is the file
// system's own).
class ReadOnlyFileSystem : public RealFileSystem {
 public:
  // Each changing operation reports EROFS as its returned error number and touches nothing;
  // reading is inherited from RealFileSystem and works as usual. An operation that changes the
  // drive and is not overridden here would still reach the disk.
  int writeNewFile(const std::string&, const std::string&, bool, bool) override { return EROFS; }
  int writeAt(const std::string&, uint64_t, const std::string&) override { return EROFS; }
  int truncateFile(const std::string&, uint64_t) override { return EROFS; }
  int renameFile(const std::string&, const std::string&) override { return EROFS; }
  int removeFile(const std::string&) override { return EROFS; }
  int makeDirectory(const std::string&) override { return EROFS; }
  int writeNewShared(const std::string&, std::shared_ptr<const std::string>, bool, bool) override {
    return EROFS;
  }
};

// `args` is taken by value because runBatch wants a mutable argv: the program name is put in front
// and the pointers refer to this copy.
testing::BatchOutcome runOn(FileSystem* fs, std::vector<std::string> args) {
  args.insert(args.begin(), "tavirune");
  std::vector<char*> argv;
  // The pointers are taken only after the insert above, which may move the strings; `args` must
  // not change again until runBatch has returned.
  for (std::string& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int status = runBatch(static_cast<int>(argv.size()), argv.data(), fs);
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  return {status, out, err};
}

// A call of every job of the table, as a user would first try it.
const std::map<std::string, std::vector<std::string>>& exampleCalls() {
  // Keyed by the job's full name as the table spells it, with the space of a two-word name; the
  // value holds only what follows the name.
  static const std::map<std::string, std::vector<std::string>> calls = {
      {"predict", {"9505075"}},
      {"bets", {"H9505075"}},
      {"results", {"9505075"}},
      {"index", {"1345", "1348", "1200", "0"}},
      {"clean", {}},
      {"show", {"H9505075"}},
      {"history", {"--predict"}},
      {"database", {"history.db"}},
      {"evaluate", {"--csv", "e.csv"}},
      {"tally", {"jockey", "--json", "t.json"}},
      {"report", {"--index"}},
      {"standard-times", {"--install"}},
      {"fit", {}},
      {"payouts check", {"9505075.CSV"}},
      {"marks check", {"9505075.CSV"}},
      {"tickets check", {"9505075.CSV"}},
      {"odds check", {"9505075.CSV"}},
  };
  return calls;
}

// Every job, on drives that lack what it needs, ends with an exit status
// (with a message when it fails): never by an exception or a signal.
TEST(JobTable, EveryJobEndsWithAStatusAndAMessageOnABareDrive) {
  for (const Job& job : jobTable()) {
    auto example = exampleCalls().find(std::string(job.name));
    // A job without a sample call ends the whole test here, so the jobs after it in the table are
    // not tried.
    ASSERT_NE(example, exampleCalls().end()) << job.name << " needs an example call here";
    struct Drive {
      const char* what;
      bool tree;
      bool readOnly;
    };
    // The read-only drive has a tree too, so it also lacks \JRA-VAN and differs from the second
    // only in refusing changes.
    for (const Drive& kind : {Drive{"an empty directory", false, false},
                              Drive{"a drive without \\JRA-VAN\\", true, false},
                              Drive{"a read-only drive", true, true}}) {
      // A new tree for each job and drive, so that nothing one job wrote can help or hinder the
      // next. The files are prepared through `sys`, not through the read-only file system, which
      // would refuse them.
      TestSystem sys(kind.tree);
      if (kind.tree) {
        sys.remove("\\JRA-VAN");
        sys.writeFile("\\TAVI\\WORK\\UMA.DAT", "x");
      }
      ReadOnlyFileSystem readOnly;
      std::vector<std::string> args = {"--drive", sys.root()};
      std::string name(job.name);
      // Splits a two-word name into separate arguments, as a shell would: "payouts check" has its
      // space at 7, so "payouts" is pushed and 8 characters are erased; "check" has no space,
      // which ends the loop, and is pushed after it.
      for (std::size_t at = 0; (at = name.find(' ')) != std::string::npos;) {
        args.push_back(name.substr(0, at));
        name.erase(0, at + 1);
      }
      args.push_back(name);
      args.insert(args.end(), example->second.begin(), example->second.end());
      testing::BatchOutcome o = runOn(kind.readOnly ? &readOnly : nullptr, args);
      EXPECT_TRUE(o.status >= 0 && o.status <= 3) << job.name << " on " << kind.what;
      if (o.status != 0) {
        EXPECT_NE(o.err.find("tavirune: "), std::string::npos)
            << job.name << " on " << kind.what << ": " << o.err;
      }
    }
  }
}

TEST(JobTable, OptionsTakeTheirValueEitherWay) {
  const Job* evaluate = nullptr;
  int nameWords = 0;
  const std::vector<std::string> line = {"evaluate", "--from=9504", "--to", "9505", "--csv=a.csv"};
  evaluate = findJob(line, 0, &nameWords);
  ASSERT_NE(evaluate, nullptr);
  JobArgs args;
  std::string error;
  // Parsing starts at 1, after the job's name. The result counts command-line words, not options:
  // --from=9504 and --csv=a.csv are one each, --to 9505 is two, which makes 4.
  EXPECT_EQ(parseJobCall(*evaluate, line, 1, &args, &error), 4) << error;
  EXPECT_EQ(args.value("--from"), "9504");
  EXPECT_EQ(args.value("--to"), "9505");
  EXPECT_EQ(args.value("--csv"), "a.csv");
  EXPECT_FALSE(args.has("--json"));
}

TEST(JobTable, AUsageErrorNamesTheJobAndWhatIsWrongAndExitsTwo) {
  TestSystem sys;
  // Each message is the whole first line of standard error. The pair 0001 and 9912 pins down that
  // bounds are not ordered as plain numbers: 0001 counts as the later one, while 9511 and 9510
  // compare as they look.
  const struct {
    std::vector<std::string> call;
    const char* message;
  } cases[] = {
      {{"evaluate", "--bogus"}, "tavirune: evaluate: unknown option --bogus\n"},
      {{"evaluate", "--csv"}, "tavirune: evaluate: --csv needs a value\n"},
      {{"evaluate", "--csv="}, "tavirune: evaluate: --csv needs a value\n"},
      {{"history", "--from", "9x"},
       "tavirune: history: not a meeting code or its first digits: 9x\n"},
      {{"standard-times", "--from=9x"},
       "tavirune: standard-times: not a meeting code or its first digits: 9x\n"},
      {{"standard-times", "--min-races", "0"},
       "tavirune: standard-times: --min-races takes a whole number from 1 to 9999: 0\n"},
      {{"history", "--threads", "10000"},
       "tavirune: history: --threads takes a whole number from 1 to 9999: 10000\n"},
      {{"history", "--sync-days=-1"},
       "tavirune: history: --sync-days takes a whole number from 1 to 9999: -1\n"},
      {{"history", "--predict=yes"}, "tavirune: history: --predict takes no value\n"},
      {{"evaluate", "--from", "9505", "9506"}, "tavirune: evaluate: unexpected argument 9506\n"},
      {{"evaluate", "--to", "9505", "--to", "9506"}, "tavirune: evaluate: --to is given twice\n"},
      {{"fit", "--from", "9511", "--to", "9510"},
       "tavirune: fit: --from 9511 comes after --to 9510\n"},
      {{"history", "--from=0001", "--to=9912"},
       "tavirune: history: --from 0001 comes after --to 9912\n"},
      {{"evaluate", "--json", "e.out", "--html=e.out"},
       "tavirune: evaluate: --json and --html name the same file e.out\n"},
      {{"report"}, "tavirune: report: give a sheet or --index\n"},
      {{"database"}, "tavirune: database: missing argument\n"},
      {{"report", "--index", "--out", "a.html"},
       "tavirune: report: --out names the page of one sheet\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--drive", sys.root()};
    args.insert(args.end(), c.call.begin(), c.call.end());
    testing::BatchOutcome o = runBatchJob(args);
    EXPECT_EQ(o.status, 2) << c.message;
    // Compares up to and including the first line break. Without one, find gives npos, npos + 1
    // wraps to 0 and the empty text fails the comparison.
    EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1), c.message);
    EXPECT_NE(o.err.find("usage: tavirune " + c.call[0]), std::string::npos) << o.err;
  }
}

TEST(JobTable, HelpListsEveryJob) {
  testing::BatchOutcome o = runBatchJob({"--help"});
  EXPECT_EQ(o.status, 0);
  for (const Job& job : jobTable())
    EXPECT_NE(o.out.find("  " + std::string(job.name)), std::string::npos) << job.name;
}

}  // namespace
}  // namespace tavi
