// The season benchmark: the whole pipeline at the scale of real use, beside
// the cost that no implementation can avoid.
//
// It makes a world with the sample generator (one season by default: 288
// race days, 47,000 starts), installs an empty BABA.DAT and the shipped
// KTIME.DAT, and runs for every race day, in date order, the batch jobs
// `predict CODE`, `bets HCODE` and `results CODE` of the real program, each
// as its own process, so that BABA.DAT grows as it does for a user. In the
// same run, on the same archives, it times Debian's LHA extractor unpacking
// every archive the pipeline reads, once each, into a scratch directory:
// the floor that the pipeline is measured against.
//
// Deliveries (--delivery):
//   combined  the day archive holds the horse file, the race card and the
//             results file, as the generator writes it; predict and results
//             both unpack it.
//   split     the day archive holds the horse file and the race card; the
//             results file comes in an archive of the same name that takes
//             its place in \JRA-VAN\ before `results`, as the data service
//             delivers it after the race. The benchmark repacks the
//             generator's archives into this form before timing anything,
//             and copies each into \JRA-VAN\ before the job that reads it
//             (untimed: that is the delivery).
//
// Times are wall-clock; the peak memory of a job is its maximum resident set
// (wait4). Nothing here is a test: it only measures and reports.

#include <lhasa.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "common/drive.h"
#include "common/file_system.h"
#include "common/meeting_days.h"
#include "common/paths.h"
#include "common/testing/lzh_writer.h"

namespace {

namespace fs = std::filesystem;

using tavi::kJockeyArchiveName;
using tavi::meetingArchiveName;
using tavi::sheetNameFor;
using tavi::bench::lastLines;
using tavi::bench::readWhole;
using tavi::bench::Run;
using tavi::bench::spawn;

struct Options : tavi::bench::WorldOptions {
  std::string lha;
  bool split = false;
  bool oneProcessPerDay = false;
  bool keep = false;
};

constexpr const char kUsage[] =
    "usage: season_bench [--seed N] [--days N] [--starts N] [--courses N]\n"
    "                    [--seasons N] [--delivery combined|split] [--dir DIR]\n"
    "                    [--tavirune PATH] [--tavisample PATH] [--lha PATH]\n"
    "                    [--processes job|day] [--ktime FILE] [--keep]\n"
    "  --seed N        world seed (default 1)\n"
    "  --days N        race days of one season (default 288)\n"
    "  --starts N      starts of one season (default 47000)\n"
    "  --courses N     courses racing (default 10)\n"
    "  --seasons N     world of N seasons' days and starts (default 1)\n"
    "  --delivery D    combined (default): results file in the day archive;\n"
    "                  split: a results archive delivered before `results`\n"
    "  --processes P   job (default): every job its own process; day: one\n"
    "                  process a day running its jobs one after another\n"
    "  --dir DIR       scratch directory (default $TMPDIR or /tmp, a new\n"
    "                  subdirectory); its file system is reported\n"
    "  --lha PATH      the LHA extractor (default lhasa, else lha, on PATH)\n"
    "  --keep          keep the world and the drive afterwards\n";

// Totals over a kind of job.
struct Totals {
  int count = 0;
  double seconds = 0;
  double cpuSeconds = 0;
  double slowest = 0;
  long maxRssKiB = 0;

  void add(const Run& r) {
    ++count;
    seconds += r.seconds;
    cpuSeconds += r.userSeconds + r.systemSeconds;
    slowest = std::max(slowest, r.seconds);
    maxRssKiB = std::max(maxRssKiB, r.maxRssKiB);
  }
  void add(const Totals& t) {
    count += t.count;
    seconds += t.seconds;
    cpuSeconds += t.cpuSeconds;
    slowest = std::max(slowest, t.slowest);
    maxRssKiB = std::max(maxRssKiB, t.maxRssKiB);
  }
};

std::string fileSystemName(const std::string& path) {
  struct statfs s {};
  if (::statfs(path.c_str(), &s) != 0) return "unknown";
  switch (static_cast<unsigned long>(s.f_type)) {
    case 0x01021994UL:
      return "tmpfs";
    case 0xEF53UL:
      return "ext2/3/4";
    case 0x58465342UL:
      return "xfs";
    case 0x9123683EUL:
      return "btrfs";
    case 0x794C7630UL:
      return "overlayfs";
    default: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "0x%lx", static_cast<unsigned long>(s.f_type));
      return buffer;
    }
  }
}

std::string cpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

std::string findOnPath(const std::vector<std::string>& names) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::vector<std::string> list;
  for (std::string d; std::getline(dirs, d, ':');) list.push_back(d);
  for (const std::string& name : names)
    for (const std::string& d : list)
      if (::access((d + "/" + name).c_str(), X_OK) == 0) return d + "/" + name;
  return "";
}

// --- repacking for the split delivery -----------------------------------

std::vector<tavi::LzhMember> readArchive(const std::string& path) {
  const std::string bytes = readWhole(path);
  tavi::bench::MemoryArchive archive(bytes);
  LHAReader* reader = archive.reader();
  std::vector<tavi::LzhMember> members;
  while (LHAFileHeader* h = lha_reader_next_file(reader)) {
    tavi::LzhMember m;
    m.name = h->filename != nullptr ? h->filename : "";
    // Upper-case names come back lower-cased; the generator stores capitals.
    for (char& c : m.name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::time_t t = static_cast<std::time_t>(h->timestamp);
    std::tm local{};
    ::localtime_r(&t, &local);
    m.time = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
    char buffer[65536];
    for (std::size_t n; (n = lha_reader_read(reader, buffer, sizeof buffer)) > 0;)
      m.data.append(buffer, n);
    if (m.data.size() != h->length) throw std::runtime_error("cannot read " + path);
    members.push_back(std::move(m));
  }
  return members;
}

// Splits a day archive into the pre-race archive (every member but the
// results file) and the results archive (the results file alone).
void splitArchive(const std::string& dayArchive, const std::string& preraceArchive,
                  const std::string& resultsArchive) {
  std::vector<tavi::LzhMember> before, after;
  for (auto& m : readArchive(dayArchive))
    (m.name == "JRA#SEI1.DAT" ? after : before).push_back(std::move(m));
  if (after.empty()) throw std::runtime_error("no JRA#SEI1.DAT in " + dayArchive);
  tavi::writeLzhArchive(preraceArchive, before, tavi::LzhMethod::kLh5);
  tavi::writeLzhArchive(resultsArchive, after, tavi::LzhMethod::kLh5);
}

// --- the benchmark ---------------------------------------------------------

bool parse(int argc, char** argv, Options* o) {
  auto take = [o](const std::string& name, const std::string& value) {
    if (name == "--keep")
      o->keep = true;
    else if (name == "--lha")
      o->lha = value;
    else if (name == "--processes" && (value == "job" || value == "day"))
      o->oneProcessPerDay = value == "day";
    else if (name == "--delivery" && (value == "combined" || value == "split"))
      o->split = value == "split";
    else
      return false;
    return true;
  };
  return tavi::bench::parseCommandLine(argc, argv, o, take, {"--keep"});
}

void check(const Run& r, const std::string& what, const std::string& log) {
  if (r.status == 0) return;
  throw std::runtime_error(what + " failed with status " + std::to_string(r.status) + "; see " +
                           log + ":\n" + lastLines(readWhole(log), 5));
}

double mean(const std::vector<double>& v, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += v[i];
  return to > from ? sum / static_cast<double>(to - from) : 0;
}

int benchmark(Options o) {
  if (o.lha.empty()) o.lha = findOnPath({"lhasa", "lha"});
  if (o.lha.empty()) throw std::runtime_error("no LHA extractor (lhasa) on PATH");
  const int days = o.allDays();
  const long long starts = o.allStarts();
  const std::string drive = tavi::bench::makeDrive(&o, "season-bench");
  const std::string jraVan = drive + "/JRA-VAN";
  const std::string prerace = o.dir + "/PRERACE";
  const std::string results = o.dir + "/RESULTS";
  const std::string scratch = o.dir + "/scratch";
  const std::string out = o.dir + "/stdout.log", err = o.dir + "/stderr.log";
  fs::create_directories(prerace);
  fs::create_directories(results);
  fs::create_directories(scratch);

  std::printf("machine: %ld CPUs, %s\n", ::sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str());
  std::printf("scratch: %s (%s)\n", o.dir.c_str(), fileSystemName(o.dir).c_str());
  std::printf(
      "world: seed %llu, %d race days, %lld starts, %d courses (%d season%s), %s delivery, %s\n",
      o.seed, days, starts, o.courses, o.seasons, o.seasons == 1 ? "" : "s",
      o.split ? "split" : "combined",
      o.oneProcessPerDay ? "one process a day" : "one process a job");
  std::fflush(stdout);

  const std::string sampleLog = o.dir + "/tavisample.log";
  Run gen = tavi::bench::generateWorld(o, drive, sampleLog, err);
  std::printf("generated in %.2f s: %s", gen.seconds, lastLines(readWhole(sampleLog), 3).c_str());

  tavi::RealFileSystem files;
  const std::vector<std::string> codes = tavi::listMeetingDays(tavi::Drive(files, drive));
  if (codes.empty()) throw std::runtime_error("the generator wrote no day archive");
  if (o.split)
    for (const std::string& c : codes)
      splitArchive(jraVan + "/" + meetingArchiveName(c), prerace + "/" + meetingArchiveName(c),
                   results + "/" + meetingArchiveName(c));
  // Where the archive of a day comes from for predict and for results.
  const std::string dayDir = o.split ? prerace : jraVan;

  uintmax_t archiveBytes = fs::file_size(jraVan + "/" + std::string(kJockeyArchiveName));
  for (const std::string& c : codes) {
    archiveBytes += fs::file_size(dayDir + "/" + meetingArchiveName(c));
    if (o.split) archiveBytes += fs::file_size(results + "/" + meetingArchiveName(c));
  }

  // Extraction only: every archive the pipeline reads, once.
  std::vector<std::string> archives{jraVan + "/" + std::string(kJockeyArchiveName)};
  for (const std::string& c : codes) {
    archives.push_back(dayDir + "/" + meetingArchiveName(c));
    if (o.split) archives.push_back(results + "/" + meetingArchiveName(c));
  }
  auto extractAll = [&] {
    Totals t;
    for (const std::string& a : archives) {
      Run r = spawn({o.lha, "-xqfw=" + scratch, a}, out, err);
      check(r, o.lha + " " + a, err);
      t.add(r);
    }
    return t;
  };
  const Totals extractBefore = extractAll();

  // The pipeline, day by day.
  Totals predict, bets, result, dayProcess;
  std::vector<double> perDay;
  const std::string tavi = o.tavirune;
  auto deliver = [&](const std::string& from, const std::string& c) {
    fs::copy_file(from + "/" + meetingArchiveName(c), jraVan + "/" + meetingArchiveName(c),
                  fs::copy_options::overwrite_existing);
  };
  auto jobs = [&](std::vector<std::string> list) {
    list.insert(list.begin(), {tavi, "--drive", drive});
    Run r = spawn(list, out, err);
    std::string shown;
    for (std::size_t i = 3; i < list.size(); ++i) shown += (i > 3 ? " " : "") + list[i];
    check(r, shown, err);
    return r;
  };
  if (!o.oneProcessPerDay) {
    for (const std::string& c : codes) {
      if (o.split) deliver(prerace, c);
      Run p = jobs({"predict", c});
      Run b = jobs({"bets", sheetNameFor(c)});
      if (o.split) deliver(results, c);
      Run r = jobs({"results", c});
      predict.add(p);
      bets.add(b);
      result.add(r);
      perDay.push_back(p.seconds + b.seconds + r.seconds);
    }
  } else if (!o.split) {
    for (const std::string& c : codes) {
      Run d = jobs({"predict", c, "bets", sheetNameFor(c), "results", c});
      dayProcess.add(d);
      perDay.push_back(d.seconds);
    }
  } else {
    // The results archive of a day replaces its pre-race archive, so one
    // process converts the results of the day before and then predicts.
    for (std::size_t i = 0; i <= codes.size(); ++i) {
      std::vector<std::string> list;
      if (i > 0) {
        deliver(results, codes[i - 1]);
        list = {"results", codes[i - 1]};
      }
      if (i < codes.size()) {
        deliver(prerace, codes[i]);
        list.insert(list.end(), {"predict", codes[i], "bets", sheetNameFor(codes[i])});
      }
      Run d = jobs(list);
      dayProcess.add(d);
      if (i < codes.size())
        perDay.push_back(d.seconds);
      else
        perDay.back() += d.seconds;
    }
  }
  Totals pipeline;
  pipeline.add(predict);
  pipeline.add(bets);
  pipeline.add(result);
  pipeline.add(dayProcess);

  const Totals extractAfter = extractAll();
  const Totals& extract =
      extractBefore.seconds <= extractAfter.seconds ? extractBefore : extractAfter;

  const uintmax_t babaBytes = fs::file_size(drive + "/TAVI/BABA.DAT");
  std::printf("archives: %zu, %.1f MiB\n", archives.size(),
              static_cast<double>(archiveBytes) / 1048576.0);
  std::printf("BABA.DAT at the end: %ju bytes, KTIME.DAT: %ju bytes\n", babaBytes,
              fs::file_size(drive + "/TAVI/KTIME.DAT"));
  std::printf("\n%-24s %10s %10s %10s %12s\n", "", "total s", "mean ms", "slowest ms",
              "max RSS KiB");
  auto row = [](const char* name, const Totals& t) {
    std::printf("%-24s %10.3f %10.3f %10.3f %12ld\n", name, t.seconds,
                t.count ? 1000 * t.seconds / t.count : 0, 1000 * t.slowest, t.maxRssKiB);
  };
  if (o.oneProcessPerDay) {
    row("one process per day", dayProcess);
  } else {
    row("predict", predict);
    row("bets", bets);
    row("results", result);
  }
  row("pipeline (all jobs)", pipeline);
  row("extraction only, before", extractBefore);
  row("extraction only, after", extractAfter);

  const std::size_t n = perDay.size(), tenth = std::max<std::size_t>(1, n / 10);
  std::printf("\nper race day: %.3f ms (first tenth of the days %.3f ms, last tenth %.3f ms)\n",
              1000 * pipeline.seconds / static_cast<double>(n), 1000 * mean(perDay, 0, tenth),
              1000 * mean(perDay, n - tenth, n));
  std::printf("cpu time: pipeline %.3f s, extraction %.3f s\n", pipeline.cpuSeconds,
              extract.cpuSeconds);
  std::printf("pipeline / extraction only: %.2f (target at most 2)\n",
              pipeline.seconds / extract.seconds);
  std::printf("peak memory of one job: %.1f MiB (target below 32)\n",
              static_cast<double>(pipeline.maxRssKiB) / 1024.0);
  // One line for scripts.
  std::printf("RESULT days=%zu pipeline_s=%.4f extraction_s=%.4f ratio=%.3f max_rss_kib=%ld\n", n,
              pipeline.seconds, extract.seconds, pipeline.seconds / extract.seconds,
              pipeline.maxRssKiB);
  if (!o.keep) fs::remove_all(o.dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  return tavi::bench::benchmarkMain("season_bench", kUsage, parse(argc, argv, &options),
                                    [&] { return benchmark(options); });
}
