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
#include <string_view>

#include "common/drive.h"

namespace tavi {

/// The system path of the drive's own file (kDriveFiles of paths.h) that
/// the host path `hostPath` names: its directory found by what it is (after
/// symbolic links and ".."), its file name matched without regard to case as
/// the drive matches names, a link the path is followed (to where it leads,
/// whether or not a file is there yet), and a file of more than one name
/// compared with the drive's files. nullopt for any other path.
std::optional<std::string> driveFileNamedBy(const Drive& drive, const std::string& hostPath);

/// The output name that stands for standard output ("-", as command-line
/// tools take it): a job given it writes there, and says what it would
/// print beside the file on standard error instead. A file of that name is
/// "./-".
inline constexpr std::string_view kStandardOutputName = "-";

/// True when `hostPath` names standard output (kStandardOutputName).
bool isStandardOutput(std::string_view hostPath);

/// Writes `bytes` to standard output when `hostPath` is "-" (error: the
/// write's number, naming 標準出力), else to the host file `hostPath` in one piece: to a temporary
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
/// cannot write is told at once; nothing for "-". Errors: 64, 75 and 76 as
/// writeHostOutput.
void checkHostOutput(const Drive& drive, const std::string& hostPath);

}  // namespace tavi
