/*
 * Exercises DriveLock on a test drive, with two locks in one process and with forked children that
 * hold or wait for the lock. Two DriveLock objects conflict even inside one process, because each
 * opens the lock file itself and flock ties a lock to the open file, not to the process. Pipes
 * order the processes, so no step depends on a sleep. The remaining cases check the refusals and
 * the message texts.
 */
#include "common/drive_lock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/run_error.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

TEST(DriveLock, ASecondHolderWaitsOrIsRefusedAndLearnsWhoHoldsIt) {
  TestSystem sys;
  DriveLock first(sys.drive), second(sys.drive);
  ASSERT_TRUE(first.acquire("predict 9505075", true));
  // Returns before the file is touched, so the note still reads "predict 9505075" below, not
  // "again".
  EXPECT_TRUE(first.acquire("again", false));  // held already: a no-op

  // Refused without waiting, it learns who holds the drive all the same.
  DriveLock::Holder seen;
  EXPECT_FALSE(second.acquire("results 9504308", false, [&](const auto& h) { seen = h; }));
  EXPECT_EQ(seen.pid, ::getpid());
  EXPECT_EQ(seen.what, "predict 9505075");
  EXPECT_FALSE(second.held());

  first.release();
  // Nobody is named who holds nothing.
  EXPECT_EQ(sys.readFile(kDriveLockPath), "");
  EXPECT_TRUE(second.acquire("results 9504308", false));
  EXPECT_TRUE(second.held());
  EXPECT_EQ(sys.readFile(kDriveLockPath), std::to_string(::getpid()) + " results 9504308\n");

  // The waiting process is told who holds the drive, then gets it. It
  // says it was told through a pipe: only then is the drive given back.
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  // The child inherits the descriptor of `second`, so its own `mine` must open the file anew to
  // compete for the lock. It leaves through _exit, which runs no destructors: its copy of `second`
  // would otherwise clear the note and unlock the parent's lock.
  pid_t child = ::fork();
  if (child == 0) {
    ::close(told[0]);
    DriveLock mine(sys.drive);
    bool right = false;
    mine.acquire("clean", true, [&](const DriveLock::Holder& h) {
      right = h.pid == ::getppid() && h.what == "results 9504308";
      const char c = 'x';
      if (::write(told[1], &c, 1) != 1) ::_exit(2);
    });
    ::_exit(right && mine.held() ? 0 : 1);
  }
  ::close(told[1]);
  // A child that is never told would wait for ever: a failure, not a hang.
  pollfd heard{told[0], POLLIN, 0};
  // A hang-up also makes poll return 1, so the read that follows tells a byte from a child that
  // ended early.
  EXPECT_EQ(::poll(&heard, 1, 30 * 1000), 1) << "the child was not told who holds the drive";
  char c;
  EXPECT_EQ(::read(told[0], &c, 1), 1);  // 0: the child ended without being told
  ::close(told[0]);
  second.release();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DriveLock, AKilledHolderLeavesTheDriveFree) {
  TestSystem sys;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    DriveLock mine(sys.drive);
    mine.acquire("predict 9505075", true);
    char c = 'x';
    // Sent only after acquire has returned, so the parent's first attempt meets a held lock.
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  DriveLock lock(sys.drive);
  EXPECT_FALSE(lock.acquire("results", false));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Waiting for the child first ensures that its descriptors are closed. This attempt reuses the
  // descriptor that the refused one left open.
  EXPECT_TRUE(lock.acquire("results", false));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(DriveLock, ALockThatCannotBeTakenIsAnErrorNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void(TestSystem&)> make;
  };
  const Case cases[] = {
      {"a link to nowhere",
       [](TestSystem& sys) {
         std::filesystem::create_symlink(sys.root() + "/nowhere", sys.hostPath(kDriveLockPath));
       }},
      {"a link to a file",
       [](TestSystem& sys) {
         sys.writeFile("\\ELSEWHERE", "");
         std::filesystem::create_symlink(sys.root() + "/ELSEWHERE", sys.hostPath(kDriveLockPath));
       }},
      {"a FIFO", [](TestSystem& sys) { ::mkfifo(sys.hostPath(kDriveLockPath).c_str(), 0644); }},
      {"a directory", [](TestSystem& sys) { sys.makeDirectory(kDriveLockPath); }},
      {"no \\TAVI", [](TestSystem& sys) { std::filesystem::remove_all(sys.hostPath("\\TAVI")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSystem sys;
    c.make(sys);
    DriveLock lock(sys.drive);
    try {
      // Even with `wait` true these cases must throw at once; the FIFO relies on O_NONBLOCK and
      // the fstat check.
      lock.acquire("history", true);
      ADD_FAILURE() << "taken";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), kErrPathFileAccess);
      EXPECT_EQ(e.context().rfind(std::string(kDriveLockPath) + ":", 0), 0u) << e.context();
    }
    EXPECT_FALSE(lock.held());
    // O_CREAT through the dangling link would have created this target; O_NOFOLLOW prevents it.
    EXPECT_FALSE(std::filesystem::exists(sys.root() + "/nowhere"));
  }
}

TEST(DriveLock, BusyTextNamesTheProcess) {
  EXPECT_EQ(driveBusyText({1234, "predict 9505075"}),
            "ドライブはプロセス 1234 (predict 9505075)が使用中です。終わるまで待ちます。");
  EXPECT_EQ(driveBusyText({}), "ドライブは他のプロセスが使用中です。終わるまで待ちます。");
}

}  // namespace
}  // namespace tavi
