// The spine of the main program: the menu screen, the dispatch of a menu
// choice to its stages, and the error trap that every run-time error of a
// stage ends in.
#pragma once

#include <vector>

#include "common/drive_lock.h"
#include "common/runtime.h"

namespace tavi {

/// Which menu choice runs which stages, in order.
struct DispatchEntry {
  int choice;
  std::vector<Stage> stages;
};
using DispatchTable = std::vector<DispatchEntry>;

/// The table of the menu: 1 runs the import chain up to the sheet, 2 to 7 and
/// 9 one stage each.
const DispatchTable& menuDispatchTable();

/// The stages of menu choice `choice` in the menu's table; none for a
/// choice it has not.
const std::vector<Stage>& menuStagesOf(int choice);

/// Draws the menu screen: title, frames, the ten items and today's date,
/// and on row 23 the console's status (what the last choice wrote), if any.
void drawMenuScreen(Runtime& rt);

/// True for the choices that use the work directory or the tables (1, 3, 4,
/// 5 and 9), which run holding the drive's lock.
bool choiceLocksDrive(real choice);

/// One pass of the menu: draws the screen (and clears the status it
/// showed), reads a choice and runs its stages. Returns false when the
/// choice was 10 (the program ends). Run-time errors of the stages pass
/// through. With a `lock`, a choice of choiceLocksDrive runs holding it
/// (waiting, with a message, while another process holds it) and gives it
/// back when it ends in any way; the menu never holds it while it waits for
/// a choice.
bool menuPass(Runtime& rt, const DispatchTable& table = menuDispatchTable(),
              DriveLock* lock = nullptr);

/// Runs the stages of a menu choice in order (no-op for an unknown choice);
/// the choice is compared for exact equality.
void dispatchChoice(Runtime& rt, real choice, const DispatchTable& table = menuDispatchTable());

/// Shows the error screen for `errorNumber`, closes every file the abandoned
/// stage left open and waits for a key (for error 53 after a beep). Below
/// the message it names what failed: `context` (the file) and, for errors
/// other than 53, the number and its cause.
void errorTrap(Runtime& rt, int errorNumber, std::string_view context = {});

/// Start-up and the menu loop until choice 10; every run-time error goes to
/// errorTrap and the loop goes on. Returns when the program ends.
void mainMenu(Runtime& rt, const DispatchTable& table = menuDispatchTable(),
              DriveLock* lock = nullptr);

}  // namespace tavi
