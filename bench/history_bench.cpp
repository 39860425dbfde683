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

#include <fcntl.h>
#include <lhasa.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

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
  int repeat = 3;
};

constexpr const char kUsage[] =
    "usage: history_bench [--seed N] [--days N] [--starts N] [--courses N]\n"
    "                     [--seasons N] [--dir DIR] [--tavirune PATH]\n"
    "                     [--tavisample PATH] [--ktime FILE]\n"
    "  --seasons N     world of N seasons' days and starts (default 1)\n"
    "  --repeat N      run the job and the floor N times each, alternately, and\n"
    "                  count the fastest of each (default 3; the machine may be shared)\n"
    "  --dir DIR       scratch directory (default $TMPDIR or /tmp, a new subdirectory)\n";

struct Run {
  double seconds = 0;
  long maxRssKiB = 0;
  int status = 0;
};

// Runs `argv` with stdout and stderr to files, and measures it. It forks
// rather than spawns, so that the child's peak is its own.
Run spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& err) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
  Run run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.maxRssKiB = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (run.status == 127) throw std::runtime_error("cannot start " + argv[0]);
  return run;
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Memory {
  const std::string* data;
  std::size_t at = 0;
};

int readMemory(void* handle, void* buffer, std::size_t length) {
  auto* m = static_cast<Memory*>(handle);
  std::size_t n = std::min(length, m->data->size() - m->at);
  std::memcpy(buffer, m->data->data() + m->at, n);
  m->at += n;
  return static_cast<int>(n);
}

const LHAInputStreamType kMemoryType = {readMemory, nullptr, nullptr};

// The floor: every archive read once, every member decoded with its CRC
// checked. Returns the seconds; throws when a member fails its check.
double decodeAll(const std::vector<std::string>& archives, long long* members) {
  const auto start = Clock::now();
  *members = 0;
  for (const std::string& path : archives) {
    std::string data = readWhole(path);
    Memory memory{&data};
    LHAInputStream* stream = lha_input_stream_new(&kMemoryType, &memory);
    LHAReader* reader = lha_reader_new(stream);
    while (LHAFileHeader* header = lha_reader_next_file(reader)) {
      (void)header;
      if (lha_reader_check(reader, nullptr, nullptr) == 0)
        throw std::runtime_error("a member of " + path + " fails its check");
      ++*members;
    }
    lha_reader_free(reader);
    lha_input_stream_free(stream);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string lastLines(const std::string& text, int n) {
  std::size_t at = text.size();
  for (int i = 0; i <= n && at != std::string::npos && at > 0; ++i) at = text.rfind('\n', at - 1);
  return at == std::string::npos ? text : text.substr(at + 1);
}

bool parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") return false;
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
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
    else if (a == "--ktime")
      o->ktime = v;
    else if (a == "--repeat")
      o->repeat = std::stoi(v);
    else
      return false;
  }
  return o->days > 0 && o->starts >= 0 && o->seasons > 0 && o->repeat > 0;
}

int benchmark(Options o) {
  const int days = o.days * o.seasons;
  const long long starts = o.starts * o.seasons;
  if (o.dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    o.dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/history-bench-" +
            std::to_string(::getpid());
  }
  const std::string drive = o.dir + "/drive";
  const std::string out = o.dir + "/stdout.log", err = o.dir + "/stderr.log";
  fs::remove_all(o.dir);
  for (const char* d : {"/TAVI/WORK", "/TAVI/DATA", "/TAVI/DOC", "/JRA-VAN"})
    fs::create_directories(drive + d);
  fs::copy_file(o.ktime, drive + "/TAVI/KTIME.DAT");
  std::ofstream(drive + "/TAVI/BABA.DAT", std::ios::binary | std::ios::trunc);

  std::printf("world: seed %llu, %d race days, %lld starts, %d courses (%d season%s)\n", o.seed,
              days, starts, o.courses, o.seasons, o.seasons == 1 ? "" : "s");
  Run gen = spawn({o.tavisample, "--drive", drive, "--seed", std::to_string(o.seed), "--days",
                   std::to_string(days), "--starts", std::to_string(starts), "--courses",
                   std::to_string(o.courses)},
                  out, err);
  if (gen.status != 0) throw std::runtime_error("tavisample failed: " + readWhole(err));
  std::printf("generated in %.2f s: %s", gen.seconds, lastLines(readWhole(out), 3).c_str());

  std::vector<std::string> archives;
  uintmax_t archiveBytes = 0;
  for (const auto& e : fs::directory_iterator(drive + "/JRA-VAN")) {
    archives.push_back(e.path().string());
    archiveBytes += fs::file_size(e.path());
  }
  std::sort(archives.begin(), archives.end());

  // The drive as it was before the job: no sheets, no work files, an empty
  // BABA.DAT.
  auto resetDrive = [&] {
    for (const char* d : {"/TAVI/DATA", "/TAVI/WORK"})
      for (const auto& e : fs::directory_iterator(drive + d)) fs::remove(e.path());
    std::ofstream(drive + "/TAVI/BABA.DAT", std::ios::binary | std::ios::trunc);
  };
  long long members = 0;
  std::vector<double> floors, jobs;
  long peakKiB = 0;
  std::string summary;
  floors.push_back(decodeAll(archives, &members));
  for (int i = 0; i < o.repeat; ++i) {
    resetDrive();
    Run job = spawn({o.tavirune, "--drive", drive, "history", "--predict"}, out, err);
    summary = readWhole(out);
    if (job.status != 0)
      throw std::runtime_error("history failed with status " + std::to_string(job.status) + ":\n" +
                               summary + readWhole(err));
    jobs.push_back(job.seconds);
    peakKiB = std::max(peakKiB, job.maxRssKiB);
    floors.push_back(decodeAll(archives, &members));
  }
  const double floor = *std::min_element(floors.begin(), floors.end());
  const double history = *std::min_element(jobs.begin(), jobs.end());
  auto list = [](const std::vector<double>& v) {
    std::string text;
    for (double x : v) {
      char one[32];
      std::snprintf(one, sizeof one, "%s%.2f", text.empty() ? "" : ", ", x);
      text += one;
    }
    return text;
  };

  std::printf("archives: %zu, %.1f MiB, %lld members\n", archives.size(),
              static_cast<double>(archiveBytes) / (1 << 20), members);
  std::printf("summary of the last run:\n%s", summary.c_str());
  std::printf("history --predict: %s s; peak memory %.1f MiB\n", list(jobs).c_str(),
              static_cast<double>(peakKiB) / 1024);
  std::printf("floor (every archive decoded once in memory, CRC checked): %s s\n",
              list(floors).c_str());
  std::printf(
      "fastest history / fastest floor: %.2f / %.2f = %.2f (target at most 1.5 for one "
      "season)\n",
      history, floor, history / floor);
  std::printf("RESULT seasons=%d days=%d history_s=%.3f floor_s=%.3f ratio=%.3f peak_mib=%.1f\n",
              o.seasons, days, history, floor, history / floor,
              static_cast<double>(peakKiB) / 1024);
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
    std::fprintf(stderr, "history_bench: %s\n", e.what());
    return 1;
  }
}
