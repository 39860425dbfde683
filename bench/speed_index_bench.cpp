// The cost of the speed index computation for one day of 300 runners
// against standard-time and track-variant tables of growing size, beside the
// cost of only reading the two table files once. The tables are indexed
// once per run, so the computation should cost little more than the read.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/clock.h"
#include "common/command_interpreter.h"
#include "common/console.h"
#include "common/display.h"
#include "common/drive.h"
#include "common/file_system.h"
#include "common/file_table.h"
#include "common/keyboard.h"
#include "common/runtime.h"
#include "common/screen.h"
#include "import/work_records.h"
#include "speedindex/compute_speed_indices.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/track_variant_table.h"

namespace tavi {
namespace {

constexpr int kRunners = 300;

std::string fourDigits(long value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04ld", value % 10000);
  return buffer;
}

// A drive in a temporary directory with UMA2.DAT of 300 runners, KTIME.DAT
// of `ktimeLines` lines and BABA.DAT of `babaLines` lines. Every runner's
// past races have keys that occur in the tables (near their ends, where a
// scan would find them last).
class BenchSystem {
 public:
  BenchSystem(long ktimeLines, long babaLines)
      : root_(makeRoot()),
        drive(fs_, root_),
        files(drive),
        console(screen, keyboard, display),
        commands(drive, console, external),
        runtime{drive, files, console, commands, clock} {
    std::filesystem::create_directories(root_ + "/TAVI/WORK");
    write("/TAVI/KTIME.DAT", ktime(ktimeLines));
    write("/TAVI/BABA.DAT", baba(babaLines));
    write("/TAVI/WORK/UMA2.DAT", uma2());
  }
  ~BenchSystem() { std::filesystem::remove_all(root_); }

  RealFileSystem fs_;

 private:
  std::string root_;

 public:
  Drive drive;
  FileTable files;
  Screen screen;
  ScriptedKeyboard keyboard;
  NullDisplay display;
  Console console;
  RecordingExternalCommands external;
  CommandInterpreter commands;
  FixedClock clock{Date{1995, 5, 7}};
  Runtime runtime;

 private:
  static std::string makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavi-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }

  void write(const std::string& relative, const std::string& bytes) {
    std::ofstream(root_ + relative, std::ios::binary) << bytes;
  }

  // Keys "05S " + distance + class; distances 1000 to 3999 and the class
  // codes A1 to D4 give distinct keys up to 48,000 lines; beyond that keys
  // repeat, as they do when a user adds corrected lines.
  static std::string ktime(long lines) {
    static const char* classes[] = {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4",
                                    "C1", "C2", "C3", "C4", "D1", "D2", "D3", "D4"};
    std::string out;
    for (long i = 0; i < lines; ++i) {
      long n = lines - 1 - i;  // the runners' keys come last
      out += "05S " + fourDigits(1000 + (n / 16) % 3000) + classes[n % 16] + "1345 remark\r\n";
    }
    return out;
  }

  // Keys course + year + MMDD: distinct for every line.
  static std::string baba(long lines) {
    std::string out;
    for (long i = 0; i < lines; ++i) {
      long n = lines - 1 - i;
      out += "05" + fourDigits(n / 10000).substr(2) + fourDigits(n % 10000) + " 003-005\r\n";
    }
    return out;
  }

  static std::string uma2() {
    std::string out;
    for (int r = 0; r < kRunners; ++r) {
      std::string line(uma2::kLength, ' ');
      auto put = [&line](Field f, const std::string& bytes) { f.put(line, bytes); };
      put(uma2::kRaceTypeCode, "13");
      put(uma2::kClassCode, "A4");
      put(uma2::kWeightCarried, "550");
      for (int k = 1; k <= kPastRaceCount; ++k) {
        Field g = uma2::pastGroup(k);
        long n = (r * 3 + k) % 16;  // within the smallest tables too
        put(inGroup(g, pastRace::kCourseCode), "05");
        put(inGroup(g, pastRace::kYear), "00");
        put(inGroup(g, pastRace::kDate), fourDigits(n));
        put(inGroup(g, pastRace::kTime), "1350");
        put(inGroup(g, pastRace::kTrackCode), "11");
        put(inGroup(g, pastRace::kDistance), "1000");
        put(inGroup(g, pastRace::kWeightCarried), "560");
      }
      out += line + "\r\n";
    }
    return out;
  }
};

void BM_ComputeSpeedIndices(benchmark::State& state) {
  BenchSystem sys(state.range(0), state.range(1));
  for (auto _ : state) computeSpeedIndices(sys.runtime);
  state.counters["runners"] = kRunners;
}

// Reading both table files once through the file table, line by line, as
// the computation must at least do.
void BM_ReadTableFiles(benchmark::State& state) {
  BenchSystem sys(state.range(0), state.range(1));
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (auto [number, path] : {std::pair{kStandardTimesFileNumber, kStandardTimesPath},
                                std::pair{kTrackVariantsFileNumber, kTrackVariantsPath}}) {
      sys.files.openForReading(number, path);
      while (!sys.files.atEnd(number)) bytes += sys.files.readLine(number).size();
      sys.files.close(number);
    }
    benchmark::DoNotOptimize(bytes);
  }
}

// KTIME.DAT lines, BABA.DAT lines.
void tableSizes(benchmark::internal::Benchmark* b) {
  b->Args({1000, 1000})->Args({20000, 300000})->Args({300000, 300000});
  b->ArgNames({"ktime", "baba"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ComputeSpeedIndices)->Apply(tableSizes);
BENCHMARK(BM_ReadTableFiles)->Apply(tableSizes);

}  // namespace
}  // namespace tavi

BENCHMARK_MAIN();
