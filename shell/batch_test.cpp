/*
 * Drives batch mode as a script would, with a list of command-line words, and checks the exit
 * status, both output streams and the files left on the drive. A test that needs a drive makes its
 * own TestSystem and names its root with --drive. Calls go through batch, except for the waiting
 * job of the lock test, which runs in a forked process so that the test can release the lock
 * meanwhile. filesUnder and changedFiles compare the whole drive before and after a job.
 */
#include "shell/batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/drive_lock.h"

#include "common/testing/test_system.h"
#include "shell/testing/run_batch.h"

namespace tavi {
namespace {

using testing::TestSystem;

using Outcome = testing::BatchOutcome;

// The words leave out the program name, which runBatch skips as argv[0]; the forked job in the
// lock test supplies it itself.
Outcome batch(std::vector<std::string> args) { return testing::runBatchJob(std::move(args)); }

TEST(Batch, IndexPrintsTheCalculatorsResult) {
  // The space before the number belongs to the expected output.
  EXPECT_EQ(batch({"index", "1345", "1348", "1200", "0"}).out, " 75.5\n");
  EXPECT_EQ(batch({"index", "1345", "x", "1200", "0"}).status, 2);
  EXPECT_EQ(batch({"index", "1345"}).status, 2);
}

TEST(Batch, ShowPrintsAShiftJisFileAsUtf8) {
  TestSystem sys;
  // The four Shift-JIS bytes are two characters. The output must have them in UTF-8 and each CR LF
  // as a bare line feed.
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", "\x8B\xA3\x94\x6E\r\nB\r\n");
  Outcome o = batch({"--drive", sys.root(), "show", "\\TAVI\\DATA\\H9505075.DAT"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "競馬\nB\n");
  // This fails while the job runs, hence 1; a fault found in parsing the command line would give
  // 2.
  EXPECT_EQ(batch({"--drive", sys.root(), "show", "\\TAVI\\..\\x"}).status, 1);
  // A name alone is a file of the data directory, as bets takes it.
  for (const char* name : {"H9505075", "H9505075.DAT", "h9505075.dat"})
    EXPECT_EQ(batch({"--drive", sys.root(), "show", name}).out, "競馬\nB\n") << name;
  Outcome missing = batch({"--drive", sys.root(), "show", "H9505076"});
  EXPECT_EQ(missing.status, 1);
  // The message names the file as it was typed, without directory or extension.
  EXPECT_NE(missing.err.find("(H9505076)"), std::string::npos) << missing.err;
}

// runBatch looks up the word after a job's last argument as the next job. In "predict 9505075
// 9505076" the second code is no job's name, and the message adds how many arguments the job
// before it takes; "frobnicate" has no job before it and gets no such addition. In "clean predict"
// the second word is a job, so the complaint is about its missing code.
TEST(Batch, AWordAfterAJobsArgumentsIsAnUnknownJob) {
  TestSystem sys;
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"predict", "9505075", "9505076"},
       "tavirune: unknown job 9505076 (predict takes 1 argument(s))\n"},
      {{"clean", "now"}, "tavirune: unknown job now (clean takes 0 argument(s))\n"},
      {{"frobnicate"}, "tavirune: unknown job frobnicate\n"},
      {{"clean", "predict"}, "tavirune: predict takes 1 argument(s)\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--drive", sys.root()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome o = batch(args);
    EXPECT_EQ(o.status, 2) << c.message;
    // Just the first line is compared, since a usage text follows it. If there were no line end,
    // npos + 1 would wrap to 0 and the empty text would fail the comparison.
    EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1), c.message);
  }
}

// Two forms of message are covered. An error that already begins with the job's name, such as
// "predict takes 1 argument(s)", is printed as it is; others get the name put before them, as in
// "index: not a number: a".
TEST(Batch, AUsageErrorSaysWhatIsWrongAndTheJobsUsage) {
  TestSystem sys;
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"predict"}, "tavirune: predict takes 1 argument(s)\nusage: tavirune predict CODE\n"},
      {{"index", "a", "1348", "1200", "0"},
       "tavirune: index: not a number: a\n"
       "usage: tavirune index STANDARD TIME DISTANCE CORRECTION\n"},
      {{"payouts", "check"},
       "tavirune: payouts check takes 1 argument(s)\nusage: tavirune payouts check FILE\n"},
      // An empty word (a script's unset variable) names no code or file.
      {{"predict", ""}, "tavirune: predict: an empty argument\nusage: tavirune predict CODE\n"},
      {{"database", "", "--to", "95"},
       "tavirune: database: an empty argument\n"
       "usage: tavirune database FILE [--from CODE] [--to CODE]\n"},
      // A database is a file: standard output cannot hold one.
      {{"database", "-"},
       "tavirune: database: a database cannot be standard output (-): name a file\n"
       "usage: tavirune database FILE [--from CODE] [--to CODE]\n"},
      // The first word of a job of two words alone, or with another second word.
      {{"payouts"}, "tavirune: unknown job payouts\nusage: tavirune payouts check FILE\n"},
      {{"payouts", "list", "x.CSV"},
       "tavirune: unknown job payouts list\nusage: tavirune payouts check FILE\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--drive", sys.root()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome o = batch(args);
    EXPECT_EQ(o.status, 2) << c.err;
    // The whole of standard error is compared, so the usage shown must be that of the one job and
    // not the list of all jobs.
    EXPECT_EQ(o.err, c.err);
  }
  // --drive without a directory is no drive: neither the menu nor a job starts.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--drive"}, {"--drive="}, {"--drive=", "clean"}, {"clean", "--drive"}}) {
    // The option is checked while the words are still being collected. Otherwise "--drive" alone
    // would leave no words and start the menu, and "clean --drive" would clean the default drive.
    Outcome o = batch(args);
    EXPECT_EQ(o.status, 2) << args[0];
    EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1), "tavirune: --drive needs a directory\n");
  }
}

TEST(Batch, ARunTimeErrorPrintsItsNumberAndMessageAndFails) {
  TestSystem sys;
  // The sheet was never written, so the job starts and then fails with error 53.
  Outcome o = batch({"--drive", sys.root(), "bets", "H9505075"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("実行時エラー 53: ファイルが見つかりません"), std::string::npos) << o.err;
  // A drive directory that does not exist is found before any job starts, so it counts as a usage
  // error (2) and not as a failed job (1).
  EXPECT_EQ(batch({"--drive", sys.root() + "/missing", "bets", "H1"}).status, 2);
  EXPECT_EQ(batch({"--drive", sys.root(), "frobnicate"}).status, 2);
}

TEST(Batch, BetsRefusesTheNameOfABettingFile) {
  TestSystem sys;
  const std::string bets = "----\r\nheader\r\n----\r\n 5R   7  3- 7\r\n----\r\n";
  // The file is there, so the refusal must come from its name and cannot be a missing-file error.
  sys.writeFile("\\TAVI\\DATA\\K9505075.DAT", bets);
  Outcome o = batch({"--drive", sys.root(), "bets", "K9505075"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "tavirune: K9505075 は買い目ファイルです。予想紙の名前を入力して下さい。\n");
  EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\K9505075.DAT"), bets);
}

TEST(Batch, StandardTimesTakesTheRestOfTheLineAsItsOptions) {
  TestSystem sys;
  // Words beginning with "-" are unknown options to runBatch only before the first job name; after
  // it they are passed on to the job. Status 1 and the "from 9504" in the message show that the
  // job accepted them and ran.
  Outcome none =
      batch({"--drive", sys.root(), "standard-times", "--from", "9504", "--min-races", "2"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("standard-times: no results in \\JRA-VAN\\ from 9504 to the last day"),
            std::string::npos)
      << none.err;
  // A bad option is a usage error; a later job's name is no option of it.
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"--min-races", "0"}, {"--min-races"}, {"--to"}, {"--fast"}, {"clean"}}) {
    // The insertion puts three words in front, so bad[3] in the failure message is the first word
    // after the job's name.
    bad.insert(bad.begin(), {"--drive", sys.root(), "standard-times"});
    EXPECT_EQ(batch(bad).status, 2) << bad[3];
  }
}

TEST(Batch, CleanEmptiesTheWorkDirectoryWithoutAsking) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA.DAT", "x");
  EXPECT_EQ(batch({"--drive", sys.root(), "clean"}).status, 0);
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
  // The test does not write this file itself: TestSystem provides it. It lies outside the work
  // directory, so clean must leave it.
  EXPECT_TRUE(sys.exists("\\TAVI\\KTIME.DAT"));
}

TEST(Batch, CleanThatCouldNotDeleteFails) {
  TestSystem sys;
  sys.remove("\\TAVI\\WORK");
  // A plain file where the work directory should be makes the deletion fail, and the job must
  // report that instead of ending with 0.
  sys.writeFile("\\TAVI\\WORK", "not a directory");
  Outcome o = batch({"--drive", sys.root(), "clean"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("実行時エラー 76"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("\\TAVI\\WORK"), std::string::npos) << o.err;
}

TEST(Batch, VerboseShowsEveryLineOfTheJob) {
  TestSystem sys;
  sys.writeFile("\\JRA-VAN\\9505075.LZH",
                testing::readHostFile(testing::sourcePath("import/testdata/9505075.LZH")));
  // No jockey archive: the job fails after the day's archive was unpacked
  // and its screen cleared by the later stages.
  Outcome o = batch({"--drive", sys.root(), "--verbose", "predict", "9505075"});
  EXPECT_EQ(o.status, 1);
  // This line was shown before later stages cleared the screen, so finding it proves that lines
  // are printed as they appear; a print of the last screen would lack it.
  EXPECT_NE(o.err.find("| 展開しました - JRA#UMAJ.DAT"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("  騎手情報を変換中です。"), std::string::npos) << o.err;
}

TEST(Batch, JobsInOneCallRunInOrderUntilOneFails) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA.DAT", "x");
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", "B\r\n");
  // A usage error anywhere is found before any job runs.
  EXPECT_EQ(batch({"--drive", sys.root(), "clean", "predict"}).status, 2);
  // The fault is in the second job's arguments. Had clean run before they were parsed, the work
  // file checked next would be gone.
  EXPECT_EQ(batch({"--drive", sys.root(), "clean", "index", "1", "x", "1", "0"}).status, 2);
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));

  // Four jobs: show prints B, clean empties the work directory, bets fails because its sheet does
  // not exist, and the last show is never reached.
  Outcome o = batch({"--drive", sys.root(), "show", "\\TAVI\\DATA\\H9505075.DAT", "clean", "bets",
                     "H9505076", "show", "\\TAVI\\DATA\\H9505075.DAT"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "B\n");  // the second show did not run
  // A failure stops the jobs after it but does not undo those before it, so the result of clean
  // stays.
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
}

TEST(Batch, AJobWaitsForTheDrivesLockOrWithNoWaitFailsAtOnce) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA.DAT", "x");
  DriveLock other(sys.drive);
  // The text given here is what other processes are told about the holder; both messages checked
  // below must quote it.
  ASSERT_TRUE(other.acquire("predict 9505075", true));

  Outcome refused = batch({"--drive", sys.root(), "--no-wait", "clean"});
  EXPECT_EQ(refused.status, kExitDriveBusy);
  // The refusal names the holder's job first and, after --no-wait, the job that was turned away.
  EXPECT_NE(refused.err.find("(predict 9505075)が使用中です (--no-wait): clean"), std::string::npos)
      << refused.err;
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
  // Neither the calculator nor show needs the lock.
  EXPECT_EQ(batch({"--no-wait", "index", "1345", "1348", "1200", "0"}).status, 0);

  // A job that waits says so on its standard error, here a pipe: once it
  // has, the drive is given back, and the job runs.
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(err[0]);
    const int null = ::open("/dev/null", O_WRONLY);
    // The child's standard error goes into the pipe and its standard output is thrown away. Status
    // 100 for a failed setup differs from the 0 to 3 of runBatch, so the two cannot be confused.
    if (::dup2(err[1], 2) < 0 || null < 0 || ::dup2(null, 1) < 0) ::_exit(100);
    std::vector<std::string> args = {"tavirune", "--drive", sys.root(), "clean"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must therefore stay alive and unchanged
    // until runBatch returns.
    for (std::string& a : args) argv.push_back(a.data());
    ::_exit(runBatch(static_cast<int>(argv.size()), argv.data()));
  }
  ::close(err[1]);
  std::string said;
  // Collects the child's messages in said. With false it stops as soon as the busy message is
  // there; with true it reads on until the pipe ends, which needs the parent's own write end to be
  // closed first.
  auto hear = [&](bool untilEnd) {
    char bytes[512];
    while (untilEnd || said.find("が使用中です") == std::string::npos) {
      // A job that never says it waits would wait for ever: a failure.
      pollfd readable{err[0], POLLIN, 0};
      if (::poll(&readable, 1, 30 * 1000) != 1) return false;
      const ssize_t n = ::read(err[0], bytes, sizeof bytes);
      // The end of the pipe is the wanted result when reading to the end, but a failure while the
      // busy message is still awaited.
      if (n <= 0) return untilEnd;
      said.append(bytes, static_cast<std::size_t>(n));
    }
    return true;
  };
  // The release must come after the message is heard. Given back earlier, the lock could be free
  // when the child asks for it, and the child would never say that it waits.
  EXPECT_TRUE(hear(false)) << said;
  other.release();
  // Reading to the end before waitpid keeps the child from blocking on a full pipe while the
  // parent waits for it to exit.
  EXPECT_TRUE(hear(true)) << said;
  ::close(err[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  // The holder named is this test's own process, since the lock was acquired in the parent.
  EXPECT_NE(said.find("プロセス " + std::to_string(::getpid()) + " (predict 9505075)"),
            std::string::npos)
      << said;
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
  // The job gave the lock back.
  EXPECT_TRUE(other.acquire("predict 9505075", false));
}

TEST(Batch, NoJobRunsWithoutTheLockAndADryRunWritesNoLockFile) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA.DAT", "x");
  // A link to a file that does not exist stands in the lock file's place. Simply opening it for
  // creation would make the target, so the check for "nowhere" below shows that the link was not
  // followed.
  std::filesystem::create_symlink(sys.root() + "/nowhere", sys.hostPath(kDriveLockPath));
  Outcome o = batch({"--drive", sys.root(), "clean"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("実行時エラー 75"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("\\TAVI\\TAVIRUNE.LCK"), std::string::npos) << o.err;
  // The work file survives because a lock that cannot be taken ends the job before clean deletes
  // anything.
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
  EXPECT_FALSE(std::filesystem::exists(sys.root() + "/nowhere"));

  // A dry run takes no lock: it writes nothing at all.
  sys.remove(kDriveLockPath);
  sys.writeFile("\\JRA-VAN\\9505075.LZH",
                testing::readHostFile(testing::sourcePath("import/testdata/9505075.LZH")));
  // runCall asks the job's onlyReads about the parsed arguments and skips the lock when it says
  // yes, so --dry-run decides this and not the job's name.
  o = batch({"--drive", sys.root(), "history", "--dry-run"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("9505075: "), std::string::npos) << o.out;
  EXPECT_FALSE(std::filesystem::exists(sys.hostPath(kDriveLockPath)));
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\UMA.DAT"), "x");
}

// Every file under `root`, with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& root) {
  std::map<std::string, std::string> files;
  // Directories are listed too, with empty contents, so a job that makes or removes an empty
  // directory is noticed.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    files[e.path().string()] = e.is_regular_file() ? testing::readHostFile(e.path().string()) : "";
  return files;
}

// The paths made, changed or removed between two listings of filesUnder.
std::vector<std::string> changedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
  // The first loop finds paths that are new or hold other bytes; the second finds those that are
  // gone, which a walk over the later listing alone would miss.
  std::vector<std::string> changed;
  for (const auto& [path, bytes] : after)
    if (auto it = before.find(path); it == before.end() || it->second != bytes)
      changed.push_back(path);
  for (const auto& entry : before)
    if (!after.contains(entry.first)) changed.push_back(entry.first);
  return changed;
}

// No output a job is told to write is one of the drive's own files, by any
// name: the job fails with error 75 and writes nothing.
TEST(Batch, NoOutputNamedIsOneOfTheDrivesFiles) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\BABA.DAT", "");
  // The files hold distinct, recognisable bytes, so a job that overwrites or empties one shows up
  // in the comparison.
  sys.writeFile("\\TAVI\\MODEL.DAT", "model");
  sys.writeFile("\\TAVI\\MODEL.BAK", "earlier model");
  sys.writeFile("\\TAVI\\DATA\\P9505075.CSV", "probabilities");
  sys.writeFile("\\TAVI\\PAYOUT\\9505075.CSV", "payouts typed by hand");
  sys.writeFile("\\JRA-VAN\\9505075.LZH",
                testing::readHostFile(testing::sourcePath("import/testdata/9505075.LZH")));
  const std::string d = sys.root();
  // The names come in several forms: files that exist, files that do not exist yet but bear a name
  // of the drive's own, a name in lower case, and a path that goes through "..". A plain
  // comparison of path texts would not catch them all.
  const std::vector<std::string> cases[] = {
      {"database", d + "/TAVI/BABA.DAT"},
      {"database", d + "/TAVI/TAVIRUNE.LCK"},  // held by the job itself
      {"database", d + "/TAVI/DATA/H9912319.DAT"},
      {"database", d + "/TAVI/DATA/p9505075.csv"},
      {"history", "--predict", "--database", d + "/TAVI/BABA.DAT"},
      {"history", "--dry-run", "--database", d + "/TAVI/WORK/X"},
      {"evaluate", "--csv", d + "/TAVI/MODEL.DAT"},
      {"evaluate", "--json", d + "/TAVI/PAYOUT/../PAYOUT/9505075.csv"},
      {"evaluate", "--html", d + "/TAVI/DATA/C9505075.CSV"},
      {"standard-times", "--out", d + "/TAVI/MODEL.BAK"},
      {"report", "H9505075", "--out", d + "/TAVI/DATA/P9505075.CSV"},
  };
  // The listing is taken once, before the first case, so each job is held against the untouched
  // drive.
  const std::map<std::string, std::string> before = filesUnder(d);
  for (const std::vector<std::string>& c : cases) {
    // With --no-wait, a lock left held by an earlier case would give status 3 at once instead of a
    // test that hangs.
    std::vector<std::string> args = {"--drive", d, "--no-wait"};
    args.insert(args.end(), c.begin(), c.end());
    Outcome o = batch(args);
    EXPECT_EQ(o.status, 1) << c.back() << o.err;
    EXPECT_NE(o.err.find("実行時エラー 75"), std::string::npos) << o.err;
    std::map<std::string, std::string> after = filesUnder(d);
    // The lock file is not in the earlier listing and would otherwise be reported as a change.
    after.erase(sys.hostPath(kDriveLockPath));  // made by the first job
    EXPECT_EQ(changedFiles(before, after), std::vector<std::string>{}) << c.back();
  }
}

}  // namespace
}  // namespace tavi
