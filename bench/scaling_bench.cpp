// The scaling benchmark: the jobs that go through the whole history, each
// on worlds of several lengths (one, three and ten seasons by default),
// against the two floors of the jobs measured in the same run: every
// archive decoded once with liblhasa on one thread, and the same spread
// over every core the process may use.
//
// On each world it runs, as their own processes and in this order,
// `history --predict` and `history --predict --model` (each on a drive
// without sheets), then `fit`, `evaluate` (of the drive just predicted with
// the model) and `report --index`; the floors run after each round. Each
// job and floor runs --repeat times and the fastest counts; the peak
// memory is the largest of the job's runs. It prints every time as a ratio
// to both floors, the machine (cores, load, file system) before and after,
// and for each job its slope in the days: the exponent of the least-squares
// line through log(time) against log(days), with the time of the longest
// world against that of the shortest. Nothing here is a test.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_world.h"

namespace {

namespace fs = std::filesystem;

using tavi::bench::Output;
using tavi::bench::readWhole;
using tavi::bench::Repeats;
using tavi::bench::spawn;
using tavi::bench::succeeded;

struct Options : tavi::bench::WorldOptions {
  std::vector<int> worlds = {1, 3, 10};  // seasons of each world
  int repeat = 2;
  int threads = 0;  // the jobs' --threads; 0: their default
};

constexpr const char kUsage[] =
    "usage: scaling_bench [--worlds 1,3,10] [--repeat N] [--threads N] [--seed N]\n"
    "                     [--days N] [--starts N] [--courses N] [--dir DIR]\n"
    "                     [--tavirune PATH] [--tavisample PATH] [--ktime FILE]\n"
    "  --worlds LIST   the seasons of each world, in order (default 1,3,10); a\n"
    "                  season is --days race days and --starts starts\n"
    "  --repeat N      runs of each job and floor on each world; the fastest counts\n"
    "                  (default 2)\n"
    "  --threads N     the jobs' --threads (default: theirs, one per core)\n"
    "  --dir DIR       scratch directory (default $TMPDIR or /tmp, a new subdirectory)\n";

struct JobSpec {
  const char* name;
  std::vector<std::string> words;
  bool freshDrive;  // run on a drive without sheets, work files or BABA.DAT lines
  bool takesThreads;
};

const std::vector<JobSpec>& jobSpecs() {
  static const std::vector<JobSpec> specs = {
      {"history --predict", {"history", "--predict"}, true, true},
      {"history --predict --model", {"history", "--predict", "--model"}, true, true},
      {"fit", {"fit"}, false, false},
      {"evaluate", {"evaluate"}, false, true},
      {"report --index", {"report", "--index"}, false, true},
  };
  return specs;
}

// One job's figures on one world.
struct Figure {
  double seconds = 0;
  double peakMiB = 0;
};

struct World {
  int seasons = 0;
  int days = 0;
  double floorOne = 0, floorAll = 0;
  std::map<std::string, Figure> jobs;
};

// The job's name as a key of the RESULT lines: "history_predict_model".
std::string keyOf(const std::string& name) {
  std::string key;
  for (char c : name) {
    const char k = (c == ' ' || c == '-') ? '_' : c;
    if (k != '_' || (!key.empty() && key.back() != '_')) key += k;
  }
  return key;
}

bool parseWorlds(const std::string& text, std::vector<int>* worlds) {
  worlds->clear();
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    const int seasons = std::stoi(item);
    if (seasons <= 0) return false;
    worlds->push_back(seasons);
  }
  return !worlds->empty();
}

bool parse(int argc, char** argv, Options* o) {
  bool worldsRead = true;
  auto take = [o, &worldsRead](const std::string& name, const std::string& value) {
    if (name == "--worlds")
      worldsRead = parseWorlds(value, &o->worlds);
    else if (name == "--repeat")
      o->repeat = std::stoi(value);
    else if (name == "--threads")
      o->threads = std::stoi(value);
    else
      return false;
    return true;
  };
  return tavi::bench::parseCommandLine(argc, argv, o, take) && worldsRead && o->repeat > 0 &&
         o->threads >= 0;
}

World measure(Options o, int seasons, const std::string& scratch, int cores) {
  o.seasons = seasons;
  o.dir = scratch + "/seasons-" + std::to_string(seasons);
  World world;
  world.seasons = seasons;
  world.days = o.allDays();
  const std::string drive = tavi::bench::makeDrive(&o, "scaling-bench");
  const std::string out = o.dir + "/stdout.log", err = o.dir + "/stderr.log";
  tavi::bench::Run gen = tavi::bench::generateWorld(o, drive, out, err);
  unsigned long long bytes = 0;
  const std::vector<std::string> archives = tavi::bench::archivesOf(drive, &bytes);
  long long members = 0;
  Repeats one, all;
  std::map<std::string, Repeats> times;
  for (int r = 0; r < o.repeat; ++r) {
    for (const JobSpec& spec : jobSpecs()) {
      if (spec.freshDrive) tavi::bench::resetDrive(drive);
      std::vector<std::string> argv = {o.tavirune, "--drive", drive};
      argv.insert(argv.end(), spec.words.begin(), spec.words.end());
      if (spec.takesThreads && o.threads > 0)
        argv.insert(argv.end(), {"--threads", std::to_string(o.threads)});
      times[spec.name].add(succeeded(spawn(argv, out, err, Output::kReplace), spec.name, out, err));
    }
    one.add(tavi::bench::decodeArchives(archives, 1, &members));
    all.add(tavi::bench::decodeArchives(archives, cores, &members));
  }
  world.floorOne = one.fastest();
  world.floorAll = all.fastest();
  std::printf(
      "\n== %d season%s: %d race days, %lld starts, %d courses (generated in %.2f s); %zu "
      "archives, %.1f MiB, %lld members\n",
      seasons, seasons == 1 ? "" : "s", world.days, o.allStarts(), o.courses, gen.seconds,
      archives.size(), static_cast<double>(bytes) / (1 << 20), members);
  std::printf("floor, one thread: %s s; every core (%d threads): %s s\n", one.list().c_str(), cores,
              all.list().c_str());
  std::printf("%-28s %9s %10s %10s %10s\n", "job", "fastest", "/ floor 1", "/ floor N", "peak");
  for (const JobSpec& spec : jobSpecs()) {
    const Repeats& t = times[spec.name];
    Figure f{t.fastest(), static_cast<double>(t.peakKiB()) / 1024};
    world.jobs[spec.name] = f;
    std::printf("%-28s %7.3f s %10.2f %10.2f %6.1f MiB   (runs: %s s)\n", spec.name, f.seconds,
                f.seconds / world.floorOne, f.seconds / world.floorAll, f.peakMiB,
                t.list().c_str());
  }
  for (const JobSpec& spec : jobSpecs()) {
    const Figure& f = world.jobs[spec.name];
    const std::string key = keyOf(spec.name);
    std::printf(
        "RESULT seasons=%d days=%d job=%s seconds=%.3f floor1_s=%.3f floorn_s=%.3f cores=%d "
        "ratio1=%.3f ration=%.3f peak_mib=%.1f\n",
        seasons, world.days, key.c_str(), f.seconds, world.floorOne, world.floorAll, cores,
        f.seconds / world.floorOne, f.seconds / world.floorAll, f.peakMiB);
  }
  std::fflush(stdout);
  fs::remove_all(o.dir);
  return world;
}

// The exponent of the least-squares line through (log x, log y).
double slope(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double lx = std::log(x[i]), ly = std::log(y[i]);
    sx += lx;
    sy += ly;
    sxx += lx * lx;
    sxy += lx * ly;
  }
  const double d = n * sxx - sx * sx;
  return d > 0 ? (n * sxy - sx * sy) / d : 0;
}

int benchmark(Options o) {
  if (o.dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    o.dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/scaling-bench-" +
            std::to_string(::getpid());
  }
  fs::create_directories(o.dir);
  const int cores = tavi::bench::usableCores();
  std::printf("%s\n", tavi::bench::machineLine(o.dir).c_str());
  std::printf("seed %llu, a season of %d race days and %lld starts at %d courses; fastest of %d\n",
              o.seed, o.days, o.starts, o.courses, o.repeat);
  std::vector<World> worlds;
  for (int seasons : o.worlds) worlds.push_back(measure(o, seasons, o.dir, cores));
  std::printf("\n%s\n", tavi::bench::machineLine(o.dir).c_str());
  if (worlds.size() >= 2) {
    const World& first = worlds.front();
    const World& last = worlds.back();
    std::printf("\nslopes in the days (%d to %d race days, %.1f times):\n", first.days, last.days,
                double(last.days) / first.days);
    std::printf("%-28s %9s %12s %12s\n", "job", "exponent", "time ratio", "peak ratio");
    std::vector<double> days;
    for (const World& w : worlds) days.push_back(w.days);
    auto row = [&](const std::string& name, auto value) {
      std::vector<double> y;
      for (const World& w : worlds) y.push_back(value(w));
      const double exponent = slope(days, y);
      std::printf("%-28s %9.2f %12.2f", name.c_str(), exponent, y.back() / y.front());
      return exponent;
    };
    for (const JobSpec& spec : jobSpecs()) {
      const double exponent =
          row(spec.name, [&](const World& w) { return w.jobs.at(spec.name).seconds; });
      const double peak = last.jobs.at(spec.name).peakMiB / first.jobs.at(spec.name).peakMiB;
      std::printf(" %12.2f\n", peak);
      const std::string key = keyOf(spec.name);
      std::printf("SLOPE job=%s exponent=%.3f time_ratio=%.3f peak_ratio=%.3f days_ratio=%.3f\n",
                  key.c_str(), exponent,
                  last.jobs.at(spec.name).seconds / first.jobs.at(spec.name).seconds, peak,
                  double(last.days) / first.days);
    }
    row("floor, one thread", [](const World& w) { return w.floorOne; });
    std::printf("\n");
    row("floor, every core", [](const World& w) { return w.floorAll; });
    std::printf("\n");
  }
  fs::remove_all(o.dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  return tavi::bench::benchmarkMain("scaling_bench", kUsage, parse(argc, argv, &o),
                                    [&] { return benchmark(o); });
}
