// What every fuzz target shares: one temporary drive per process with the
// installed directory tree, a fresh file table, console and command
// interpreter for every run of a stage, and the checks that make a run a
// failure: a write outside the drive's tree, or an invariant of the stage's
// files broken. A RunError (any number) and a keyboard that runs out of keys
// are allowed outcomes of a run; a crash, a sanitizer report or a hang is
// found by libFuzzer itself.
//
// Header only, so that each .cpp of this folder is exactly one fuzz target.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/command_interpreter.h"
#include "common/console.h"
#include "common/display.h"
#include "common/drive.h"
#include "common/file_system.h"
#include "common/file_table.h"
#include "common/keyboard.h"
#include "common/run_error.h"
#include "common/runtime.h"
#include "common/screen.h"
#include "payouts/race_fields.h"
#include "results/day_results.h"
#include "results/result_record.h"

namespace tavi::fuzz {

/// Ends the run as a finding: libFuzzer saves the input that got here.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void check(bool ok, const std::string& what) {
  if (!ok) fail(what);
}

/// The directories of an installation, as they stand on the drive.
inline const std::vector<std::string>& treeDirectories() {
  static const std::vector<std::string> dirs = {"TAVI", "JRA-VAN", "TAVI/WORK", "TAVI/DATA",
                                                "TAVI/DOC"};
  return dirs;
}

/// A drive directory inside a sandbox directory of its own, made once per
/// process. The process works in the sandbox, so a relative host path that
/// escaped the drive would land there and be seen by checkSandbox().
class FuzzDrive {
 public:
  FuzzDrive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavi-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
    sandbox_ = pattern;
    root_ = sandbox_ + "/drive";
    std::filesystem::create_directories(root_);
    for (const std::string& d : treeDirectories())
      std::filesystem::create_directories(root_ + "/" + d);
    if (::chdir(sandbox_.c_str()) != 0) fail("chdir");
    drive_ = std::make_unique<Drive>(fs_, root_);
    reset();
  }
  ~FuzzDrive() {
    std::error_code ec;
    std::filesystem::remove_all(sandbox_, ec);
  }
  FuzzDrive(const FuzzDrive&) = delete;
  FuzzDrive& operator=(const FuzzDrive&) = delete;

  const Drive& drive() const { return *drive_; }
  const std::string& root() const { return root_; }

  /// Host path of a system path written with backslashes, without case
  /// matching (the fixtures use the names as the system writes them).
  std::string host(std::string_view systemPath) const {
    std::string p = root_ + "/";
    std::string_view rest = systemPath;
    if (!rest.empty() && rest[0] == '\\') rest.remove_prefix(1);
    for (char c : rest) p += c == '\\' ? '/' : c;
    return p;
  }

  void write(std::string_view systemPath, std::string_view bytes) const {
    std::ofstream out(host(systemPath), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) fail("cannot write fixture " + std::string(systemPath));
  }

  bool exists(std::string_view systemPath) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(host(systemPath), ec));
  }

  std::string read(std::string_view systemPath) const {
    std::ifstream in(host(systemPath), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  /// Back to the installed state: empty work, data and archive directories,
  /// empty KTIME.DAT and BABA.DAT.
  void reset() const {
    for (const char* d : {"TAVI/WORK", "TAVI/DATA", "JRA-VAN"}) {
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(root_ + "/" + d, ec))
        std::filesystem::remove_all(e.path(), ec);
    }
    write("\\TAVI\\KTIME.DAT", "");
    write("\\TAVI\\BABA.DAT", "");
  }

  /// Fails when anything exists outside the drive's tree: in the sandbox
  /// beside the drive, in the drive's root or in \TAVI and \JRA-VAN beyond
  /// the files that the stages may make there.
  void checkSandbox() const {
    expectOnly(sandbox_, {"drive"});
    expectOnly(root_, {"TAVI", "JRA-VAN"});
    expectOnly(root_ + "/TAVI", {"WORK", "DATA", "DOC", "KTIME.DAT", "BABA.DAT"});
  }

 private:
  static void expectOnly(const std::string& dir, const std::set<std::string>& allowed) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) fail("cannot list " + dir);
    while (struct dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (allowed.count(name) == 0) {
        ::closedir(d);
        fail("unexpected entry " + dir + "/" + name);
      }
    }
    ::closedir(d);
  }

  std::string sandbox_;
  std::string root_;
  RealFileSystem fs_;
  std::unique_ptr<Drive> drive_;
};

/// The drive of this process.
inline FuzzDrive& fuzzDrive() {
  static FuzzDrive* drive = new FuzzDrive();  // outlives every run; removed at exit
  static const bool registered = [] {
    std::atexit([] { delete drive; });
    return true;
  }();
  (void)registered;
  return *drive;
}

/// Outcome of one run of a stage.
struct Outcome {
  int error = 0;            // the RunError's number, 0 when the stage returned
  bool keysUsedUp = false;  // the stage asked for more keys than were typed
  bool ok() const { return error == 0 && !keysUsedUp; }
};

/// Everything a stage runs on, made fresh for one run.
struct Session {
  explicit Session(const Drive& drive)
      : files(drive),
        console(screen, keyboard, display),
        commands(drive, console, external),
        rt{drive, files, console, commands, clock} {}

  /// Makes the archiver deliver `bytes` as the file `member` (a system path
  /// in the work directory) for any archive, so that a stage that unpacks
  /// an archive before it reads goes on to the input under test; the
  /// archive named by the command is created empty, as if it were there.
  /// The archive decoder has a target of its own.
  void deliverOnExtract(const FuzzDrive& d, std::string member, std::string bytes) {
    commands.registerBuiltin("LHA", [&d, member = std::move(member), bytes = std::move(bytes)](
                                        CommandContext&, const std::vector<std::string>& args) {
      if (args.size() >= 2 && !d.exists(args[1])) d.write(args[1], "");
      d.write(member, bytes);
    });
  }

  /// Runs the stage as the error trap would see it: its run-time error is
  /// caught, and every file it left open is closed (committing its output,
  /// as the trap does).
  Outcome run(Stage stage) {
    Outcome outcome;
    try {
      stage(rt);
      files.closeAll();
    } catch (const RunError& e) {
      outcome.error = e.number();
      files.closeAllQuietly();
    } catch (const KeyboardClosed&) {
      outcome.keysUsedUp = true;
      files.closeAllQuietly();
    }
    return outcome;
  }

  FileTable files;
  ScriptedKeyboard keyboard;
  Screen screen;
  NullDisplay display;
  Console console;
  RecordingExternalCommands external;
  CommandInterpreter commands;
  FixedClock clock{Date{1995, 5, 7}};
  Runtime rt;
};

/// Splits a fuzz input into `n` parts: each part but the last is preceded
/// by its length as two bytes (little-endian), cut to what remains.
inline std::vector<std::string_view> splitInput(const uint8_t* data, std::size_t size,
                                                std::size_t n) {
  std::vector<std::string_view> parts;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t length = 0;
    if (rest.size() >= 2) {
      length = static_cast<unsigned char>(rest[0]) | (static_cast<unsigned char>(rest[1]) << 8);
      rest.remove_prefix(2);
    } else {
      rest = {};
    }
    if (length > rest.size()) length = rest.size();
    parts.push_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  parts.push_back(rest);
  return parts;
}

/// The lines of a part as a hand-edited text file gives them: cut at each
/// CR, a LF after it dropped, a last line without a line end kept.
inline std::vector<std::string> inputLines(std::string_view bytes) {
  std::vector<std::string> out;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\r');
    out.emplace_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
    if (!bytes.empty() && bytes[0] == '\n') bytes.remove_prefix(1);
  }
  return out;
}

/// A day's results delivered whole: the part cut into results records, a
/// shorter rest left out.
inline DayResults dayResultsOf(std::string_view bytes) {
  DayResults day;
  day.archiveFound = day.hasResults = true;
  for (; bytes.size() >= jvResult::kLength; bytes.remove_prefix(jvResult::kLength))
    day.records.emplace_back(bytes.substr(0, jvResult::kLength));
  return day;
}

/// The day the day files' readers are checked against: races 01 (10
/// runners) and 02 (6 runners) of 95-05-07 at course 05, as its results
/// records give them, each runner finishing in its horse number's place.
inline const std::vector<RaceField>& twoRaceFields() {
  static const std::vector<RaceField> fields = [] {
    auto record = [](std::string_view race, int runners) {
      std::string r(jvResult::kLength, ' ');
      jvResult::kCourseCode.put(r, "05");
      jvResult::kYear.put(r, "95");
      jvResult::kRaceNumber.put(r, race);
      jvResult::kRaceDate.put(r, "0507");
      for (int k = 1; k <= runners; ++k)
        jvResult::inRunner(k, jvResultRunner::kFinishPosition)
            .put(r, std::string(k < 10 ? "0" : "") + std::to_string(k));
      return r;
    };
    DayResults day;
    day.archiveFound = day.hasResults = true;
    day.records = {record("01", 10), record("02", 6)};
    return raceFieldsOf(day, "9505075");
  }();
  return fields;
}

/// The line number an error of a reader names ("line N: ..."), or 0 when it
/// names none.
inline std::size_t errorLine(const std::string& error) {
  if (!error.starts_with("line ")) return 0;
  std::size_t n = 0, at = 5;
  for (; at < error.size() && error[at] >= '0' && error[at] <= '9'; ++at)
    n = n * 10 + static_cast<std::size_t>(error[at] - '0');
  return at > 5 && error.compare(at, 2, ": ") == 0 ? n : 0;
}

/// The inverse of splitInput (for writing seeds).
inline std::string joinInput(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i + 1 < parts.size()) {
      std::size_t n = parts[i].size() > 0xFFFF ? 0xFFFF : parts[i].size();
      out += static_cast<char>(n & 0xFF);
      out += static_cast<char>(n >> 8);
      out.append(parts[i], 0, n);
    } else {
      out += parts[i];
    }
  }
  return out;
}

}  // namespace tavi::fuzz
