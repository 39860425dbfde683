// Batch mode: jobs of the menu, run without the menu and without prompts,
// for scripts. The stages are the very ones of the menu; their answers come
// from a scripted keyboard and their screen is not shown. Several jobs may
// follow each other in one call (predict C bets HC results C); they run in
// order, each on its own, until one fails.
//
//   tavirune [--drive DIR] predict CODE     menu choice 1
//   tavirune [--drive DIR] bets SHEET       menu choice 3
//   tavirune [--drive DIR] results CODE     menu choice 4
//   tavirune index STANDARD TIME DISTANCE CORRECTION
//   tavirune [--drive DIR] clean            menu choice 9, without confirmation
//   tavirune [--drive DIR] show FILE        prints a Shift-JIS file as UTF-8
//   ... and the other jobs of the one table of jobs (job_table.h).
#pragma once

namespace tavi {

class FileSystem;

/// Exit status of a job that found the drive in use with --no-wait.
inline constexpr int kExitDriveBusy = 3;

/// Exit status: 0 on success, 1 on a run-time error (its number and message
/// on standard error), 2 on a usage error, kExitDriveBusy when --no-wait
/// found another process using the drive. Every job but index and show holds
/// the drive's lock while it runs; without --no-wait a job waits for it.
/// Every job runs on the host's files, or on `fileSystem` when one is given
/// (a fault-injecting one, in tests).
int runBatch(int argc, char** argv, FileSystem* fileSystem = nullptr);

}  // namespace tavi
