// In-process reading of LHA archives: extraction as the built-in LHA command
// does it ("LHA E archive directory"), and the whole archive decoded into
// memory, under the same rules. A member is known by the last component of
// its stored name; stored directories, symbolic links and members with
// unusable names are skipped. On extraction a member is written to a
// temporary file and renamed into place only when its length and CRC check
// out, so a damaged member never replaces an earlier file. Everything goes
// through the drive's FileSystem, so fault injection applies. Extraction
// shows progress and every failure on the console and throws nothing; the
// LHA command turns a member it could not write into a run-time error.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/drive.h"
#include "common/numbers.h"

namespace tavi {

/// What an extraction came to.
struct LhaSummary {
  bool archiveRead = false;      // the archive was found and was an LHA archive
  int extracted = 0;             // members written
  int failed = 0;                // members skipped or refused
  int writeError = 0;            // the run-time error of a member that could not be written
  std::string failedFile;        // that member, as a system path of the directory
  bool tooLarge = false;         // the members together are too long; none is left
  bool notRegular = false;       // the archive is no regular file (a FIFO, a device)
  bool archiveTooLarge = false;  // the archive file is larger than kMaxLhaArchiveFileBytes
};

/// Archives decoded once for a run of many jobs (the history job), which
/// unpacks the same archives again and again: the jockey archive every day,
/// a day's archive for its prediction and its results. An archive is known
/// by its bytes: one read again whose bytes are those of an archive in the
/// memo is not decoded again, and one whose bytes have changed in any way is.
/// The memo keeps the last kArchivesKept archives it was given.
class LhaMemo {
 public:
  static constexpr std::size_t kArchivesKept = 3;

  LhaMemo();
  ~LhaMemo();
  LhaMemo(const LhaMemo&) = delete;
  LhaMemo& operator=(const LhaMemo&) = delete;

  /// How many archives were decoded so far.
  int decodes() const { return decodes_; }

  struct Archive;  // the bytes of the archive file and their decoded form
  /// The archive whose file holds `bytes`, decoded now or before.
  const Archive& decoded(std::string bytes);
  /// Takes an archive decoded elsewhere (decodeLhaArchive) as the most
  /// recent, without decoding it again; not counted in decodes().
  void keep(std::shared_ptr<const Archive> archive);

 private:
  std::vector<std::shared_ptr<const Archive>> archives_;  // the most recent last
  int decodes_ = 0;
};

/// Extracts the archive at the system path `archive` into the directory at
/// the system path `directory` (a trailing backslash is allowed). Existing
/// names are matched without case, so "jra#kisi.dat" replaces JRA#KISI.DAT.
/// With a `memo`, the archive is decoded through it; what is written and
/// shown is the same. The first member that cannot be written stops the extraction
/// (`writeError`). Members longer together than 512 MiB stop it before the
/// member that passes the limit is decoded, and the members written so far
/// are deleted again (`tooLarge`). The LHA command throws both as run-time
/// errors.
LhaSummary extractLhaArchive(const Drive& drive, Console& console, std::string_view archive,
                             std::string_view directory, LhaMemo* memo = nullptr);

/// One member decoded into memory: its file name (the last component of the
/// stored name, as stored) and its bytes.
struct LhaMemberData {
  std::string name;
  std::string data;
};

/// A whole archive decoded into memory.
struct LhaArchiveData {
  bool found = false;                  // the archive file exists
  bool readable = false;               // it was read and is an LHA archive
  int failed = 0;                      // members refused, plus one for a damaged header
  std::vector<LhaMemberData> members;  // in the archive's order
  bool notRegular = false;             // the file is no regular file (a FIFO, a device)
  bool tooLarge = false;               // the file is larger than an archive may be
  /// Why the archive is unreadable or the first member was refused, as
  /// extraction shows it ("CRC エラーです - JRA#DEN1.DAT"); empty when sound.
  Text damage;
};

/// The run-time error of an archive that cannot be taken whole: 53 when it
/// is missing, 75 when it is no regular file, 7 when it is too large, 57
/// when it cannot be read, is no LHA archive or has a damaged member (with
/// what extraction says of it); number 0 for a sound archive.
struct LhaArchiveFault {
  int number = 0;
  Text context;  // the archive's system path and the cause
};
LhaArchiveFault lhaArchiveFault(std::string_view archive, const LhaArchiveData& data);

/// Decodes every member of the archive at the system path `archive` into
/// memory, keeping those that extraction would write (same name rules, size
/// limits, length and CRC checks); nothing is written and nothing is shown.
/// An archive whose members pass the total limit is not readable.
/// With a `memo`, the archive is decoded through it.
/// Without `withData`, the members carry their names only (a look at what
/// the archive holds, without a copy of its bytes).
LhaArchiveData readLhaArchive(const Drive& drive, std::string_view archive, LhaMemo* memo = nullptr,
                              bool withData = true);

/// An archive file read whole into memory, before it is decoded.
struct LhaArchiveFile {
  bool found = false;       // the file exists
  bool loaded = false;      // it was read: a regular file, no read error
  bool notRegular = false;  // it is no regular file
  bool tooLarge = false;    // it is larger than kMaxLhaArchiveFileBytes, and was not read
  std::string bytes;
};

/// An archive file larger than this is not read: the day archives are a
/// few megabytes, and the members of one may not pass 512 MiB together.
inline constexpr uint64_t kMaxLhaArchiveFileBytes = uint64_t{512} << 20;

/// Reads the archive at the system path `archive`, as readLhaArchive does.
LhaArchiveFile loadLhaArchive(const Drive& drive, std::string_view archive);

/// Decodes the bytes of an archive file whole, as the memo would. Touches
/// nothing but its argument, so it may run on any thread.
std::shared_ptr<const LhaMemo::Archive> decodeLhaArchive(std::string bytes);

/// What readLhaArchive gives for a loaded file that decoded as `archive`.
LhaArchiveData lhaArchiveData(const LhaMemo::Archive& archive, bool withData = true);

/// The command line that extracts `archive` into `directory` with the LHA
/// command: "LHA E archive directory".
std::string lhaExtractCommand(std::string_view archive, std::string_view directory);

/// The line the LHA command shows for a missing archive (also used by
/// callers that refuse an archive name before running the command).
Text lhaArchiveNotFoundMessage(std::string_view archive);

}  // namespace tavi
