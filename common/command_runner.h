// Running a command line, the way the stages hand work to the command
// interpreter (the archiver, the user's editor, DEL, COPY).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavi {

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  /// Runs the command line and waits for it; its own output goes to the
  /// screen. Returns the program's exit status: 0 for success and for a
  /// built-in command (which reports its failures itself), 128 + the signal
  /// for a program ended by one, 127 for a program the shell cannot find.
  /// Throws RunError (not 53) when the interpreter cannot be started at all.
  virtual int run(std::string_view commandLine) = 0;
};

/// Splits a command line at runs of spaces and tabs.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

}  // namespace tavi
