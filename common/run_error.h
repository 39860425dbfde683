// The one run-time error of the system. Every failure of a stage (a missing
// file, reading past the end, an overflow) is thrown as a RunError carrying
// its error number; only the error traps of the two programs catch it.
#pragma once

#include <stdexcept>
#include <string>

namespace tavi {

/// Run-time error numbers.
enum ErrorNumber : int {
  kErrOverflow = 6,
  kErrOutOfMemory = 7,  // a file larger than its kind may be, or than memory holds
  kErrDivisionByZero = 11,
  kErrFileNotFound = 53,
  kErrFileAlreadyOpen = 55,
  kErrDeviceIo = 57,  // a read or write that the host refused
  kErrDiskFull = 61,
  kErrInputPastEnd = 62,
  kErrBadFileName = 64,     // a name that is not a plain file name of the drive
  kErrPathFileAccess = 75,  // the directory or file exists, or access is refused
  kErrPathNotFound = 76,
  kErrCommandFailed = 90,  // the command interpreter or a program could not be started
};

class RunError : public std::runtime_error {
 public:
  /// `context` says, for developers and batch output, what was being done.
  explicit RunError(int number, std::string context = {});

  int number() const { return number_; }
  const std::string& context() const { return context_; }

 private:
  int number_;
  std::string context_;
};

/// What failed, in words, for an error number ("ディスクに空きがありません"
/// for 61), as UTF-8; empty for a number that has none.
std::string runErrorCause(int number);

/// Thrown by a keyboard whose input has ended (a closed terminal, a finished
/// script). It is not a run-time error: it ends the program.
class KeyboardClosed : public std::runtime_error {
 public:
  KeyboardClosed() : std::runtime_error("keyboard input ended") {}
};

}  // namespace tavi
