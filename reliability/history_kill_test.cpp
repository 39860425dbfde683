// The real program's history job killed with SIGKILL at random points of
// its run, before, during and after the syncs of its groups of days: every
// sheet and betting file under its own name is the one an uninterrupted run
// writes, BABA.DAT is that run's first whole lines, and a run to the end
// from what a kill left gives the files of the uninterrupted run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/temporary_files.h"
#include "common/testing/test_system.h"
#include "reliability/reliability_support.h"
#include "sample/generator.h"

namespace tavi::reliability {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDays = 30;
constexpr const char* kSyncDays = "3";

class HistoryDrive {
 public:
  HistoryDrive() : root_(sandbox_.path() + "/drive") {
    for (const char* d : {"TAVI/WORK", "TAVI/DATA", "TAVI/DOC", "JRA-VAN"})
      fs::create_directories(root_ + "/" + d);
    fs::copy_file(testing::sourcePath("data/KTIME.DAT"), root_ + "/TAVI/KTIME.DAT");
    sample::SampleOptions options;
    options.drive = root_;
    options.seed = 23;
    options.days = kDays;
    options.racesPerDay = 8;
    sample::generateSample(options);
    reset();
  }

  /// The drive before any run: no sheets, no work files, an empty BABA.DAT.
  void reset() {
    for (const char* d : {"/TAVI/DATA", "/TAVI/WORK"})
      for (const auto& e : fs::directory_iterator(root_ + d)) fs::remove(e.path());
    std::ofstream(root_ + "/TAVI/BABA.DAT", std::ios::binary | std::ios::trunc);
  }

  pid_t start() const {
    return startProgram(root_, {"history", "--predict", "--sync-days", kSyncDays});
  }

  static int finish(pid_t pid) { return waitForProgram(pid); }

  /// The files of \TAVI\DATA\ by name.
  std::map<std::string, std::string> data() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(root_ + "/TAVI/DATA"))
      files[e.path().filename().string()] = testing::readHostFile(e.path().string());
    return files;
  }
  std::string baba() const { return testing::readHostFile(root_ + "/TAVI/BABA.DAT"); }

 private:
  Sandbox sandbox_;
  std::string root_;
};

TEST(HistoryKillTest, EveryFileIsOldOrNewWholeAndBabaDatWholeLines) {
  HistoryDrive drive;
  std::vector<double> seconds;
  for (int i = 0; i < 3; ++i) {
    drive.reset();
    const auto begin = Clock::now();
    const int status = HistoryDrive::finish(drive.start());
    seconds.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  std::sort(seconds.begin(), seconds.end());
  const double whole = seconds[1];
  const std::map<std::string, std::string> reference = drive.data();
  const std::string referenceBaba = drive.baba();
  ASSERT_EQ(reference.size(), 2u * kDays);
  ASSERT_FALSE(referenceBaba.empty());

  std::mt19937 random(20261221u);
  std::uniform_real_distribution<double> at(0.0, 1.1);
  const auto deadline = Clock::now() + std::chrono::seconds(40);
  int runs = 0, completed = 0, partly = 0;
  for (; runs < 60 && Clock::now() < deadline; ++runs) {
    drive.reset();
    const double when = whole * at(random);
    const pid_t pid = drive.start();
    std::this_thread::sleep_for(std::chrono::duration<double>(when));
    ::kill(pid, SIGKILL);
    const int status = HistoryDrive::finish(pid);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "run " << runs;
      ++completed;
    }
    int named = 0;
    for (const auto& [name, bytes] : drive.data()) {
      if (hasTemporaryPrefix(name)) continue;
      ++named;
      auto it = reference.find(name);
      ASSERT_TRUE(it != reference.end()) << name << " after run " << runs;
      ASSERT_TRUE(it->second == bytes) << name << " not whole after a kill at " << when << " s";
    }
    if (named > 0 && named < static_cast<int>(reference.size())) ++partly;
    const std::string baba = drive.baba();
    ASSERT_EQ(referenceBaba.compare(0, baba.size(), baba), 0) << "after a kill at " << when;
    ASSERT_TRUE(baba.empty() || baba.ends_with("\r\n")) << "after a kill at " << when;
  }
  std::printf(
      "history kill test: %d runs, %d completed, %d killed with some days done, "
      "whole run %.3f s\n",
      runs, completed, partly, whole);
  EXPECT_GT(partly, 0);

  // From what a kill in the middle of the run left, a run to the end writes
  // what an uninterrupted run writes.
  drive.reset();
  const pid_t pid = drive.start();
  std::this_thread::sleep_for(std::chrono::duration<double>(whole / 2));
  ::kill(pid, SIGKILL);
  HistoryDrive::finish(pid);
  const int status = HistoryDrive::finish(drive.start());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  std::map<std::string, std::string> after = drive.data();
  std::erase_if(after, [](const auto& entry) { return hasTemporaryPrefix(entry.first); });
  EXPECT_TRUE(after == reference);
  EXPECT_EQ(drive.baba(), referenceBaba);
}

}  // namespace
}  // namespace tavi::reliability
