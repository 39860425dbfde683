// The tally benchmark: `tavirune tally BY` over a whole season, the race
// cards, results and payouts of every day read and counted.
//
// It makes a world with the sample generator (one season by default: 288
// race days, 47,000 starts, with its payouts files), runs history --predict
// once so that the days have sheets, and then times `tally jockey` (the
// jockey file read as well), `tally popularity` (race cards, results and
// payouts alone) and `tally sheet-rank` (every sheet read and ranked
// besides), each repeated alternately, the fastest counting. The target is a
// season in well under a second.
//
// Times are wall-clock, peak memory the maximum resident set (wait4).
// Nothing here is a test: it only measures and reports.

#include <cstdio>
#include <filesystem>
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
  int repeat = 5;
};

constexpr const char kUsage[] =
    "usage: tally_bench [--seed N] [--days N] [--starts N] [--courses N]\n"
    "                   [--seasons N] [--repeat N] [--dir DIR] [--tavirune PATH]\n"
    "                   [--tavisample PATH] [--ktime FILE]\n"
    "  --seasons N     world of N seasons' days and starts (default 1)\n"
    "  --repeat N      run each tally N times, alternately, and count the fastest\n"
    "                  of each (default 5; the machine may be shared)\n"
    "  --dir DIR       scratch directory (default $TMPDIR or /tmp, a new subdirectory)\n";

Run mustRun(const std::vector<std::string>& argv, const std::string& out, const std::string& err) {
  return succeeded(spawn(argv, out, err, Output::kReplace), argv[3], out, err);
}

int benchmark(Options o) {
  const std::string drive = tavi::bench::makeDrive(&o, "tally-bench");
  const std::string out = o.dir + "/stdout.log", err = o.dir + "/stderr.log";
  std::printf("%s\n", tavi::bench::machineLine(o.dir).c_str());
  std::printf("world: seed %llu, %d race days, %lld starts, %d courses (%d season%s)\n", o.seed,
              o.allDays(), o.allStarts(), o.courses, o.seasons, o.seasons == 1 ? "" : "s");
  Run gen = tavi::bench::generateWorld(o, drive, out, err);
  std::printf("generated in %.2f s: %s", gen.seconds,
              tavi::bench::lastLines(readWhole(out), 3).c_str());
  mustRun({o.tavirune, "--drive", drive, "history", "--predict"}, out, err);

  const std::vector<std::string> bys = {"jockey", "popularity", "sheet-rank"};
  std::vector<Repeats> times(bys.size());
  std::vector<std::string> firstLines(bys.size());
  for (int i = 0; i < o.repeat; ++i) {
    for (std::size_t b = 0; b < bys.size(); ++b) {
      times[b].add(mustRun({o.tavirune, "--drive", drive, "tally", bys[b]}, out, err));
      const std::string text = readWhole(out);
      firstLines[b] = text.substr(0, text.find('\n') + 1);
    }
  }
  std::printf("%s\n", tavi::bench::machineLine(o.dir).c_str());
  for (std::size_t b = 0; b < bys.size(); ++b) {
    std::printf("%s", firstLines[b].c_str());
    std::printf("tally %s: %s s; peak memory %.1f MiB\n", bys[b].c_str(), times[b].list().c_str(),
                static_cast<double>(times[b].peakKiB()) / 1024);
  }
  std::printf("RESULT seasons=%d days=%d jockey_s=%.3f popularity_s=%.3f sheet_rank_s=%.3f\n",
              o.seasons, o.allDays(), times[0].fastest(), times[1].fastest(), times[2].fastest());
  fs::remove_all(o.dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  return tavi::bench::benchmarkMain("tally_bench", kUsage,
                                    tavi::bench::parseWithRepeat(argc, argv, &o, &o.repeat),
                                    [&] { return benchmark(o); });
}
