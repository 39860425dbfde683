/*
 * Splits a command line into words, looks the first up in upper case among the registered
 * built-ins, and either calls that built-in in-process or sends the whole line to the external
 * runner. The external route first rewrites system paths as quoted host paths and converts the
 * text to UTF-8. ShellCommands then suspends the display, runs the line under /bin/sh, waits, and
 * restores signals and display before it reports a result.
 */
#include "common/command_interpreter.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "common/run_error.h"
#include "common/sjis.h"

extern char** environ;

namespace tavi {

namespace {

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// Quotes a host path for /bin/sh.
std::string shellQuote(std::string_view s) {
  std::string r = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (char c : s) {
    if (c == '\'')
      r += "'\\''";
    else
      r += c;
  }
  return r + "'";
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string current;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      // A moved-from string has an unspecified value; clear() makes it reliably empty for the next
      // word.
      if (!current.empty()) words.push_back(std::move(current)), current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

CommandInterpreter::CommandInterpreter(const Drive& drive, Console& console,
                                       ExternalCommands& external, const Environment& env)
    : drive_(drive), console_(console), external_(external), env_(env) {
  registerBuiltin("LHA", lhaCommand);
  registerBuiltin("DEL", delCommand);
  registerBuiltin("COPY", copyCommand);
}

void CommandInterpreter::registerBuiltin(const std::string& name, BuiltinCommand command) {
  // Keys are stored in upper case to match the lookup in run(); registering an existing name
  // replaces its command.
  builtins_[upper(name)] = std::move(command);
}

int CommandInterpreter::run(std::string_view commandLine) {
  // Recorded before anything can throw, so failed commands and blank lines are in the history too.
  history_.emplace_back(commandLine);
  std::vector<std::string> words = splitCommandLine(commandLine);
  if (!words.empty()) {
    auto it = builtins_.find(upper(words[0]));
    if (it != builtins_.end()) {
      CommandContext context{drive_, console_, env_};
      words.erase(words.begin());
      it->second(context, words);
      return 0;
    }
  }
  // The original line is passed on, not the split words, so its spacing survives; a blank line
  // also ends up here.
  return external_.run(hostCommandLine(commandLine));
}

std::string CommandInterpreter::hostCommandLine(std::string_view commandLine) const {
  std::string result;
  std::size_t i = 0;
  while (i < commandLine.size()) {
    // Only a backslash at the start of a word marks a system path; one inside a word, as in A:\X,
    // is copied unchanged.
    bool wordStart = i == 0 || commandLine[i - 1] == ' ' || commandLine[i - 1] == '\t';
    if (!wordStart || commandLine[i] != '\\') {
      result += commandLine[i++];
      continue;
    }
    std::size_t end = commandLine.find_first_of(" \t", i);
    if (end == std::string_view::npos) end = commandLine.size();
    std::string_view word = commandLine.substr(i, end - i);
    auto where = drive_.hostDirectoryAndName(word);
    if (!where) {
      result += word;
    } else if (hasWildcard(where->second)) {
      // The directory is quoted; the pattern stays open for the shell, with
      // every byte but letters, digits, ".", "_", "-" and the wildcards escaped.
      result += shellQuote(where->first) + "/";
      for (char c : where->second) {
        bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' ||
                     c == '-' || c == '*' || c == '?';
        if (plain)
          result += c;
        else
          result += std::string("\\") + c;
      }
    } else {
      // Without a result from hostPath, the path is built from the directory and name already
      // found.
      auto host = drive_.hostPath(word);
      result += shellQuote(host ? *host : where->first + "/" + where->second);
    }
    i = end;
  }
  return toUtf8(result);
}

int ShellCommands::run(const std::string& hostCommandLine) {
  if (::access("/bin/sh", X_OK) != 0)
    throw RunError(kErrCommandFailed, "the command interpreter /bin/sh cannot be started");
  display_.suspend();
  // As system() does: the shell's child gets the keyboard signals, we wait.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Ignored before the spawn, so that Ctrl-C during the command cannot end this process.
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec, so the child must have both reset to their defaults
  // or Ctrl-C would not stop it.
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  const char* argv[] = {"sh", "-c", hostCommandLine.c_str(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, "/bin/sh", nullptr, &attr, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attr);
  int exitStatus = 0;
  if (rc == 0) {
    int status = 0;
    // A signal handled here can interrupt the wait; it is then repeated, as the child is still
    // running.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
    // A program ended by SIGTERM (15) gives 143.
    if (WIFSIGNALED(status)) exitStatus = 128 + WTERMSIG(status);
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  display_.resume();
  // Thrown only after the signals and display are restored, so a failed spawn leaves neither
  // changed.
  if (rc != 0) throw RunError(kErrCommandFailed, "the command interpreter cannot be started");
  return exitStatus;
}

}  // namespace tavi
