// A whole system for tests: a temporary drive directory (removed at the end)
// with the directory tree of an installation, a scripted keyboard, an
// in-memory screen, the real command interpreter whose external commands are
// only recorded, and a fixed date (1995-05-07).
#pragma once

#include <functional>
#include <memory>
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
#include "common/runtime.h"
#include "common/screen.h"
#include "common/testing/fake_environment.h"

namespace tavi::testing {

class TestSystem {
 public:
  /// `withTree`: create \TAVI, \JRA-VAN, \TAVI\WORK, \TAVI\DATA, \TAVI\DOC
  /// and empty \TAVI\KTIME.DAT and \TAVI\BABA.DAT. `fs`: a file system to use
  /// instead of the real one (for fault injection); it must outlive this.
  /// `parent`: the host directory the drive directory is made in (empty: the
  /// system's temporary directory).
  explicit TestSystem(bool withTree = true, FileSystem* fs = nullptr,
                      const std::string& parent = "");
  ~TestSystem();
  TestSystem(const TestSystem&) = delete;
  TestSystem& operator=(const TestSystem&) = delete;

  Runtime& runtime() { return runtime_; }

  /// Runs a stage on this system as the menu does: the number of its
  /// run-time error (its context into `*context`) once the files it left
  /// open are closed, as the error trap closes them; 0 when it returns.
  int runStage(const std::function<void(Runtime&)>& stage, std::string* context = nullptr);
  const std::string& root() const { return root_; }

  /// Host path of a system path ("\TAVI\BABA.DAT"), without case matching.
  std::string hostPath(std::string_view systemPath) const;
  /// Writes raw bytes to a system path, creating its directories.
  void writeFile(std::string_view systemPath, std::string_view bytes);
  /// The bytes of a file; fails the test when it does not exist.
  std::string readFile(std::string_view systemPath) const;
  bool exists(std::string_view systemPath) const;
  void makeDirectory(std::string_view systemPath);
  void remove(std::string_view systemPath);

  ScriptedKeyboard keyboard;
  Screen screen;
  NullDisplay display;
  RecordingExternalCommands external;
  /// No variables; the current directory is the drive directory.
  FakeEnvironment environment;

 private:
  std::string root_;
  RealFileSystem realFs_;
  FileSystem& fs_;

 public:
  Drive drive;
  FileTable files;
  Console console;
  CommandInterpreter commands;
  FixedClock clock{Date{1995, 5, 7}};

 private:
  Runtime runtime_;
};

/// Path of a file of the source tree ("import/testdata/x.lzh").
std::string sourcePath(std::string_view relative);

/// Reads a host file whole; fails the test when it cannot.
std::string readHostFile(const std::string& path);

/// The number of the run-time error `f` throws (its context into
/// `*context`), 0 when it returns.
int runErrorOf(const std::function<void()>& f, std::string* context = nullptr);

/// The lines of a file's bytes without their CR LF; a last line without one
/// is a line too.
std::vector<std::string> crlfLines(std::string_view bytes);

/// The text with every "␣" replaced by one space byte, so that expected
/// texts show their spaces.
std::string sp(std::string_view text);

/// Repeats `byte` n times (for building fixed-width fixtures).
inline std::string rep(char byte, std::size_t n) { return std::string(n, byte); }

}  // namespace tavi::testing
