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
using tavi::bench::Repeats;
using tavi::bench::Run;
using tavi::bench::spawn;
using tavi::bench::succeeded;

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

Run mustRun(const std::vector<std::string>& argv, const std::string& out, const std::string& err) {
  return succeeded(spawn(argv, out, err, Output::kReplace), argv[3], out, err);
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

  std::printf("%s\n", tavi::bench::machineLine(o.dir).c_str());
  std::printf("world: seed %llu, %d race days, %lld starts, %d courses (%d season%s)\n", o.seed,
              days, starts, o.courses, o.seasons, o.seasons == 1 ? "" : "s");
  Run gen = tavi::bench::generateWorld(o, drive, out, err);
  std::printf("generated in %.2f s: %s", gen.seconds,
              tavi::bench::lastLines(readWhole(out), 3).c_str());

  Repeats histories, imports, again;
  std::string summary;
  for (int i = 0; i < o.repeat; ++i) {
    tavi::bench::resetDrive(drive);
    histories.add(mustRun({o.tavirune, "--drive", drive, "history", "--predict"}, out, err));
    removeDatabase(database);
    imports.add(mustRun({o.tavirune, "--drive", drive, "database", database}, out, err));
    summary = readWhole(out);
    again.add(mustRun({o.tavirune, "--drive", drive, "database", database}, out, err).seconds);
  }
  const double history = histories.fastest();
  const double import = imports.fastest();
  const double size = static_cast<double>(fs::file_size(database)) / (1 << 20);

  std::printf("summary of the last new database:\n%s", summary.c_str());
  std::printf("%s\n", tavi::bench::machineLine(o.dir).c_str());
  std::printf("history --predict: %s s; peak memory %.1f MiB\n", histories.list().c_str(),
              static_cast<double>(histories.peakKiB()) / 1024);
  std::printf("database into a new file: %s s; peak memory %.1f MiB\n", imports.list().c_str(),
              static_cast<double>(imports.peakKiB()) / 1024);
  std::printf("database again, nothing changed: %s s\n", again.list().c_str());
  std::printf("fastest database / fastest history: %.2f / %.2f = %.2f (target at most 1.5)\n",
              import, history, import / history);
  std::printf("database size: %.1f MiB, %.1f MiB per season\n", size, size / o.seasons);
  std::printf(
      "RESULT seasons=%d days=%d history_s=%.3f database_s=%.3f ratio=%.3f again_s=%.3f "
      "size_mib=%.1f peak_mib=%.1f\n",
      o.seasons, days, history, import, import / history, again.fastest(), size,
      static_cast<double>(imports.peakKiB()) / 1024);
  fs::remove_all(o.dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  return tavi::bench::benchmarkMain("database_bench", kUsage,
                                    tavi::bench::parseWithRepeat(argc, argv, &o, &o.repeat),
                                    [&] { return benchmark(o); });
}
