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
  /// Runs the command line and waits for it. Its own output goes to the
  /// screen; its outcome is not reported. Throws RunError (not 53) when the
  /// interpreter or program cannot be started at all.
  virtual void run(std::string_view commandLine) = 0;
};

/// Splits a command line at runs of spaces and tabs.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

}  // namespace tavi
