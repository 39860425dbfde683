// Reading LHA archives in process: an archive file read whole through the
// drive's file system, its members walked in order and each decoded into
// memory under the rules every reader of an archive shares. A member is
// known by the last component of its stored name; stored directories,
// symbolic links, members with unusable names or the names of our own
// temporary files, unknown methods, data cut short, members too long and
// members whose length or CRC do not check out are refused with the reason
// extraction shows. Nothing is written and nothing is shown here; extraction
// to the drive and the LHA command are in lha_extract.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"
#include "common/numbers.h"

namespace tavi {

/// What one member of an archive came to: its bytes under its file name (the
/// last component of the stored name, as stored), or why it was refused
/// ("CRC エラーです - ") and the stored name that is shown with the refusal.
/// A stored directory holds no bytes to extract: it is skipped, with the
/// reason shown ("ディレクトリは展開しません - "), and does not make the
/// archive damaged.
struct LhaMember {
  bool decoded = false;
  bool skipped = false;  // a directory entry: not decoded, and no fault of the archive
  std::string name;
  std::shared_ptr<const std::string> data;  // shared with the files written of it
  Text refusal;
  std::string shown;
};

/// How the walk through an archive's headers ended.
struct LhaWalk {
  bool opened = false;    // the decoder took the data
  int members = 0;        // headers read, fake ones aside
  bool cleanEnd = false;  // the last header was followed by the end mark or the end
  bool tooLarge = false;  // stopped at the member that would pass the total limit (512 MiB)
  bool stopped = false;   // stopped because `each` returned false
  bool isArchive() const { return opened && (members > 0 || cleanEnd); }
};

/// Hands every member of the archive file's bytes `data` to `each` as it is
/// decoded, in the archive's order, until `each` returns false. The walk
/// stops before decoding a member whose length would take the members
/// together past 512 MiB. With `only` not empty, a member whose file name is
/// none of `only` (matched without ASCII case) is passed over undecoded and
/// not handed to `each`; it still counts in `members` and in the limit.
LhaWalk walkLhaArchive(const std::string& data, const std::function<bool(LhaMember&&)>& each,
                       const std::vector<std::string>& only = {});

/// A stored name as it may be shown: control bytes become "?".
std::string printableLhaName(std::string_view name);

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
  /// The archive whose file holds `bytes`, decoded now or before. Bytes
  /// shared with a kept archive are known again without being compared.
  /// REQUIRES: `bytes` is not null.
  const Archive& decoded(std::shared_ptr<const std::string> bytes);
  /// Takes an archive decoded elsewhere (decodeLhaArchive) as the most
  /// recent, without decoding it again; not counted in decodes().
  void keep(std::shared_ptr<const Archive> archive);

 private:
  std::vector<std::shared_ptr<const Archive>> archives_;  // the most recent last
  int decodes_ = 0;
};

/// One archive the memo holds: the file's bytes, by which it is known again,
/// and their decoded form (how the walk ended, every member in order).
struct LhaMemo::Archive {
  std::shared_ptr<const std::string> bytes;  // never null
  LhaWalk walk;
  std::vector<LhaMember> members;
};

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
  int failed = 0;                      // members refused, plus one for a damaged header;
                                       // a directory entry skipped is not one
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
  std::shared_ptr<const std::string> bytes;  // when loaded; as the file system handed them out
};

/// An archive file larger than this is not read: the day archives are a
/// few megabytes, and the members of one may not pass 512 MiB together.
inline constexpr uint64_t kMaxLhaArchiveFileBytes = uint64_t{512} << 20;

/// Reads the archive at the system path `archive`, as readLhaArchive does.
LhaArchiveFile loadLhaArchive(const Drive& drive, std::string_view archive);

/// Decodes the bytes of an archive file whole, as the memo would, or with
/// `only` not empty those members alone (walkLhaArchive): such an archive
/// is not one for the memo. Touches nothing but its arguments, so it may
/// run on any thread.
std::shared_ptr<const LhaMemo::Archive> decodeLhaArchive(std::shared_ptr<const std::string> bytes,
                                                         const std::vector<std::string>& only = {});

/// What readLhaArchive gives for a loaded file that decoded as `archive`.
LhaArchiveData lhaArchiveData(const LhaMemo::Archive& archive, bool withData = true);

}  // namespace tavi
