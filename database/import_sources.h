// The files of the drive an import reads, each known by its length and
// SHA-256 digest: a day is imported again only when one of its files is no
// longer the one it was imported from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"

namespace tavi::db {

/// One file of the drive as it stands: its length and digest.
struct Source {
  std::string archive;  // the system path, the key of imports
  std::string kind;     // "day_archive", "sheet", ... as imports.kind
  std::uint64_t bytes = 0;
  std::string sha256;
};

/// The file at `systemPath`, or nullopt when it is missing or a directory.
/// Errors: its read error, naming it.
std::optional<Source> readSource(const Drive& drive, std::string_view systemPath,
                                 std::string_view kind);

/// What the day of meeting code `code` is imported from, in a fixed order:
/// the archive first, then its sheet, betting file, probability file, pair
/// file and payouts file, each where it exists.
std::vector<Source> daySources(const Drive& drive, const std::string& code);

/// The text of days.sources: the day's files and the jockey file, each with
/// its digest (`jockeySha` "none" for no jockey file).
std::string signatureOf(const std::vector<Source>& sources, const std::string& jockeySha);

/// The bytes of a file of the drive. Errors: its read error, naming it.
std::string bytesOf(const Drive& drive, std::string_view systemPath);

/// The lines of a text file of the drive, as the stages read them.
std::vector<std::string> linesOf(const Drive& drive, std::string_view systemPath);

}  // namespace tavi::db
