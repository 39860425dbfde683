// The program TAVIINST on the terminal: started in the directory that holds
// the program, the tables and the documents, it runs the installer
// dialogue (installer.h) with the drive directories of the environment.
#pragma once

namespace tavi {

/// Runs the installer; returns the exit status: 0 after the dialogue ended,
/// 1 when the terminal went away, 2 when not started from a terminal.
int installerProgram();

}  // namespace tavi
