// TAVIINST, the installation program: the go-on, drive and confirmation
// dialogue, the nine installation steps that create the directory tree on
// the chosen drive and copy the program, the two tables and the documents
// there with the command interpreter's COPY, and the program's own error
// trap. Drive texts are mapped to host directories by common/environment.h.
#pragma once

#include <functional>

#include "common/console.h"
#include "common/run_error.h"
#include "common/runtime.h"
#include "installer/drive_mapping.h"

namespace tavi {

/// How the installer ended. The user sees the same end in every case (a
/// cleared screen); the distinction is for callers and tests.
enum class InstallEnd {
  kInstalled,  // all nine steps ran (some may have met errors 53 or 75)
  kStopped,    // the user answered N at the go-on question or 3 at the confirmation
  kAborted,    // an unexpected error ended the installer
};

/// The short pause after a wrong answer; the hint is on the screen.
using Pause = std::function<void()>;

/// The program's pause: shows the screen, counts a real from 0 to 9999 and
/// then waits long enough for the hint to be read.
void hintPause(Console& console);

/// Runs the whole dialogue and the installation on `rt`: directories are
/// created through rt.drive.fileSystem() on the drive directories that `env`
/// names, copies are run through rt.commands. Ends with a cleared screen.
/// Throws only KeyboardClosed (input ended), never RunError.
InstallEnd runInstaller(Runtime& rt, const Environment& env, const Pause& pause);

/// What the error trap decides for an error.
enum class TrapAction { kContinue, kEnd };

/// The error trap: shows the error's messages from row 10 over what is on
/// the screen. 53 and 75 beep and wait for one key, and the installer goes on
/// with the next step (kContinue); any other error shows the unexpected-error
/// texts and returns kEnd at once.
TrapAction installerErrorTrap(Console& console, const RunError& error);

}  // namespace tavi
