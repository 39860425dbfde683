// The program TAVIRUNE: without arguments the interactive menu on the
// terminal; with a subcommand one job in batch mode (batch.h).
#pragma once

#include <string>

namespace tavi {

/// Runs the program; returns the exit status.
int taviruneMain(int argc, char** argv);

/// True when `root`, the drive, is a directory; otherwise says so on
/// standard error.
bool isDriveDirectory(const std::string& root);

/// The interactive program on the terminal of standard input and output.
/// A standard input that is not a terminal is refused with a message.
int runInteractive(const char* driveRoot);

}  // namespace tavi
