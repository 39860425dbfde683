/*
 * Prepares a scratch drive, generates a world on it, runs child processes with their time and
 * memory measured, and decodes archives in memory. A benchmark parses its options first, then
 * calls makeDrive, which settles the scratch directory that the later steps build their paths
 * from, and generateWorld, which fills the drive. After that it alternates spawn, succeeded and
 * resetDrive, collecting each Run in a Repeats. Failures travel as exceptions up to benchmarkMain,
 * which turns them into an exit status.
 */
#include "bench/bench_world.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tavi::bench {

namespace {

namespace fs = std::filesystem;

double toSeconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

// Writes only the field that matches, so options not given keep their defaults and a repeated one
// overwrites the earlier value. Conversion errors pass through to parseCommandLine, which catches
// them.
bool takeWorldOption(const std::string& name, const std::string& value, WorldOptions* o) {
  if (name == "--seed")
    o->seed = std::stoull(value);
  else if (name == "--days")
    o->days = std::stoi(value);
  else if (name == "--starts")
    o->starts = std::stoll(value);
  else if (name == "--courses")
    o->courses = std::stoi(value);
  else if (name == "--seasons")
    o->seasons = std::stoi(value);
  else if (name == "--dir")
    o->dir = value;
  else if (name == "--tavirune")
    o->tavirune = value;
  else if (name == "--tavisample")
    o->tavisample = value;
  else if (name == "--ktime")
    o->ktime = value;
  else
    return false;
  return true;
}

bool parseCommandLine(int argc, char** argv, WorldOptions* world, const OptionTaker& take,
                      std::initializer_list<std::string_view> flags) {
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string name = argv[i];
      // Flags are tested before the check for a following value, so a flag may be the last
      // argument.
      if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
        if (!take(name, "")) return false;
        continue;
      }
      if (name == "--help" || i + 1 >= argc) return false;
      const std::string value = argv[++i];
      // The benchmark's own options come first, so a name it takes hides a world option of the
      // same name.
      if (!take(name, value) && !takeWorldOption(name, value, world)) return false;
    }
  } catch (const std::logic_error&) {  // std::stoi and its kin on a number that is none
    return false;
  }
  return world->days > 0 && world->starts >= 0 && world->seasons > 0;
}

bool parseWithRepeat(int argc, char** argv, WorldOptions* world, int* repeat) {
  auto take = [repeat](const std::string& name, const std::string& value) {
    if (name != "--repeat") return false;
    *repeat = std::stoi(value);
    return true;
  };
  // `*repeat` is checked after parsing; without --repeat the caller's default is what gets tested.
  return parseCommandLine(argc, argv, world, take) && *repeat > 0;
}

// `parsed` is computed by the caller before this function is entered, so the try block covers only
// `run`.
int benchmarkMain(const char* name, const char* usage, bool parsed,
                  const std::function<int()>& run) {
  if (!parsed) {
    std::fputs(usage, stderr);
    return 2;
  }
  try {
    return run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
}

Run spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
          Output mode) {
  // The pointers borrow the strings of `argv`. The array is built before the fork, which leaves
  // the child only system calls to make before it execs.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // O_CLOEXEC closes the two opened descriptors at exec, while the copies dup2 makes on 1 and 2
  // stay open for the program.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Output::kAppend ? O_APPEND : O_TRUNC);
  // The clock starts before the fork, so the figure includes creating the process and loading the
  // program.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    int o = ::open(out.c_str(), flags, 0644);
    int e = ::open(err.c_str(), flags, 0644);
    // _exit rather than exit: the child holds a copy of this process's unflushed stdio buffers,
    // which exit would write a second time.
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child; getrusage with RUSAGE_CHILDREN would mix in the
  // children waited for earlier.
  if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.maxRssKiB = usage.ru_maxrss;
  run.userSeconds = toSeconds(usage.ru_utime);
  run.systemSeconds = toSeconds(usage.ru_stime);
  // Death by a signal becomes 128 plus its number, as in a shell: signal 9 gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (run.status == 127) throw std::runtime_error("cannot start " + argv[0]);
  return run;
}

// Returns its own argument, so a temporary Run passed in must be used or copied within the same
// full expression.
const Run& succeeded(const Run& run, const std::string& what, const std::string& out,
                     const std::string& err) {
  if (run.status != 0)
    throw std::runtime_error(what + " failed with status " + std::to_string(run.status) + ":\n" +
                             readWhole(out) + readWhole(err));
  return run;
}

void Repeats::add(const Run& run) {
  add(run.seconds);
  peakKiB_ = std::max(peakKiB_, run.maxRssKiB);
}

double Repeats::fastest() const { return *std::min_element(seconds_.begin(), seconds_.end()); }

std::string Repeats::list() const {
  std::string text;
  for (double x : seconds_) {
    char one[32];
    std::snprintf(one, sizeof one, "%s%.2f", text.empty() ? "" : ", ", x);
    text += one;
  }
  return text;
}

// A file that cannot be opened yields an empty string, not an exception.
std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string lastLines(const std::string& text, int n) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string last;
  // Comparing sizes first keeps the unsigned subtraction from wrapping: 5 lines with n = 3 start
  // at index 2, 2 lines start at 0.
  for (std::size_t i = lines.size() > static_cast<std::size_t>(n) ? lines.size() - n : 0;
       i < lines.size(); ++i)
    last += lines[i] + "\n";
  return last;
}

std::string makeDrive(WorldOptions* o, const std::string& name) {
  if (o->dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    o->dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + name + "-" +
             std::to_string(::getpid());
  }
  const std::string drive = o->dir + "/drive";
  // Everything already in the directory is deleted, including one named with --dir.
  fs::remove_all(o->dir);
  for (const char* d : {"/TAVI/WORK", "/TAVI/DATA", "/TAVI/DOC", "/JRA-VAN"})
    fs::create_directories(drive + d);
  fs::copy_file(o->ktime, drive + "/TAVI/KTIME.DAT");
  std::ofstream baba(drive + "/TAVI/BABA.DAT", std::ios::binary | std::ios::trunc);
  if (!baba) throw std::runtime_error("cannot write " + drive + "/TAVI/BABA.DAT");
  return drive;
}

// Leaves JRA-VAN and KTIME.DAT alone, so the generated world serves every repetition. fs::remove
// does not descend: a subdirectory with content would make it throw.
void resetDrive(const std::string& drive) {
  for (const char* d : {"/TAVI/DATA", "/TAVI/WORK"})
    for (const auto& e : fs::directory_iterator(drive + d)) fs::remove(e.path());
  std::ofstream(drive + "/TAVI/BABA.DAT", std::ios::binary | std::ios::trunc);
}

std::string machineLine(const std::string& scratch) {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int usable = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  std::string load = readWhole("/proc/loadavg");
  // Keeps the text before the third space: "0.52 0.58 0.59 1/467 12345" is cut at index 14,
  // leaving the three averages.
  load = load.substr(0, load.find(' ', load.find(' ', load.find(' ') + 1) + 1));
  // The `struct` keyword is required because a function is also called statfs.
  struct statfs info {};
  std::string type = "unknown";
  if (::statfs(scratch.c_str(), &info) == 0) {
    switch (static_cast<unsigned long>(info.f_type)) {
      case 0x01021994:
        type = "tmpfs (a RAM disk)";
        break;
      case 0xEF53:
        type = "ext2/3/4 (a disk)";
        break;
      case 0x58465342:
        type = "xfs (a disk)";
        break;
      case 0x9123683E:
        type = "btrfs (a disk)";
        break;
      case 0x794C7630:
        type = "overlayfs";
        break;
      default: {
        char hex[32];
        std::snprintf(hex, sizeof hex, "type 0x%lx", static_cast<unsigned long>(info.f_type));
        type = hex;
      }
    }
  }
  return "machine: " + std::to_string(usable) + " cores usable of " +
         std::to_string(std::thread::hardware_concurrency()) + ", load " + load + "; scratch " +
         scratch + " on " + type;
}

Run generateWorld(const WorldOptions& o, const std::string& drive, const std::string& out,
                  const std::string& err) {
  // Passes totals over all seasons: 288 days and 3 seasons give --days 864. Spawn's default mode
  // applies, so the output is appended to the logs.
  Run run = spawn({o.tavisample, "--drive", drive, "--seed", std::to_string(o.seed), "--days",
                   std::to_string(o.allDays()), "--starts", std::to_string(o.allStarts()),
                   "--courses", std::to_string(o.courses)},
                  out, err);
  if (run.status != 0)
    throw std::runtime_error("tavisample failed with status " + std::to_string(run.status) + ":\n" +
                             lastLines(readWhole(err), 5));
  return run;
}

std::vector<std::string> archivesOf(const std::string& drive, unsigned long long* bytes) {
  std::vector<std::string> archives;
  *bytes = 0;
  for (const auto& e : fs::directory_iterator(drive + "/JRA-VAN")) {
    archives.push_back(e.path().string());
    *bytes += fs::file_size(e.path());
  }
  // Directory iteration has no defined order; sorting makes the list repeatable.
  std::sort(archives.begin(), archives.end());
  return archives;
}

double decodeArchives(const std::vector<std::string>& archives, int threads, long long* members) {
  const auto start = std::chrono::steady_clock::now();
  std::atomic<std::size_t> next{0};
  std::atomic<long long> decoded{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    // The atomic increment hands each index to exactly one thread. Once a check fails, threads
    // take no further archive but finish the one they hold.
    for (std::size_t i; !failed && (i = next++) < archives.size();) {
      const std::string data = readWhole(archives[i]);
      // `data` is declared before the archive that refers to it, and so is destroyed after it.
      MemoryArchive archive(data);
      while (lha_reader_next_file(archive.reader()) != nullptr) {
        if (lha_reader_check(archive.reader(), nullptr, nullptr) == 0) failed = true;
        ++decoded;
      }
    }
  };
  std::vector<std::thread> pool;
  // Counting from 1 leaves a share for the calling thread: 4 threads means 3 in the pool, and 1
  // means none.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  // Thrown only after the joins, since destroying a joinable std::thread terminates the process.
  if (failed) throw std::runtime_error("a member of an archive fails its check");
  *members = decoded;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int usableCores() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  return sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
}

MemoryArchive::MemoryArchive(const std::string& bytes) : bytes_(bytes) {
  // Static because the stream keeps a pointer to this table. It also keeps `this`, so the object
  // must stay at its address.
  static const LHAInputStreamType kType = {read, nullptr, nullptr};
  stream_ = lha_input_stream_new(&kType, this);
  reader_ = lha_reader_new(stream_);
}

MemoryArchive::~MemoryArchive() {
  // The reader draws on the stream, so it goes first.
  lha_reader_free(reader_);
  lha_input_stream_free(stream_);
}

int MemoryArchive::read(void* self, void* buffer, std::size_t length) {
  auto* archive = static_cast<MemoryArchive*>(self);
  // `position_` never exceeds the size, so the subtraction cannot wrap. With 10 bytes, position 8
  // and length 4, this returns 2, then 0 for the end.
  const std::size_t n = std::min(length, archive->bytes_.size() - archive->position_);
  archive->bytes_.copy(static_cast<char*>(buffer), n, archive->position_);
  archive->position_ += n;
  return static_cast<int>(n);
}

}  // namespace tavi::bench
