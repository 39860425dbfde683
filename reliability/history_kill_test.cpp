// The real program's history job killed with SIGKILL at random points of
// its run, before, during and after the syncs of its groups of days: every
// sheet and betting file under its own name is the one an uninterrupted run
// writes, BABA.DAT is that run's first whole lines, and a run to the end
// from what a kill left gives the files of the uninterrupted run, with the
// model too when it is run again from the first day a kill left undone.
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
    codes_ = sample::generateSample(options).meetingCodes;
    reset();
  }

  /// The drive before any run: no sheets, no work files, an empty BABA.DAT.
  void reset() {
    for (const char* d : {"/TAVI/DATA", "/TAVI/WORK"})
      for (const auto& e : fs::directory_iterator(root_ + d)) fs::remove(e.path());
    std::ofstream(root_ + "/TAVI/BABA.DAT", std::ios::binary | std::ios::trunc);
  }

  /// The history job with --predict, `more` after it.
  pid_t start(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> job = {"history", "--predict", "--sync-days", kSyncDays};
    job.insert(job.end(), more.begin(), more.end());
    return startProgram(root_, job);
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
  /// The days delivered, in race day order.
  const std::vector<std::string>& codes() const { return codes_; }
  std::string model() const {
    return fs::exists(root_ + "/TAVI/MODEL.DAT") ? testing::readHostFile(root_ + "/TAVI/MODEL.DAT")
                                                 : std::string();
  }
  void removeModel() const {
    for (const char* name : {"MODEL.DAT", "MODEL.BAK"}) fs::remove(root_ + "/TAVI/" + name);
  }

 private:
  Sandbox sandbox_;
  std::string root_;
  std::vector<std::string> codes_;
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

// With --model, killed at points of its run and run again --from the first
// day whose files the kill left missing: the P and Q files, MODEL.DAT and
// the rest are those of the uninterrupted run, the model of the run again
// having seen the days before --from.
TEST(HistoryKillTest, AModelRunResumedFromTheFirstDayLeftUndoneGivesTheWholeRunsFiles) {
  HistoryDrive drive;
  const std::vector<std::string> model = {"--model"};
  const auto begin = Clock::now();
  ASSERT_EQ(HistoryDrive::finish(drive.start(model)), 0);
  const double whole = std::chrono::duration<double>(Clock::now() - begin).count();
  const std::map<std::string, std::string> reference = drive.data();
  const std::string referenceBaba = drive.baba(), referenceModel = drive.model();
  ASSERT_FALSE(referenceModel.empty());
  const std::vector<std::string>& codes = drive.codes();
  int resumed = 0;
  for (double share : {0.35, 0.6, 0.85}) {
    drive.reset();
    drive.removeModel();
    const pid_t pid = drive.start(model);
    std::this_thread::sleep_for(std::chrono::duration<double>(whole * share));
    ::kill(pid, SIGKILL);
    HistoryDrive::finish(pid);
    const std::map<std::string, std::string> left = drive.data();
    // The first day one of whose files of the uninterrupted run is missing.
    auto undone = std::find_if(codes.begin(), codes.end(), [&](const std::string& code) {
      for (const auto& [name, bytes] : reference)
        if (name.find(code) != std::string::npos && left.count(name) == 0) return true;
      return false;
    });
    if (undone == codes.end()) continue;  // the kill came after the last group
    if (undone != codes.begin()) ++resumed;
    std::vector<std::string> from = {"--model", "--from", *undone};
    ASSERT_EQ(HistoryDrive::finish(drive.start(from)), 0) << "from " << *undone;
    std::map<std::string, std::string> after = drive.data();
    std::erase_if(after, [](const auto& entry) { return hasTemporaryPrefix(entry.first); });
    EXPECT_TRUE(after == reference) << "run again from " << *undone;
    EXPECT_EQ(drive.baba(), referenceBaba) << "run again from " << *undone;
    EXPECT_EQ(drive.model(), referenceModel) << "run again from " << *undone;
  }
  EXPECT_GT(resumed, 0);
}

}  // namespace
}  // namespace tavi::reliability
