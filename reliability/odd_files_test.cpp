// Files of the drive that are no regular files: a FIFO in the place of a
// table or an archive is refused at once with a message, by the real
// program, instead of waiting for ever for a writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/test_system.h"

namespace tavi::reliability {
namespace {

using Clock = std::chrono::steady_clock;
using testing::TestSystem;

// `finished` says that the program ended by itself within the limit, and `status` is its exit
// code. A program that died of a signal has `finished` true and `status` still -1, so a test needs
// to check both.
struct ProgramRun {
  bool finished = false;
  int status = -1;
  std::string err;
};

// Runs the program with `args`, killing it when it has not ended after
// `limit`.
ProgramRun runProgram(const std::vector<std::string>& args, std::chrono::seconds limit) {
  int err[2];
  if (::pipe(err) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err[1], 2);
    // `all` is filled before a pointer into it is taken, because a growing vector moves its
    // strings and would leave `argv` dangling. The first entry is the program's own path, as
    // argv[0] must be.
    std::vector<std::string> all = {TAVIRUNE_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(TAVIRUNE_PATH, argv.data());
    ::_exit(127);
  }
  ::close(err[1]);
  ::fcntl(err[0], F_SETFL, O_NONBLOCK);
  ProgramRun run;
  const auto deadline = Clock::now() + limit;
  int status = 0;
  char buffer[4096];
  for (;;) {
    ssize_t n;
    // The pipe is emptied on each round, since a program that fills it would block in its write
    // and look like one that hangs. The read end is non-blocking, so the loop stops as soon as
    // nothing is waiting.
    while ((n = ::read(err[0], buffer, sizeof buffer)) > 0)
      run.err.append(buffer, static_cast<std::size_t>(n));
    // With WNOHANG, waitpid returns 0 while the program still runs, and its process id once it has
    // ended and been reaped.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      run.finished = true;
      break;
    }
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The program may have written between the last read and its end, so the rest is fetched here,
  // or the end of the message could be lost.
  ssize_t n;
  while ((n = ::read(err[0], buffer, sizeof buffer)) > 0)
    run.err.append(buffer, static_cast<std::size_t>(n));
  ::close(err[0]);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(OddFiles, AFifoInThePlaceOfATableOrAnArchiveIsRefusedAtOnce) {
  struct Case {
    const char* fifo;  // below the drive's root
    std::vector<std::string> job;
  } cases[] = {
      {"TAVI/BABA.DAT", {"results", "9505075"}},       {"TAVI/BABA.DAT", {"predict", "9505075"}},
      {"TAVI/KTIME.DAT", {"predict", "9505075"}},      {"TAVI/KTIME.DAT", {"results", "9505075"}},
      {"JRA-VAN/9505075.LZH", {"predict", "9505075"}}, {"JRA-VAN/KISI.LZH", {"predict", "9505075"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fifo) + " " + c.job[0]);
    TestSystem sys;
    for (const char* archive : {"9505075.LZH", "KISI.LZH"})
      sys.writeFile(
          std::string("\\JRA-VAN\\") + archive,
          testing::readHostFile(testing::sourcePath(std::string("e2e/testdata/") + archive)));
    // The archives and KTIME.DAT are put in place as regular files first, so that the FIFO is the
    // one odd file of the case. The unlink below clears its name, because mkfifo fails on a name
    // that exists. Its result is ignored, as this test writes no BABA.DAT.
    sys.writeFile("\\TAVI\\KTIME.DAT",
                  testing::readHostFile(testing::sourcePath("e2e/testdata/KTIME.DAT")));
    std::string fifo = sys.root() + "/" + c.fifo;
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::vector<std::string> args = {"--drive", sys.root()};
    args.insert(args.end(), c.job.begin(), c.job.end());
    ProgramRun run = runProgram(args, std::chrono::seconds(5));
    ASSERT_TRUE(run.finished) << "still waiting after 5 seconds";
    // Exit code 1 is the program's own refusal. A failed exec would give 127 and a death by signal
    // -1.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("通常のファイルではありません"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace tavi::reliability
