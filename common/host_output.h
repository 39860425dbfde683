// The files a job writes to a host path named on its command line (report
// --out, evaluate --csv, --json and --html, standard-times --out, the
// database of database FILE and history --database). The path
// is the exact host path named: unlike a path of the drive, no component of
// it is looked up without regard to case. Such a file never takes the place
// of one of the drive's own files, and it is written in one piece as the
// drive's files are.
#pragma once

#include <optional>
#include <string>

#include "common/drive.h"

namespace tavi {

/// The system path of the drive's own file (kDriveFiles of paths.h) that
/// the host path `hostPath` names: its directory found by what it is (after
/// symbolic links and ".."), its file name matched without regard to case as
/// the drive matches names, a link the path is followed (to where it leads,
/// whether or not a file is there yet), and a file of more than one name
/// compared with the drive's files. nullopt for any other path.
std::optional<std::string> driveFileNamedBy(const Drive& drive, const std::string& hostPath);

/// Writes `bytes` to the host file `hostPath` in one piece: to a temporary
/// file beside it (temporary_files.h), synced, then renamed over it, so that
/// an earlier file stays whole until the new one is complete and a failed
/// write leaves it as it was.
/// Errors (RunError), with nothing written: 64 for a path that ends in no
/// plain file name; 75 for one of the drive's own files (driveFileNamedBy),
/// a directory, or a target that is no regular file (a FIFO, a device: never
/// waited on); 76 when the directory does not exist; the write error's
/// number (61 for a full disk, ...) when the write or the rename fails.
void writeHostOutput(const Drive& drive, const std::string& hostPath, const std::string& bytes);

/// What writeHostOutput would refuse before it writes, found without writing:
/// a job checks its output paths with it before the work, so that a path it
/// cannot write is told at once. Errors: 64, 75 and 76 as writeHostOutput.
void checkHostOutput(const Drive& drive, const std::string& hostPath);

}  // namespace tavi
