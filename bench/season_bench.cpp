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

#include <fcntl.h>
#include <lhasa.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/lzh_writer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  unsigned long long seed = 1;
  int days = 288;
  long long starts = 47000;
  int courses = 10;
  int seasons = 1;
  std::string dir;
  std::string tavirune = TAVI_BENCH_TAVIRUNE;
  std::string tavisample = TAVI_BENCH_TAVISAMPLE;
  std::string ktime = TAVI_BENCH_KTIME;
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

// One finished child process.
struct Run {
  double seconds = 0;
  long maxRssKiB = 0;
  double userSeconds = 0;
  double systemSeconds = 0;
  int status = 0;
};

double toSeconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs `argv` with stdout to `out` (appended) and stderr to `err`, waits for
// it and measures it. It forks rather than spawns: a child that shares this
// process's memory until it execs (vfork, posix_spawn) would be charged this
// process's resident set as its peak.
Run spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& err) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  Run run;
  const auto start = Clock::now();
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.maxRssKiB = usage.ru_maxrss;
  run.userSeconds = toSeconds(usage.ru_utime);
  run.systemSeconds = toSeconds(usage.ru_stime);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (run.status == 127) throw std::runtime_error("cannot start " + argv[0]);
  return run;
}

// Totals over a kind of job.
struct Tally {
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
  void add(const Tally& t) {
    count += t.count;
    seconds += t.seconds;
    cpuSeconds += t.cpuSeconds;
    slowest = std::max(slowest, t.slowest);
    maxRssKiB = std::max(maxRssKiB, t.maxRssKiB);
  }
};

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeWhole(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string lastLines(const std::string& path, int n) {
  std::vector<std::string> lines;
  std::stringstream in(readWhole(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string text;
  for (std::size_t i = lines.size() > static_cast<std::size_t>(n) ? lines.size() - n : 0;
       i < lines.size(); ++i)
    text += lines[i] + "\n";
  return text;
}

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

struct MemoryStream {
  const std::string* data;
  std::size_t position = 0;
};

int readMemory(void* handle, void* buffer, std::size_t length) {
  auto* s = static_cast<MemoryStream*>(handle);
  std::size_t n = std::min(length, s->data->size() - s->position);
  s->data->copy(static_cast<char*>(buffer), n, s->position);
  s->position += n;
  return static_cast<int>(n);
}

void closeMemory(void*) {}

const LHAInputStreamType kMemoryStream = {readMemory, nullptr, closeMemory};

std::vector<tavi::LzhMember> readArchive(const std::string& path) {
  const std::string bytes = readWhole(path);
  MemoryStream memory{&bytes};
  LHAInputStream* stream = lha_input_stream_new(&kMemoryStream, &memory);
  LHAReader* reader = lha_reader_new(stream);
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
  lha_reader_free(reader);
  lha_input_stream_free(stream);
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
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--keep") {
      o->keep = true;
      continue;
    }
    if (a == "--help" || i + 1 >= argc) return false;
    std::string v = argv[++i];
    try {
      if (a == "--seed")
        o->seed = std::stoull(v);
      else if (a == "--days")
        o->days = std::stoi(v);
      else if (a == "--starts")
        o->starts = std::stoll(v);
      else if (a == "--courses")
        o->courses = std::stoi(v);
      else if (a == "--seasons")
        o->seasons = std::stoi(v);
      else if (a == "--dir")
        o->dir = v;
      else if (a == "--tavirune")
        o->tavirune = v;
      else if (a == "--tavisample")
        o->tavisample = v;
      else if (a == "--lha")
        o->lha = v;
      else if (a == "--ktime")
        o->ktime = v;
      else if (a == "--processes" && (v == "job" || v == "day"))
        o->oneProcessPerDay = v == "day";
      else if (a == "--delivery" && (v == "combined" || v == "split"))
        o->split = v == "split";
      else
        return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  return o->days > 0 && o->starts >= 0 && o->seasons > 0;
}

void check(const Run& r, const std::string& what, const std::string& log) {
  if (r.status == 0) return;
  throw std::runtime_error(what + " failed with status " + std::to_string(r.status) + "; see " +
                           log + ":\n" + lastLines(log, 5));
}

double mean(const std::vector<double>& v, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += v[i];
  return to > from ? sum / static_cast<double>(to - from) : 0;
}

int benchmark(Options o) {
  if (o.lha.empty()) o.lha = findOnPath({"lhasa", "lha"});
  if (o.lha.empty()) throw std::runtime_error("no LHA extractor (lhasa) on PATH");
  const int days = o.days * o.seasons;
  const long long starts = o.starts * o.seasons;
  if (o.dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    o.dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/season-bench-" +
            std::to_string(::getpid());
  }
  const std::string drive = o.dir + "/drive";
  const std::string jraVan = drive + "/JRA-VAN";
  const std::string prerace = o.dir + "/PRERACE";
  const std::string results = o.dir + "/RESULTS";
  const std::string scratch = o.dir + "/scratch";
  const std::string out = o.dir + "/stdout.log", err = o.dir + "/stderr.log";
  fs::remove_all(o.dir);
  for (const char* d : {"/TAVI/WORK", "/TAVI/DATA", "/TAVI/DOC", "/JRA-VAN"})
    fs::create_directories(drive + d);
  fs::create_directories(prerace);
  fs::create_directories(results);
  fs::create_directories(scratch);
  fs::copy_file(o.ktime, drive + "/TAVI/KTIME.DAT");
  writeWhole(drive + "/TAVI/BABA.DAT", "");

  std::printf("machine: %ld CPUs, %s\n", ::sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str());
  std::printf("scratch: %s (%s)\n", o.dir.c_str(), fileSystemName(o.dir).c_str());
  std::printf(
      "world: seed %llu, %d race days, %lld starts, %d courses (%d season%s), %s delivery, %s\n",
      o.seed, days, starts, o.courses, o.seasons, o.seasons == 1 ? "" : "s",
      o.split ? "split" : "combined",
      o.oneProcessPerDay ? "one process a day" : "one process a job");
  std::fflush(stdout);

  const std::string sampleLog = o.dir + "/tavisample.log";
  Run gen = spawn({o.tavisample, "--drive", drive, "--seed", std::to_string(o.seed), "--days",
                   std::to_string(days), "--starts", std::to_string(starts), "--courses",
                   std::to_string(o.courses)},
                  sampleLog, err);
  check(gen, "tavisample", err);
  std::printf("generated in %.2f s: %s", gen.seconds, lastLines(sampleLog, 3).c_str());

  // Meeting codes are year, month, day and course digit: one season's codes
  // sort in date order.
  std::vector<std::string> codes;
  for (const auto& e : fs::directory_iterator(jraVan)) {
    std::string name = e.path().filename().string();
    if (name.size() == 11 && name.substr(7) == ".LZH" && name != "KISI.LZH")
      codes.push_back(name.substr(0, 7));
  }
  std::sort(codes.begin(), codes.end());
  if (codes.empty()) throw std::runtime_error("the generator wrote no day archive");
  if (o.split)
    for (const std::string& c : codes)
      splitArchive(jraVan + "/" + c + ".LZH", prerace + "/" + c + ".LZH",
                   results + "/" + c + ".LZH");
  // Where the archive of a day comes from for predict and for results.
  const std::string dayDir = o.split ? prerace : jraVan;

  uintmax_t archiveBytes = fs::file_size(jraVan + "/KISI.LZH");
  for (const std::string& c : codes) {
    archiveBytes += fs::file_size(dayDir + "/" + c + ".LZH");
    if (o.split) archiveBytes += fs::file_size(results + "/" + c + ".LZH");
  }

  // Extraction only: every archive the pipeline reads, once.
  std::vector<std::string> archives{jraVan + "/KISI.LZH"};
  for (const std::string& c : codes) {
    archives.push_back(dayDir + "/" + c + ".LZH");
    if (o.split) archives.push_back(results + "/" + c + ".LZH");
  }
  auto extractAll = [&] {
    Tally t;
    for (const std::string& a : archives) {
      Run r = spawn({o.lha, "-xqfw=" + scratch, a}, out, err);
      check(r, o.lha + " " + a, err);
      t.add(r);
    }
    return t;
  };
  const Tally extractBefore = extractAll();

  // The pipeline, day by day.
  Tally predict, bets, result, dayProcess;
  std::vector<double> perDay;
  const std::string tavi = o.tavirune;
  auto deliver = [&](const std::string& from, const std::string& c) {
    fs::copy_file(from + "/" + c + ".LZH", jraVan + "/" + c + ".LZH",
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
      Run b = jobs({"bets", "H" + c});
      if (o.split) deliver(results, c);
      Run r = jobs({"results", c});
      predict.add(p);
      bets.add(b);
      result.add(r);
      perDay.push_back(p.seconds + b.seconds + r.seconds);
    }
  } else if (!o.split) {
    for (const std::string& c : codes) {
      Run d = jobs({"predict", c, "bets", "H" + c, "results", c});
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
        list.insert(list.end(), {"predict", codes[i], "bets", "H" + codes[i]});
      }
      Run d = jobs(list);
      dayProcess.add(d);
      if (i < codes.size())
        perDay.push_back(d.seconds);
      else
        perDay.back() += d.seconds;
    }
  }
  Tally pipeline;
  pipeline.add(predict);
  pipeline.add(bets);
  pipeline.add(result);
  pipeline.add(dayProcess);

  const Tally extractAfter = extractAll();
  const Tally& extract =
      extractBefore.seconds <= extractAfter.seconds ? extractBefore : extractAfter;

  const uintmax_t babaBytes = fs::file_size(drive + "/TAVI/BABA.DAT");
  std::printf("archives: %zu, %.1f MiB\n", archives.size(),
              static_cast<double>(archiveBytes) / 1048576.0);
  std::printf("BABA.DAT at the end: %ju bytes, KTIME.DAT: %ju bytes\n", babaBytes,
              fs::file_size(drive + "/TAVI/KTIME.DAT"));
  std::printf("\n%-24s %10s %10s %10s %12s\n", "", "total s", "mean ms", "slowest ms",
              "max RSS KiB");
  auto row = [](const char* name, const Tally& t) {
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
  if (!parse(argc, argv, &options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return benchmark(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "season_bench: %s\n", e.what());
    return 1;
  }
}
