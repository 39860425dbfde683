// The built-in command interpreter that stands in for COMMAND.COM. It carries
// out LHA, DEL and COPY itself (their messages go to the console from the
// cursor down) and hands any other command line to an ExternalCommands
// runner, with the system's own paths in it translated to host paths.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_runner.h"
#include "common/console.h"
#include "common/drive.h"
#include "common/environment.h"

namespace tavi {

/// Runs a host shell command line with the terminal handed over.
class ExternalCommands {
 public:
  virtual ~ExternalCommands() = default;
  /// Returns the command's exit status (CommandRunner::run). Throws RunError
  /// (kErrCommandFailed) when no shell can be started.
  virtual int run(const std::string& hostCommandLine) = 0;
};

/// Runs `/bin/sh -c` with the display suspended, and redraws it afterwards.
class ShellCommands : public ExternalCommands {
 public:
  explicit ShellCommands(Display& display) : display_(display) {}
  int run(const std::string& hostCommandLine) override;

 private:
  Display& display_;
};

/// Records the host command lines instead of running them; each "exits"
/// with `status`.
class RecordingExternalCommands : public ExternalCommands {
 public:
  int run(const std::string& hostCommandLine) override {
    lines.push_back(hostCommandLine);
    return status;
  }
  std::vector<std::string> lines;
  int status = 0;
};

/// What a built-in command may use.
struct CommandContext {
  const Drive& drive;
  Console& console;
  const Environment& env;  // drive letters of COPY targets, the current directory
};

/// A built-in command: gets the arguments after the command name.
using BuiltinCommand =
    std::function<void(CommandContext& context, const std::vector<std::string>& args)>;

class CommandInterpreter : public CommandRunner {
 public:
  /// REQUIRES: all four outlive the interpreter. LHA, DEL and COPY are
  /// registered.
  CommandInterpreter(const Drive& drive, Console& console, ExternalCommands& external,
                     const Environment& env = processEnvironment());

  int run(std::string_view commandLine) override;

  /// Adds or replaces a built-in command; the name is matched without case.
  void registerBuiltin(const std::string& name, BuiltinCommand command);

  /// Every command line run so far, as the system handed it over.
  const std::vector<std::string>& history() const { return history_; }

  /// The host form of a command line for the external runner: every word
  /// that begins with a backslash is a system path and becomes its host
  /// path, quoted for the shell, with a wildcard in its last component left
  /// outside the quotes so that the shell still expands it.
  std::string hostCommandLine(std::string_view commandLine) const;

 private:
  const Drive& drive_;
  Console& console_;
  ExternalCommands& external_;
  const Environment& env_;
  std::map<std::string, BuiltinCommand> builtins_;
  std::vector<std::string> history_;
};

/// The DEL command: "DEL pattern". For "*.*" it asks for confirmation first.
/// A missing directory throws RunError 76 and a file that cannot be deleted
/// the error of its removal, after the message and the other deletions.
void delCommand(CommandContext& context, const std::vector<std::string>& args);

/// The COPY command: "COPY source targetDirectory"; the source may hold
/// wildcards and names files of the environment's current directory; a
/// target with a drive ("A:\\TAVI") is found with driveHostPath; each copy replaces a file of the
/// same name and keeps the executable bit. A source that names one file may
/// be copied to a file name of its own: "COPY KTIME.DAT A:\\TAVI\\KTIME.NEW".
void copyCommand(CommandContext& context, const std::vector<std::string>& args);

/// The LHA command: "LHA E archive directory" (lha_command.cpp).
void lhaCommand(CommandContext& context, const std::vector<std::string>& args);

class LhaMemo;  // lha_archive.h

/// The LHA command for a run of many jobs: it decodes an archive through
/// `memo`, so an archive unpacked again unchanged is not decoded again.
/// REQUIRES: `memo` outlives the command.
BuiltinCommand lhaCommandWith(LhaMemo& memo);

}  // namespace tavi
