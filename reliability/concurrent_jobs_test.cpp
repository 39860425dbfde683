// Two real batch jobs started at the same moment on one drive, many times
// over: the drive's files always equal those of one of the two orders in
// which the jobs could have run one after the other, and both jobs succeed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/drive_lock.h"
#include "common/testing/test_system.h"
#include "reliability/reliability_support.h"

namespace tavi::reliability {
namespace {

namespace fs = std::filesystem;
using testing::TestSystem;
using Job = std::vector<std::string>;
using Snapshot = std::map<std::string, std::string>;

void installDay(TestSystem& sys) {
  for (const char* archive : {"9505075.LZH", "9504233.LZH", "KISI.LZH"})
    sys.writeFile(
        std::string("\\JRA-VAN\\") + archive,
        testing::readHostFile(testing::sourcePath(std::string("e2e/testdata/") + archive)));
  sys.writeFile("\\TAVI\\KTIME.DAT",
                testing::readHostFile(testing::sourcePath("e2e/testdata/KTIME.DAT")));
}

// Every file of the drive with its bytes, but the lock file (it names the
// last holder's process).
Snapshot snapshot(const std::string& root) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), root).string();
    if (name == "TAVI/TAVIRUNE.LCK") continue;
    files[name] = testing::readHostFile(entry.path().string());
  }
  return files;
}

int exitStatus(pid_t pid) {
  const int status = waitForProgram(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The drive after `first` and then `second`, one after the other.
Snapshot oneAfterTheOther(const Job& first, const Job& second) {
  TestSystem sys;
  installDay(sys);
  int gate[2];
  EXPECT_EQ(::pipe(gate), 0);
  ::close(gate[1]);
  gate[1] = -1;
  EXPECT_EQ(exitStatus(startProgram(sys.root(), first, gate)), 0);
  EXPECT_EQ(exitStatus(startProgram(sys.root(), second, gate)), 0);
  ::close(gate[0]);
  return snapshot(sys.root());
}

TEST(ConcurrentJobs, TwoJobsAtOnceGiveTheFilesOfOneOrderOrTheOther) {
  const std::vector<std::pair<Job, Job>> pairs = {
      {{"predict", "9505075"}, {"results", "9504233"}},  // the sheet reads the variants
      {{"results", "9504233"}, {"results", "9504233"}},  // one day converted twice
      {{"clean"}, {"predict", "9505075"}},
  };
  constexpr int kRounds = 20;
  for (const auto& [a, b] : pairs) {
    const Snapshot ab = oneAfterTheOther(a, b), ba = oneAfterTheOther(b, a);
    int inOrderAb = 0;
    for (int round = 0; round < kRounds; ++round) {
      TestSystem sys;
      installDay(sys);
      int gate[2];
      ASSERT_EQ(::pipe(gate), 0);
      pid_t first = startProgram(sys.root(), a, gate);
      pid_t second = startProgram(sys.root(), b, gate);
      ::close(gate[0]);
      ::close(gate[1]);  // both start now
      EXPECT_EQ(exitStatus(first), 0) << a[0] << " in round " << round;
      EXPECT_EQ(exitStatus(second), 0) << b[0] << " in round " << round;
      Snapshot now = snapshot(sys.root());
      ASSERT_TRUE(now == ab || now == ba) << a[0] << " with " << b[0] << ", round " << round;
      inOrderAb += now == ab;
    }
    std::printf("%s with %s: %d of %d rounds in that order\n", a[0].c_str(), b[0].c_str(),
                inOrderAb, kRounds);
  }
}

}  // namespace
}  // namespace tavi::reliability
