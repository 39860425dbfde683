// Every directory and file name of the drive, once. System paths are written
// as the system writes them (backslashes, capitals); the drive matches them
// without case. Directories end in a backslash. The work files are named by
// their record layouts (kPath), each checked with isWorkFilePath.
#pragma once

#include <string>
#include <string_view>

namespace tavi {

constexpr std::string_view kTaviDirectory = "\\TAVI\\";
constexpr std::string_view kWorkDirectory = "\\TAVI\\WORK\\";  // scratch, made again from archives
constexpr std::string_view kDataDirectory = "\\TAVI\\DATA\\";  // sheets and betting files
constexpr std::string_view kDocDirectory = "\\TAVI\\DOC\\";
constexpr std::string_view kArchiveDirectory = "\\JRA-VAN\\";  // the delivered day archives
/// The payouts of the race days, one file a day, put there by the user (made
/// when first written).
constexpr std::string_view kPayoutDirectory = "\\TAVI\\PAYOUT\\";

constexpr std::string_view kStandardTimesName = "KTIME.DAT";
constexpr std::string_view kTrackVariantsName = "BABA.DAT";
constexpr std::string_view kStandardTimesPath = "\\TAVI\\KTIME.DAT";
constexpr std::string_view kTrackVariantsPath = "\\TAVI\\BABA.DAT";
/// The fitted win-probability model (model/model_file.h).
constexpr std::string_view kModelPath = "\\TAVI\\MODEL.DAT";
constexpr std::string_view kModelName = "MODEL.DAT";
/// The lock file of the drive (drive_lock.h).
constexpr std::string_view kDriveLockPath = "\\TAVI\\TAVIRUNE.LCK";

/// The archive of the jockey file, delivered apart from the day archives.
constexpr std::string_view kJockeyArchivePath = "\\JRA-VAN\\KISI.LZH";
constexpr std::string_view kArchiveExtension = ".LZH";
constexpr std::string_view kSheetExtension = ".DAT";
constexpr std::string_view kPayoutExtension = ".CSV";

/// True when `path` is `directory` followed by `name`.
constexpr bool isPathIn(std::string_view path, std::string_view directory, std::string_view name) {
  return path.size() == directory.size() + name.size() && path.starts_with(directory) &&
         path.ends_with(name);
}
/// True when `path`, as the system writes it, names a file directly inside
/// the work directory.
constexpr bool isWorkFilePath(std::string_view path) {
  return path.size() > kWorkDirectory.size() && path.starts_with(kWorkDirectory) &&
         path.substr(kWorkDirectory.size()).find('\\') == std::string_view::npos;
}
static_assert(isPathIn(kStandardTimesPath, kTaviDirectory, kStandardTimesName));
static_assert(isPathIn(kTrackVariantsPath, kTaviDirectory, kTrackVariantsName));
static_assert(isPathIn(kModelPath, kTaviDirectory, kModelName));
static_assert(isPathIn(kJockeyArchivePath, kArchiveDirectory, "KISI.LZH"));

/// A directory without its closing backslash ("\TAVI\WORK"), as commands and
/// messages write it.
constexpr std::string_view withoutClosingSeparator(std::string_view directory) {
  return directory.ends_with('\\') ? directory.substr(0, directory.size() - 1) : directory;
}

/// The day archive of meeting `code`: \JRA-VAN\<code>.LZH.
std::string meetingArchivePath(std::string_view code);

/// The prediction sheet named `sheetName` (H and seven characters):
/// \TAVI\DATA\<name>.DAT.
std::string sheetPath(std::string_view sheetName);

/// The win probabilities of meeting `code`'s sheet: \TAVI\DATA\P<code>.CSV.
std::string probabilitiesPath(std::string_view code);

/// The most likely pairs of meeting `code`'s races: \TAVI\DATA\Q<code>.CSV.
std::string pairsPath(std::string_view code);

/// A sheet's or betting file's name as the user may type it, with or
/// without its extension: "H9505075.DAT" and "h9505075.dat" give "H9505075"
/// and "h9505075", any other name stays as it is.
std::string_view withoutSheetExtension(std::string_view typedName);

/// The betting file made from the sheet `sheetName`: \TAVI\DATA\K<the
/// name's characters 2 to 8>.DAT.
std::string bettingPath(std::string_view sheetName);

/// The payouts file of meeting `code`: \TAVI\PAYOUT\<code>.CSV.
std::string payoutPath(std::string_view code);

/// The meeting code a file name of the payouts directory names: seven
/// digits and ".CSV" in any case ("9505075.csv" gives "9505075"); empty for
/// any other name.
std::string payoutMeetingCode(std::string_view fileName);

}  // namespace tavi
