// The database benchmark: `tavirune database FILE` writing a whole history
// into a new SQLite database, beside `tavirune history --predict` over the
// same world, measured in the same run.
//
// It makes a world with the sample generator (one season by default: 288
// race days, 47,000 starts; --seasons N makes N seasons' days and starts),
// runs history --predict on an empty BABA.DAT (its time is the yardstick,
// and it leaves the sheets and betting files the database takes in), then
// writes a new database from the drive, and runs the job once more over the
// unchanged drive (nothing to import). Each is repeated, alternately, and
// the fastest of each counts, so that a moment of load on a shared machine
// does not. The database's size is reported, per season too.
//
// Times are wall-clock, peak memory the maximum resident set (wait4).
// Nothing here is a test: it only measures and reports.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_world.h"

namespace {

namespace fs = std::filesystem;

using tavi::bench::Output;
using tavi::bench::readWhole;
using tavi::bench::Run;
using tavi::bench::spawn;

struct Options : tavi::bench::WorldOptions {
  int repeat = 3;
};

constexpr const char kUsage[] =
    "usage: database_bench [--seed N] [--days N] [--starts N] [--courses N]\n"
    "                      [--seasons N] [--repeat N] [--dir DIR] [--tavirune PATH]\n"
    "                      [--tavisample PATH] [--ktime FILE]\n"
    "  --seasons N     world of N seasons' days and starts (default 1)\n"
    "  --repeat N      run each job N times, alternately, and count the fastest\n"
    "                  of each (default 3; the machine may be shared)\n"
    "  --dir DIR       scratch directory (default $TMPDIR or /tmp, a new subdirectory)\n";

bool parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") return false;
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (a == "--repeat")
      o->repeat = std::stoi(v);
    else if (!tavi::bench::takeWorldOption(a, v, o))
      return false;
  }
  return o->days > 0 && o->starts >= 0 && o->seasons > 0 && o->repeat > 0;
}

std::string list(const std::vector<double>& v) {
  std::string text;
  for (double x : v) {
    char one[32];
    std::snprintf(one, sizeof one, "%s%.2f", text.empty() ? "" : ", ", x);
    text += one;
  }
  return text;
}

Run mustRun(const std::vector<std::string>& argv, const std::string& out, const std::string& err) {
  Run run = spawn(argv, out, err, Output::kReplace);
  if (run.status != 0)
    throw std::runtime_error(argv[3] + " failed with status " + std::to_string(run.status) + ":\n" +
                             readWhole(out) + readWhole(err));
  return run;
}

void removeDatabase(const std::string& path) {
  for (const char* end : {"", "-wal", "-shm"}) fs::remove(path + end);
}

int benchmark(Options o) {
  const int days = o.allDays();
  const long long starts = o.allStarts();
  const std::string drive = tavi::bench::makeDrive(&o, "database-bench");
  const std::string out = o.dir + "/stdout.log", err = o.dir + "/stderr.log";
  const std::string database = o.dir + "/history.db";

  std::printf("world: seed %llu, %d race days, %lld starts, %d courses (%d season%s)\n", o.seed,
              days, starts, o.courses, o.seasons, o.seasons == 1 ? "" : "s");
  Run gen = tavi::bench::generateWorld(o, drive, out, err);
  std::printf("generated in %.2f s: %s", gen.seconds,
              tavi::bench::lastLines(readWhole(out), 3).c_str());

  auto resetDrive = [&] {
    for (const char* d : {"/TAVI/DATA", "/TAVI/WORK"})
      for (const auto& e : fs::directory_iterator(drive + d)) fs::remove(e.path());
    std::ofstream(drive + "/TAVI/BABA.DAT", std::ios::binary | std::ios::trunc);
  };
  std::vector<double> histories, imports, again;
  long historyKiB = 0, importKiB = 0;
  std::string summary;
  for (int i = 0; i < o.repeat; ++i) {
    resetDrive();
    Run history = mustRun({o.tavirune, "--drive", drive, "history", "--predict"}, out, err);
    histories.push_back(history.seconds);
    historyKiB = std::max(historyKiB, history.maxRssKiB);
    removeDatabase(database);
    Run import = mustRun({o.tavirune, "--drive", drive, "database", database}, out, err);
    summary = readWhole(out);
    imports.push_back(import.seconds);
    importKiB = std::max(importKiB, import.maxRssKiB);
    again.push_back(
        mustRun({o.tavirune, "--drive", drive, "database", database}, out, err).seconds);
  }
  const double history = *std::min_element(histories.begin(), histories.end());
  const double import = *std::min_element(imports.begin(), imports.end());
  const double size = static_cast<double>(fs::file_size(database)) / (1 << 20);

  std::printf("summary of the last new database:\n%s", summary.c_str());
  std::printf("history --predict: %s s; peak memory %.1f MiB\n", list(histories).c_str(),
              static_cast<double>(historyKiB) / 1024);
  std::printf("database into a new file: %s s; peak memory %.1f MiB\n", list(imports).c_str(),
              static_cast<double>(importKiB) / 1024);
  std::printf("database again, nothing changed: %s s\n", list(again).c_str());
  std::printf("fastest database / fastest history: %.2f / %.2f = %.2f (target at most 1.5)\n",
              import, history, import / history);
  std::printf("database size: %.1f MiB, %.1f MiB per season\n", size, size / o.seasons);
  std::printf(
      "RESULT seasons=%d days=%d history_s=%.3f database_s=%.3f ratio=%.3f again_s=%.3f "
      "size_mib=%.1f peak_mib=%.1f\n",
      o.seasons, days, history, import, import / history,
      *std::min_element(again.begin(), again.end()), size, static_cast<double>(importKiB) / 1024);
  fs::remove_all(o.dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, &o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return benchmark(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "database_bench: %s\n", e.what());
    return 1;
  }
}
