// The history benchmark: `tavirune history --predict` over a whole
// delivered history, beside the floor of the job measured in the same run.
//
// It makes a world with the sample generator (one season by default: 288
// race days, 47,000 starts; --seasons N makes a world of N seasons' days and
// starts), installs an empty BABA.DAT and the shipped KTIME.DAT, and runs
// the history job once, as its own process: every day's sheet, betting file
// and results in date order. The floor is what no implementation can
// avoid: every archive of \JRA-VAN\ read once and every member decoded by
// liblhasa with its CRC checked, in memory, in this process. The job and
// the floor run alternately, three times each by default, and the fastest
// of each counts, so that a moment of load on a shared machine does not.
//
// Times are wall-clock; the job's peak memory is its maximum resident set
// (wait4). Nothing here is a test: it only measures and reports.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_world.h"

namespace {

namespace fs = std::filesystem;

using tavi::bench::Output;
using tavi::bench::readWhole;
using tavi::bench::Repeats;
using tavi::bench::Run;
using tavi::bench::spawn;
using tavi::bench::succeeded;

struct Options : tavi::bench::WorldOptions {
  int repeat = 3;
  int threads = 0;  // the jobs' --threads; 0: their default
};

constexpr const char kUsage[] =
    "usage: history_bench [--seed N] [--days N] [--starts N] [--courses N]\n"
    "                     [--seasons N] [--dir DIR] [--tavirune PATH]\n"
    "                     [--tavisample PATH] [--ktime FILE]\n"
    "  --seasons N     world of N seasons' days and starts (default 1)\n"
    "  --repeat N      run the job and the floor N times each, alternately, and\n"
    "                  count the fastest of each (default 3; the machine may be shared)\n"
    "  --threads N     the jobs decode on N threads (default: theirs, one per core)\n"
    "  --dir DIR       scratch directory (default $TMPDIR or /tmp, a new subdirectory)\n";

// The floor: every archive read once, every member decoded with its CRC
// checked, on one thread.
double decodeAll(const std::vector<std::string>& archives, long long* members) {
  return tavi::bench::decodeArchives(archives, 1, members);
}

bool parse(int argc, char** argv, Options* o) {
  auto take = [o](const std::string& name, const std::string& value) {
    if (name == "--repeat")
      o->repeat = std::stoi(value);
    else if (name == "--threads")
      o->threads = std::stoi(value);
    else
      return false;
    return true;
  };
  return tavi::bench::parseCommandLine(argc, argv, o, take) && o->repeat > 0 && o->threads >= 0;
}

int benchmark(Options o) {
  const int days = o.allDays();
  const long long starts = o.allStarts();
  const std::string drive = tavi::bench::makeDrive(&o, "history-bench");
  const std::string out = o.dir + "/stdout.log", err = o.dir + "/stderr.log";

  std::printf("%s\n", tavi::bench::machineLine(o.dir).c_str());
  std::printf("world: seed %llu, %d race days, %lld starts, %d courses (%d season%s)\n", o.seed,
              days, starts, o.courses, o.seasons, o.seasons == 1 ? "" : "s");
  Run gen = tavi::bench::generateWorld(o, drive, out, err);
  std::printf("generated in %.2f s: %s", gen.seconds,
              tavi::bench::lastLines(readWhole(out), 3).c_str());

  unsigned long long archiveBytes = 0;
  const std::vector<std::string> archives = tavi::bench::archivesOf(drive, &archiveBytes);

  long long members = 0;
  Repeats floors, jobs;
  std::string summary;
  floors.add(decodeAll(archives, &members));
  auto runJob = [&](std::vector<std::string> words) {
    std::vector<std::string> argv = {o.tavirune, "--drive", drive};
    argv.insert(argv.end(), words.begin(), words.end());
    if (o.threads > 0) argv.insert(argv.end(), {"--threads", std::to_string(o.threads)});
    return spawn(argv, out, err, Output::kReplace);
  };
  for (int i = 0; i < o.repeat; ++i) {
    tavi::bench::resetDrive(drive);
    jobs.add(succeeded(runJob({"history", "--predict"}), "history", out, err));
    summary = readWhole(out);
    floors.add(decodeAll(archives, &members));
  }
  // The jobs that read every day again, on the sheets of the last run.
  Repeats evaluations, standardTimes;
  for (int i = 0; i < o.repeat; ++i) {
    for (auto [words, times] :
         {std::pair{std::vector<std::string>{"evaluate"}, &evaluations},
          std::pair{std::vector<std::string>{"standard-times"}, &standardTimes}})
      times->add(succeeded(runJob(words), words[0], out, err).seconds);
    floors.add(decodeAll(archives, &members));
  }
  const double floor = floors.fastest();
  const double history = jobs.fastest();
  const double evaluation = evaluations.fastest();
  const double standard = standardTimes.fastest();

  std::printf("archives: %zu, %.1f MiB, %lld members\n", archives.size(),
              static_cast<double>(archiveBytes) / (1 << 20), members);
  std::printf("summary of the last run:\n%s", summary.c_str());
  std::printf("history --predict: %s s; peak memory %.1f MiB\n", jobs.list().c_str(),
              static_cast<double>(jobs.peakKiB()) / 1024);
  std::printf("floor (every archive decoded once in memory, CRC checked): %s s\n",
              floors.list().c_str());
  std::printf("evaluate: %s s\nstandard-times: %s s\n", evaluations.list().c_str(),
              standardTimes.list().c_str());
  std::printf("fastest history / fastest floor: %.2f / %.2f = %.2f\n", history, floor,
              history / floor);
  std::printf("fastest evaluate / floor: %.2f; standard-times / floor: %.2f\n", evaluation / floor,
              standard / floor);
  std::printf("%s\n", tavi::bench::machineLine(o.dir).c_str());
  std::printf(
      "RESULT seasons=%d days=%d history_s=%.3f floor_s=%.3f ratio=%.3f peak_mib=%.1f "
      "evaluate_s=%.3f standard_times_s=%.3f\n",
      o.seasons, days, history, floor, history / floor, static_cast<double>(jobs.peakKiB()) / 1024,
      evaluation, standard);
  fs::remove_all(o.dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  return tavi::bench::benchmarkMain("history_bench", kUsage, parse(argc, argv, &o),
                                    [&] { return benchmark(o); });
}
