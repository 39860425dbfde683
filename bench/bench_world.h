// What the benchmarks that drive the real programs share: the options of the
// generated world, a scratch drive with the tables installed, the world made
// on it by the sample generator, child processes timed with their peak
// memory, and archives read by liblhasa from memory.
#pragma once

#include <lhasa.h>

#include <string>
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

std::string readWhole(const std::string& path);

/// The last `n` lines of `text`, each with its line end.
std::string lastLines(const std::string& text, int n);

/// Sets `options->dir` when empty (to $TMPDIR or /tmp, "/NAME-PID"), makes
/// it anew with a drive in it: the directory tree of an installation, the
/// options' KTIME.DAT and an empty BABA.DAT. Returns the drive's path.
std::string makeDrive(WorldOptions* options, const std::string& name);

/// The machine a figure was measured on, in one line: the cores this
/// process may run on and the machine has, the load average, the scratch
/// directory and the type of its file system (tmpfs is a RAM disk).
std::string machineLine(const std::string& scratch);

/// Generates the world of `options` on `drive` with the sample generator,
/// its output to `out`; throws std::runtime_error when it fails.
Run generateWorld(const WorldOptions& options, const std::string& drive, const std::string& out,
                  const std::string& err);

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
