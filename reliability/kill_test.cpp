// The real program in batch mode ("results CODE") killed with SIGKILL at
// random points of its run, many times over: BABA.DAT never holds a partial
// line. The day's results alternate between two versions with other
// variants, so that a run appends its line unless the day's last line has
// its values already; each run that got through did so once, every other
// run left the file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "reliability/reliability_support.h"
#include "results/result_record.h"

namespace tavi::reliability {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void writeHost(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// A standard-time table with many lines, so that the run takes a while; the
// two keys of the results file come last.
std::string bigStandardTimes() {
  std::string out;
  char line[32];
  for (int course = 1; course <= 10; ++course)
    for (const char* surface : {"S ", "D ", "SO"})
      for (int distance = 1000; distance <= 3600; distance += 100)
        for (char cls = 'A'; cls <= 'D'; ++cls)
          for (int grade = 1; grade <= 7; ++grade)
            for (int remark = 0; remark < 4; ++remark) {
              std::snprintf(line, sizeof line, "%02d%s%04d%c%d1%03d r%02d\r\n", course, surface,
                            distance, cls, grade, 100 + remark, remark);
              out += line;
            }
  return out + "05S 1400A71216\r\n05D 1200C11122\r\n";
}

class KilledRun {
 public:
  KilledRun() {
    root_ = sandbox_.path() + "/drive";
    for (const char* d : {"TAVI/WORK", "TAVI/DATA", "TAVI/DOC", "JRA-VAN"})
      fs::create_directories(root_ + "/" + d);
    writeHost(root_ + "/TAVI/KTIME.DAT", bigStandardTimes());
    writeHost(root_ + "/TAVI/BABA.DAT", kOriginal);
    // The second version: the turf winner 10 tenths slower, every time.
    std::string day = resultsFile();
    std::string corrected = day;
    jvResult::inRunner(2, jvResultRunner::kRaceTime).put(corrected, "1229");
    std::string results[2];
    for (int i = 0; i < 2000; ++i) results[0] += day, results[1] += corrected;
    for (int v = 0; v < 2; ++v) {
      master_[v] = sandbox_.path() + "/9505075.master" + std::to_string(v);
      writeHost(master_[v], level0Archive({{"JRA#SEI1.DAT", results[v]}}));
    }
  }

  static constexpr const char* kOriginal = "0595043000020003\r\n0595050100100015\r\n";
  static constexpr const char* kLines[2] = {"05950507 003-004\r\n", "05950507 013-004\r\n"};

  // Puts version `v` of the day's archive in place (a hard link).
  void placeResults(int v) {
    std::string target = root_ + "/JRA-VAN/9505075.LZH";
    ::unlink(target.c_str());
    ASSERT_EQ(::link(master_[v].c_str(), target.c_str()), 0);
  }

  // Starts the program; returns its process id.
  pid_t start() { return startProgram(root_, {"results", "9505075"}); }

  static int finish(pid_t pid) { return waitForProgram(pid); }

  std::string variants() const { return testing::readHostFile(root_ + "/TAVI/BABA.DAT"); }

 private:
  Sandbox sandbox_;
  std::string root_;
  std::string master_[2];
};

// BABA.DAT after a whole run of version `v`: its line is appended unless the
// day's last line (the file's last) has its values already.
void expectRun(std::string& expected, int v) {
  const std::string line = KilledRun::kLines[v];
  if (!(expected.size() >= line.size() &&
        expected.compare(expected.size() - line.size(), line.size(), line) == 0))
    expected += line;
}

TEST(KillTest, BabaDatNeverHoldsAPartialLine) {
  KilledRun run;

  // How long a whole run takes.
  std::vector<double> seconds;
  std::string expected = KilledRun::kOriginal;
  for (int i = 0; i < 3; ++i) {
    run.placeResults(i % 2);
    expectRun(expected, i % 2);
    auto begin = Clock::now();
    int status = KilledRun::finish(run.start());
    seconds.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  std::sort(seconds.begin(), seconds.end());
  const double whole = seconds[1];
  ASSERT_EQ(run.variants(), std::string(KilledRun::kOriginal) + KilledRun::kLines[0] +
                                KilledRun::kLines[1] + KilledRun::kLines[0]);
  // A day converted again with the same results appends nothing.
  run.placeResults(0);
  ASSERT_EQ(KilledRun::finish(run.start()), 0);
  ASSERT_EQ(run.variants(), expected);

  // Kills spread over the whole run, most of them late, where the line is
  // written.
  std::mt19937 random(20240507u);
  std::uniform_real_distribution<double> early(0.0, 1.0), late(0.7, 1.15);
  const auto deadline = Clock::now() + std::chrono::seconds(45);
  int runs = 0, completed = 0;
  for (; runs < 200 && Clock::now() < deadline; ++runs) {
    const int v = runs % 2;
    run.placeResults(v);
    double at = whole * (runs % 4 == 0 ? early(random) : late(random));
    pid_t pid = run.start();
    std::this_thread::sleep_for(std::chrono::duration<double>(at));
    ::kill(pid, SIGKILL);
    int status = KilledRun::finish(pid);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "run " << runs;
      ++completed;
      expectRun(expected, v);
    }
    std::string now = run.variants();
    // A run killed after its write but before it exited appended the line too.
    if (now == expected + KilledRun::kLines[v]) expected = now;
    ASSERT_EQ(now, expected) << "after run " << runs << ", killed at " << at << " s";
  }
  std::printf("kill test: %d runs, %d completed, whole run %.3f s\n", runs, completed, whole);
  EXPECT_GT(runs, 20);
}

}  // namespace
}  // namespace tavi::reliability
