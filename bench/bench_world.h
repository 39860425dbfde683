// What the benchmarks that drive the real programs share: the options of the
// generated world, a scratch drive with the tables installed, the world made
// on it by the sample generator, child processes timed with their peak
// memory, and archives read by liblhasa from memory.
#pragma once

#include <lhasa.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tavi::bench {

/// The world and the programs, as every benchmark takes them.
struct WorldOptions {
  unsigned long long seed = 1;
  int days = 288;            // race days of one season
  long long starts = 47000;  // starts of one season
  int courses = 10;
  int seasons = 1;
  std::string dir;  // scratch directory; empty: $TMPDIR or /tmp, a new subdirectory
  std::string tavirune = TAVI_BENCH_TAVIRUNE;
  std::string tavisample = TAVI_BENCH_TAVISAMPLE;
  std::string ktime = TAVI_BENCH_KTIME;

  int allDays() const { return days * seasons; }
  long long allStarts() const { return starts * seasons; }
};

/// Takes `--name value` when it is an option of the world (--seed, --days,
/// --starts, --courses, --seasons, --dir, --tavirune, --tavisample,
/// --ktime); false for any other name. Throws std::invalid_argument or
/// std::out_of_range for a number that is none.
bool takeWorldOption(const std::string& name, const std::string& value, WorldOptions* options);

/// Takes one option of a benchmark's own: true when `name` is one (its
/// value read into the options), false for any other name.
using OptionTaker = std::function<bool(const std::string& name, const std::string& value)>;

/// Reads a benchmark's command line: every `--name value` pair is offered
/// to `take`, then to the world's options; a name in `flags` stands alone
/// and is offered to `take` with an empty value. False (the caller shows its
/// usage) for --help, a name without its value, a name nobody takes, a
/// number that is none, and a world of no days, no season or fewer than no
/// starts.
bool parseCommandLine(int argc, char** argv, WorldOptions* world, const OptionTaker& take,
                      std::initializer_list<std::string_view> flags = {});

/// parseCommandLine for a benchmark whose one option of its own is
/// `--repeat N`, read into `*repeat`; false too when N is not positive.
bool parseWithRepeat(int argc, char** argv, WorldOptions* world, int* repeat);

/// A benchmark's main: `usage` on standard error and exit status 2 when the
/// command line did not parse, else the status `run` returns; an exception
/// ends it with "NAME: what" on standard error and status 1.
int benchmarkMain(const char* name, const char* usage, bool parsed,
                  const std::function<int()>& run);

/// One finished child process.
struct Run {
  double seconds = 0;
  long maxRssKiB = 0;
  double userSeconds = 0;
  double systemSeconds = 0;
  int status = 0;
};

enum class Output { kReplace, kAppend };

/// Runs `argv` with stdout to `out` and stderr to `err`, waits for it and
/// measures it. It forks rather than spawns: a child that shares this
/// process's memory until it execs (vfork, posix_spawn) would be charged
/// this process's resident set as its peak. Throws std::runtime_error when
/// the program cannot be started.
Run spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
          Output mode = Output::kAppend);

/// `run` when it ended with status 0; else throws std::runtime_error naming
/// `what`, the status and what it wrote to `out` and `err`.
const Run& succeeded(const Run& run, const std::string& what, const std::string& out,
                     const std::string& err);

/// The times of one job run again and again, alternately with the others
/// measured: the fastest counts, so that a moment of load on a shared
/// machine does not.
class Repeats {
 public:
  void add(double seconds) { seconds_.push_back(seconds); }
  /// The run's time, and its peak memory towards the peak of all.
  void add(const Run& run);

  /// REQUIRES: a time added.
  double fastest() const;
  long peakKiB() const { return peakKiB_; }
  /// Every time in the order run, to two decimals: "1.23, 1.20, 1.31".
  std::string list() const;

 private:
  std::vector<double> seconds_;
  long peakKiB_ = 0;
};

std::string readWhole(const std::string& path);

/// The last `n` lines of `text`, each with its line end.
std::string lastLines(const std::string& text, int n);

/// Sets `options->dir` when empty (to $TMPDIR or /tmp, "/NAME-PID"), makes
/// it anew with a drive in it: the directory tree of an installation, the
/// options' KTIME.DAT and an empty BABA.DAT. Returns the drive's path.
std::string makeDrive(WorldOptions* options, const std::string& name);

/// The drive as it was before the jobs: no sheets, no work files, an empty
/// BABA.DAT.
void resetDrive(const std::string& drive);

/// The machine a figure was measured on, in one line: the cores this
/// process may run on and the machine has, the load average, the scratch
/// directory and the type of its file system (tmpfs is a RAM disk).
std::string machineLine(const std::string& scratch);

/// Generates the world of `options` on `drive` with the sample generator,
/// its output to `out`; throws std::runtime_error when it fails.
Run generateWorld(const WorldOptions& options, const std::string& drive, const std::string& out,
                  const std::string& err);

/// The archives of `drive`'s \JRA-VAN\, sorted; `*bytes` their size.
std::vector<std::string> archivesOf(const std::string& drive, unsigned long long* bytes);

/// The floor of the jobs that read every day: every archive read once and
/// every member decoded by liblhasa with its CRC checked, in memory, on
/// `threads` threads (each taking the next archive). Returns the seconds;
/// `*members` the members decoded. Throws std::runtime_error when a member
/// fails its check.
double decodeArchives(const std::vector<std::string>& archives, int threads, long long* members);

/// The cores this process may run on.
int usableCores();

/// An archive's bytes as liblhasa reads them, from memory. REQUIRES: `bytes`
/// outlive it.
class MemoryArchive {
 public:
  explicit MemoryArchive(const std::string& bytes);
  ~MemoryArchive();
  MemoryArchive(const MemoryArchive&) = delete;
  MemoryArchive& operator=(const MemoryArchive&) = delete;

  LHAReader* reader() { return reader_; }

 private:
  static int read(void* self, void* buffer, std::size_t length);

  const std::string& bytes_;
  std::size_t position_ = 0;
  LHAInputStream* stream_;
  LHAReader* reader_;
};

}  // namespace tavi::bench
